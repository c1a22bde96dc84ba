// Shared by the web tests and the benchmark: where the built site is, the core loaded under
// Node, and a served site with a browser pointed at it.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const siteDir = path.resolve(process.env.TARNEL_SITE ?? path.join(repo, 'build-wasm/web'));
export const nativeBin = path.resolve(process.env.TARNEL_NATIVE_BIN ?? path.join(repo, 'build/bin'));

// The core module under Node: this emscripten's own fetch path fails there, so the wasm
// bytes are handed over directly.
export async function loadNodeCore() {
  const core = await import(pathToFileURL(path.join(siteDir, 'core.js')));
  const instance = await core.loadCore({
    wasmBinary: fs.readFileSync(path.join(siteDir, 'tarnel-core.wasm')),
  });
  return { ...core, instance };
}

export async function launchBrowser() {
  const { chromium } = await import('playwright-core');
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  // Chromium refuses its sandbox when run as root.
  const args = process.getuid?.() === 0 ? ['--no-sandbox'] : [];
  return chromium.launch({ executablePath, args });
}

export async function serve() {
  const { serveSite } = await import(pathToFileURL(path.join(repo, 'hosts/web/serve.mjs')));
  return serveSite(siteDir, 0);
}

// The served site and a browser for the tests of the current file or suite: started before
// them, closed after. Read `session.site` and `session.browser` inside the tests.
export function browserSession() {
  const session = { site: null, browser: null };
  before(async () => {
    session.site = await serve();
    session.browser = await launchBrowser();
  });
  after(async () => {
    await session.browser?.close();
    session.site?.server.close();
  });
  return session;
}

// The demonstration page of `session`'s site in a new page, once both controls are ready and
// have played their title screens; `errors` collects the page's uncaught errors.
export async function openDemoPage(session) {
  const page = await session.browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(session.site.url);
  await page.evaluate(() => Promise.all([0, 1].map((b) => document.getElementById(`control-${b}`).ready)));
  await page.waitForFunction(() => [0, 1].every((b) => !document.getElementById(`control-${b}`).playing));
  return { page, errors };
}
