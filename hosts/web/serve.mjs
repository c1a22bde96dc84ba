// A small static server for the demonstration site, on 127.0.0.1 only. Every response carries
// the strict script policy the page and the element are built for.
//   node serve.mjs [SITE_DIR] [--port N]     (port 0 picks a free one)
//
// It keeps serving whatever clients do: a file is sent through a pipeline that closes it when
// the client goes away, a full file table answers 503 until descriptors are free again, slow
// or silent clients are dropped after the timeouts below, and at most `maxConnections` sockets
// are open at once. Only regular files whose real path (links resolved) lies inside the real
// site root are served. A file with a compressed copy beside it (FILE.br, FILE.gz, written by
// precompress.mjs, no older than FILE) is sent as that copy to a client that accepts it.
// Looking a file up (real path, open, status) is synchronous: each call takes microseconds on
// a local disk, where a round trip through the thread pool and the event loop per call made a
// page's first bytes several milliseconds later; only the files' contents are streamed.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { pipeline } from 'node:stream';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

export const CONTENT_SECURITY_POLICY = "script-src 'self' 'wasm-unsafe-eval'";

// Chosen for one teacher's machine: a page loads a handful of files, so 128 sockets are
// plenty, and a request that has not arrived whole within 10 s is not a browser's.
export const SERVER_LIMITS = Object.freeze({
  headersTimeoutMs: 10_000, // the request's head must arrive within this
  requestTimeoutMs: 20_000, // ... and the whole request (GET and HEAD have no body)
  idleTimeoutMs: 30_000, // a socket with no traffic either way is closed
  keepAliveTimeoutMs: 5_000,
  checkIntervalMs: 1_000, // how often the request timeouts are checked
  maxConnections: 128,
});

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.wasm': 'application/wasm',
  '.ts': 'text/plain; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

// Compressed copies, in order of preference: suffix and Content-Encoding.
const ENCODINGS = [['.br', 'br'], ['.gz', 'gzip']];

// The codings an Accept-Encoding header allows (q=0 refuses one).
function acceptedCodings(header = '') {
  const accepted = new Set();
  for (const part of header.split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) accepted.add(name);
  }
  return accepted;
}

// Errors that mean "no descriptor free now" rather than "no such file".
const OUT_OF_DESCRIPTORS = new Set(['EMFILE', 'ENFILE']);

// The path under `root` that `urlPath` names before links are resolved, or null.
function lexicalFile(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath.split('?')[0]);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) return null;
  if (decoded.endsWith('/')) decoded += 'index.html';
  const file = path.resolve(root, `.${path.posix.normalize(decoded)}`);
  return file.startsWith(root + path.sep) ? file : null;
}

// The real path of the file `urlPath` names when it lies inside the real `root`, else null.
function realFile(root, urlPath) {
  const file = lexicalFile(root, urlPath);
  if (!file) return null;
  let real;
  try {
    real = fs.realpathSync.native(file);
  } catch (error) {
    if (OUT_OF_DESCRIPTORS.has(error.code)) throw error;
    return null;
  }
  return real.startsWith(root + path.sep) ? real : null;
}

// O_NOFOLLOW: a link put in place of the checked file after the check is not followed.
// O_NONBLOCK: opening a named pipe would otherwise wait for a writer, and this open holds the
// event loop; it changes nothing for a regular file, and a pipe is then refused as not a file.
const openFile = (file) =>
  fs.openSync(file, fs.constants.O_RDONLY | fs.constants.O_NOFOLLOW | fs.constants.O_NONBLOCK);

function closeFile(fd) {
  try {
    fs.closeSync(fd);
  } catch {
    // Nothing more can be done with a descriptor that does not close.
  }
}

// The newest-enough compressed copy of `file` (already checked) that the client accepts, open:
// { fd, stats, coding }, or null. The copy lies beside the file, so inside the site.
function compressedCopy(file, stats, acceptEncoding) {
  const accepted = acceptedCodings(acceptEncoding);
  for (const [suffix, coding] of ENCODINGS) {
    if (!accepted.has(coding)) continue;
    let fd = null;
    try {
      fd = openFile(file + suffix);
      const copyStats = fs.fstatSync(fd);
      // A copy older than its file is stale (the file was rebuilt since): not sent.
      if (copyStats.isFile() && copyStats.mtimeMs >= stats.mtimeMs) return { fd, stats: copyStats, coding };
    } catch (error) {
      if (OUT_OF_DESCRIPTORS.has(error.code)) throw error;
    }
    if (fd !== null) closeFile(fd);
  }
  return null;
}

