// The demonstration server: the script policy on every response, the types browsers insist
// on, and nothing served from outside the site.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { serve } from './site.mjs';

let site;
before(async () => {
  site = await serve();
});
after(() => site.server.close());

const get = (path, init) => fetch(new URL(path, site.url), init);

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

  test('only GET and HEAD are answered', async () => {
    assert.equal((await get('index.html', { method: 'POST', body: 'x' })).status, 405);
    const head = await get('index.html', { method: 'HEAD' });
    assert.equal(head.status, 200);
    assert.equal(await head.text(), '');
  });
});
