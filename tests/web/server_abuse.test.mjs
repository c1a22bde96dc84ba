// The demonstration server against hostile clients, on a small site of its own: links that
// lead out of the site, downloads dropped half-way under a low descriptor limit, a full file
// table, slow and silent clients. Loopback only; every loop is bounded.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { repo } from './site.mjs';

const { serveSite } = await import(path.join(repo, 'hosts/web/serve.mjs'));

// Larger than any loopback socket buffer, so a dropped download is dropped mid-file.
const BIG_BYTES = 16 << 20;
const CANARY = 'canary outside the site\n';

let work;
let site;
before(() => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnel-serve-'));
  site = path.join(work, 'site');
  const outside = path.join(work, 'outside');
  fs.mkdirSync(path.join(site, 'sub'), { recursive: true });
  fs.mkdirSync(outside);
  fs.writeFileSync(path.join(site, 'index.html'), '<p>site</p>\n');
  fs.writeFileSync(path.join(site, 'big.bin'), Buffer.alloc(BIG_BYTES, 7));
  fs.writeFileSync(path.join(outside, 'canary.txt'), CANARY);
  fs.symlinkSync(outside, path.join(site, 'linkdir'));
  fs.symlinkSync(path.join(outside, 'canary.txt'), path.join(site, 'linkfile.txt'));
  fs.symlinkSync('../../outside/canary.txt', path.join(site, 'sub', 'up.txt'));
  fs.symlinkSync('../index.html', path.join(site, 'sub', 'inside.html'));
  fs.symlinkSync(site, path.join(work, 'site-link'));
  assert.equal(spawnSync('mkfifo', [path.join(site, 'pipe')]).status, 0);
});
after(() => fs.rmSync(work, { recursive: true, force: true }));

// A raw request: resolves with the status line's code, or null when the server closed the
// socket without answering. `hold` keeps the socket open, unread, after the head arrived;
// `received` counts every byte read.
function rawRequest(port, text, { hold = false, dropAfterFirstData = false } = {}) {
  const socket = net.connect(port, '127.0.0.1');
  const request = { socket, received: 0 };
  socket.on('data', (chunk) => (request.received += chunk.length));
  request.status = new Promise((resolve) => {
    let head = '';
    const onData = (chunk) => {
      head += chunk.toString('latin1');
      const code = Number(head.split(' ')[1]);
      if (!code) return;
      socket.off('data', onData);
      if (dropAfterFirstData) socket.destroy();
      else if (hold) socket.pause();
      else socket.resume();
      resolve(code);
    };
    socket.on('data', onData);
    socket.on('error', () => resolve(null));
    socket.on('close', () => resolve(null));
  });
  socket.write(text);
  return request;
}
const get = (port, file, options) => rawRequest(port, `GET /${file} HTTP/1.1\r\nHost: x\r\n\r\n`, options);

// serve.mjs as its own process under `ulimit -n`; resolves once it printed its URL.
async function startLimitedServer(descriptors) {
  const child = spawn('bash', ['-c', `ulimit -n ${descriptors} && exec node "$0" "$1" --port 0`,
    path.join(repo, 'hosts/web/serve.mjs'), site], { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  const port = await new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      output += chunk;
      const match = /127\.0\.0\.1:(\d+)/.exec(output);
      if (match) resolve(Number(match[1]));
    });
    child.on('exit', (code) => reject(new Error(`server exited (${code}) before listening`)));
  });
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve(signal ?? code)));
  return { child, port, exited };
}
const openDescriptors = (pid) => fs.readdirSync(`/proc/${pid}/fd`).length;

describe('links inside the site', () => {
  let server;
  let url;
  before(async () => {
    // Served through a link to the site: the real root is what paths are checked against.
    ({ server, url } = await serveSite(path.join(work, 'site-link'), 0));
  });
  after(() => {
    server.closeAllConnections();
    server.close();
  });

  for (const file of ['linkdir/canary.txt', 'linkfile.txt', 'sub/up.txt', 'linkdir/']) {
    test(`/${file} leads outside and is not served`, async () => {
      const response = await fetch(new URL(file, url));
      assert.equal(response.status, 404);
      assert.doesNotMatch(await response.text(), /canary/);
    });
  }

  test('a link that stays inside is followed', async () => {
    const response = await fetch(new URL('sub/inside.html', url));
    assert.equal(response.status, 200);
    assert.equal(await response.text(), '<p>site</p>\n');
  });
});