export function createSiteServer(siteDir, limits = {}) {
  const l = { ...SERVER_LIMITS, ...limits };
  const root = fs.realpathSync(path.resolve(siteDir));
  const headers = {
    'Content-Security-Policy': CONTENT_SECURITY_POLICY,
    'X-Content-Type-Options': 'nosniff',
    'Cache-Control': 'no-cache',
  };
  const plain = (response, status, text, extra = {}) =>
    response.writeHead(status, { ...headers, 'Content-Type': 'text/plain', ...extra }).end(text);

  function answer(request, response) {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { ...headers, Allow: 'GET, HEAD' }).end();
      return;
    }
    let file;
    let fd = null;
    try {
      file = realFile(root, request.url);
      if (file) fd = openFile(file);
    } catch (error) {
      if (OUT_OF_DESCRIPTORS.has(error.code)) {
        plain(response, 503, 'busy, try again\n', { 'Retry-After': '1' });
        return;
      }
    }
    let stats = null;
    try {
      if (fd !== null) stats = fs.fstatSync(fd);
    } catch {
      // Served as not found below.
    }
    if (!stats?.isFile()) {
      if (fd !== null) closeFile(fd);
      plain(response, 404, 'not found\n');
      return;
    }
    const type = TYPES[path.extname(file)] ?? 'application/octet-stream';
    const extra = {};
    let coded;
    try {
      coded = compressedCopy(file, stats, request.headers['accept-encoding']);
    } catch {
      closeFile(fd);
      plain(response, 503, 'busy, try again\n', { 'Retry-After': '1' });
      return;
    }
    if (coded) {
      closeFile(fd);
      ({ fd, stats } = coded);
      extra['Content-Encoding'] = coded.coding;
    }
    extra.Vary = 'Accept-Encoding';
    response.writeHead(200, { ...headers, 'Content-Type': type, 'Content-Length': stats.size, ...extra });
    if (request.method === 'HEAD') {
      closeFile(fd);
      response.end();
      return;
    }
    // The pipeline destroys the file stream (closing the descriptor) when the client goes away.
    pipeline(fs.createReadStream(null, { fd }), response, () => {});
  }

  const server = http.createServer(
    {
      headersTimeout: l.headersTimeoutMs,
      requestTimeout: l.requestTimeoutMs,
      keepAliveTimeout: l.keepAliveTimeoutMs,
      connectionsCheckingInterval: l.checkIntervalMs,
    },
    (request, response) => {
      try {
        answer(request, response);
      } catch {
        if (!response.headersSent) plain(response, 500, 'server error\n');
        else response.destroy();
      }
    },
  );
  server.maxConnections = l.maxConnections;
  // Without a 'timeout' listener a socket idle this long is destroyed.
  server.setTimeout(l.idleTimeoutMs);
  return server;
}

// Listens on 127.0.0.1; resolves with the site's URL. Errors after listening are reported
// and serving goes on.
export function serveSite(siteDir, port = 0, limits = {}) {
  const server = createSiteServer(siteDir, limits);
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      server.off('error', reject);
      server.on('error', (error) => console.error(`tarnel server: ${error.message}`));
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

const USAGE = 'usage: node serve.mjs [SITE_DIR] [--port N]   (N from 0 to 65535; 0 picks a free one)';
const DEFAULT_PORT = 8080;
const MAX_PORT = 65535;

// The site directory and port of the command line; throws an error saying what is wrong.
function commandLine(args) {
  const { positionals, values } = parseArgs({ args, options: { port: { type: 'string' } }, allowPositionals: true });
  if (positionals.length > 1) throw new Error(`one site directory, not ${positionals.length}`);
  const site = positionals[0] ?? path.dirname(fileURLToPath(import.meta.url));
  if (!fs.statSync(site, { throwIfNoEntry: false })?.isDirectory()) {
    throw new Error(`the site '${site}' is not a directory`);
  }
  const port = values.port === undefined ? DEFAULT_PORT : Number(values.port);
  if (!/^\d+$/.test(values.port ?? '0') || port > MAX_PORT) {
    throw new Error(`the port must be a whole number from 0 to ${MAX_PORT}, not '${values.port}'`);
  }
  return { site, port };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  let site;
  let port;
  try {
    ({ site, port } = commandLine(process.argv.slice(2)));
  } catch (error) {
    console.error(`tarnel server: ${error.message.replace(/\s*\n\s*/g, ' ')}\n${USAGE}`);
    process.exit(2);
  }
  serveSite(site, port)
    .catch((error) => {
      if (error.code !== 'EADDRINUSE') throw error;
      console.error(`port ${port} is busy; using a free one`);
      return serveSite(site, 0);
    })
    .then(({ url }) => console.log(`tarnel demonstration: ${url}`));
}
