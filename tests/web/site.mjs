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
// `bypassCSP` lets a test add scripts of its own (axe-core).
export async function openDemoPage(session, { bypassCSP = false } = {}) {
  const page = await session.browser.newPage({ bypassCSP });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(session.site.url);
  await page.evaluate(() => Promise.all([0, 1].map((b) => document.getElementById(`control-${b}`).ready)));
  await page.waitForFunction(() => [0, 1].every((b) => !document.getElementById(`control-${b}`).playing));
  return { page, errors };
}

// The serious and critical violations axe-core finds on `page` as it is now, each as its rule,
// its impact and the elements it names. The page must let the test add scripts (bypassCSP).
export async function seriousViolations(page) {
  await page.addScriptTag({ path: path.join(repo, 'node_modules/axe-core/axe.min.js') });
  const violations = await page.evaluate(async () => {
    const result = await window.axe.run(document);
    return result.violations.map((v) => ({ id: v.id, impact: v.impact, nodes: v.nodes.map((n) => n.target.join(' ')) }));
  });
  return violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
}