describe('a server with few descriptors', () => {
  let server;
  before(async () => {
    server = await startLimitedServer(64);
  });
  after(() => server.child.kill());

  test('200 downloads dropped mid-file leave no file open and the server up', async () => {
    assert.equal(await get(server.port, 'index.html').status, 200);
    await sleep(100);
    const baseline = openDescriptors(server.child.pid);
    for (let i = 0; i < 200; i++) {
      const { status } = get(server.port, 'big.bin', { dropAfterFirstData: true });
      assert.equal(await status, 200, `download ${i}`);
    }
    // The server closes each dropped download as its process gets to it: a loaded machine may
    // take a while, but a leaked descriptor never goes.
    let open = openDescriptors(server.child.pid);
    for (let waited = 0; open > baseline + 2 && waited < 10_000; waited += 50) {
      await sleep(50);
      open = openDescriptors(server.child.pid);
    }
    assert.ok(open <= baseline + 2, `${open - baseline} descriptors left open`);
    assert.equal(await get(server.port, 'index.html').status, 200);
  });

  test('a full file table answers 503, and service comes back when it drains', async () => {
    const held = [];
    let busy = false;
    // Each unread download holds a socket and the file: the table fills within 64 of them.
    for (let i = 0; i < 64 && !busy; i++) {
      const request = get(server.port, 'big.bin', { hold: true });
      held.push(request.socket);
      busy = (await request.status) === 503;
    }
    assert.ok(busy, 'no 503 with the file table full');
    for (const socket of held) socket.destroy();
    let status = null;
    for (let attempt = 0; attempt < 50 && status !== 200; attempt++) {
      await sleep(20);
      status = await get(server.port, 'index.html').status;
    }
    assert.equal(status, 200);
    assert.equal(server.child.exitCode, null, 'the server exited');
  });
});

describe('a named pipe in the site', () => {
  // In its own process: a server held by the pipe would hold this file's tests too.
  test('is refused as not a file, and the server goes on answering', { timeout: 10_000 }, async () => {
    const server = await startLimitedServer(256);
    try {
      const pipe = get(server.port, 'pipe');
      assert.equal(await pipe.status, 404);
      assert.equal(await get(server.port, 'index.html').status, 200);
    } finally {
      server.child.kill();
      await server.exited;
    }
  });
});

describe('slow and silent clients', () => {
  const limits = { headersTimeoutMs: 300, requestTimeoutMs: 300, idleTimeoutMs: 400, checkIntervalMs: 50, maxConnections: 8 };
  let server;
  let port;
  before(async () => {
    ({ server } = await serveSite(site, 0, limits));
    port = server.address().port;
  });
  after(() => {
    server.closeAllConnections();
    server.close();
  });

  test('a half-sent request is dropped after the header timeout', async () => {
    const started = Date.now();
    const { status } = rawRequest(port, 'GET /index.html HTTP/1.1\r\nHost: x\r\n');
    const code = await status;
    assert.ok(code === 408 || code === null, `answered ${code}`);
    assert.ok(Date.now() - started < 2000);
  });

  test('a client that stops reading is dropped mid-file after the idle timeout', async () => {
    const request = get(port, 'big.bin', { hold: true });
    assert.equal(await request.status, 200);
    await sleep(3 * limits.idleTimeoutMs);
    // The server's close is seen once the client reads again; a kept socket would deliver
    // the whole file instead.
    const closed = new Promise((resolve) => request.socket.on('close', resolve));
    request.socket.resume();
    await closed;
    assert.ok(request.received < BIG_BYTES, 'the whole file was sent to a stalled client');
  });

  test('more slow clients than the cap leave service to others once they time out', async () => {
    const slow = [];
    for (let i = 0; i < 3 * limits.maxConnections; i++) slow.push(rawRequest(port, 'GET / HTTP/1.1\r\n'));
    await sleep(50);
    const count = await new Promise((resolve) => server.getConnections((_, n) => resolve(n)));
    assert.ok(count <= limits.maxConnections, `${count} connections open`);
    await Promise.all(slow.map((s) => s.status));
    assert.equal(await get(port, 'index.html').status, 200);
  });
});
