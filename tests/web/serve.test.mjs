// The demonstration server: the script policy on every response, the types browsers insist
// on, and nothing served from outside the site.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { after, before, describe, test } from 'node:test';

import { repo, serve, siteDir } from './site.mjs';

let site;
before(async () => {
  site = await serve();
});
after(() => site.server.close());

const get = (path, init) => fetch(new URL(path, site.url), init);

// A GET that leaves the body as sent (fetch would decode it), with the given Accept-Encoding.
function rawGet(urlPath, acceptEncoding) {
  return new Promise((resolve, reject) => {
    const request = http.get(new URL(urlPath, site.url), { headers: { 'Accept-Encoding': acceptEncoding } }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    request.on('error', reject);
  });
}

describe('site server', () => {
  for (const [path, type] of [
    ['', 'text/html; charset=utf-8'],
    ['index.html', 'text/html; charset=utf-8'],
    ['tarnel-control.js', 'text/javascript; charset=utf-8'],
    ['tarnel-core.wasm', 'application/wasm'],
    ['demo.css', 'text/css; charset=utf-8'],
  ]) {
    test(`/${path} is ${type} under the strict policy`, async () => {
      const response = await get(path);
      assert.equal(response.status, 200);
      assert.equal(response.headers.get('content-type'), type);
      assert.equal(response.headers.get('content-security-policy'), "script-src 'self' 'wasm-unsafe-eval'");
      assert.equal(response.headers.get('x-content-type-options'), 'nosniff');
    });
  }

  // The site's parent directory is the build directory, which holds CMakeCache.txt.
  for (const path of ['/..%2fCMakeCache.txt', '/%2e%2e%2fCMakeCache.txt', '/..%5cCMakeCache.txt', '/missing.js', '/%E0%A4%A']) {
    test(`${path} is not served`, async () => {
      const response = await get(path);
      assert.equal(response.status, 404);
      assert.equal(response.headers.get('content-security-policy'), "script-src 'self' 'wasm-unsafe-eval'");
    });
  }

  // The build leaves FILE.br and FILE.gz beside the site's files; a client that accepts one gets
  // it, the same bytes once decoded, and one that accepts neither gets the file itself.
  for (const [accept, coding] of [['br, gzip', 'br'], ['gzip', 'gzip'], ['gzip;q=0, identity', null], ['', null]]) {
    test(`tarnel-core.wasm with Accept-Encoding "${accept}" comes ${coding ?? 'uncompressed'}`, async () => {
      const file = fs.readFileSync(path.join(siteDir, 'tarnel-core.wasm'));
      const response = await rawGet('/tarnel-core.wasm', accept);
      assert.equal(response.status, 200);
      assert.equal(response.headers['content-type'], 'application/wasm');
      assert.equal(response.headers['content-encoding'], coding ?? undefined);
      assert.equal(response.headers.vary, 'Accept-Encoding');
      assert.equal(Number(response.headers['content-length']), response.body.length);
      const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync }[coding] ?? ((b) => b);
      assert.ok(decode(response.body).equals(file));
      if (coding) assert.ok(response.body.length < file.length / 2);
    });
  }

  test('a compressed copy older than its file is not sent', async (t) => {
    const copy = path.join(siteDir, 'demo.css.br');
    const { mtime } = fs.statSync(copy);
    t.after(() => fs.utimesSync(copy, mtime, mtime));
    const old = new Date(fs.statSync(path.join(siteDir, 'demo.css')).mtimeMs - 60_000);
    fs.utimesSync(copy, old, old);
    const response = await rawGet('/demo.css', 'br');
    assert.equal(response.headers['content-encoding'], undefined);
    assert.ok(response.body.equals(fs.readFileSync(path.join(siteDir, 'demo.css'))));
  });

  test('a bad command line is refused with one line and exit code 2, before listening', () => {
    const serveScript = path.join(repo, 'hosts/web/serve.mjs');
    const file = path.join(siteDir, 'index.html');
    for (const [args, said] of [
      [['/no/such/site'], /the site '\/no\/such\/site' is not a directory/],
      [[file], /is not a directory/],
      [[siteDir, 'more'], /one site directory, not 2/],
      [[siteDir, '--port', 'eighty'], /the port must be a whole number from 0 to 65535, not 'eighty'/],
      [[siteDir, '--port', '65536'], /not '65536'/],
      [[siteDir, '--port'], /--port/],
      [[siteDir, '--verbose'], /--verbose/],
    ]) {
      const run = spawnSync(process.execPath, [serveScript, ...args], { encoding: 'utf8', timeout: 10_000 });
      assert.equal(run.status, 2, `${args.join(' ')}: ${run.stderr}`);
      assert.equal(run.stdout, '');
      const [line, usage, ...rest] = run.stderr.split('\n');
      assert.match(line, /^tarnel server: /);
      assert.match(line, said);
      assert.match(usage, /^usage: node serve\.mjs \[SITE_DIR\] \[--port N\]/);
      assert.deepEqual(rest, ['']);
    }
  });

  test('only GET and HEAD are answered', async () => {
    assert.equal((await get('index.html', { method: 'POST', body: 'x' })).status, 405);
    const head = await get('index.html', { method: 'HEAD' });
    assert.equal(head.status, 200);
    assert.equal(await head.text(), '');
  });
});
