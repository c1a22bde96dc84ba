// Benchmark of the import's full motion search in the WebAssembly module under Node against
// the native build: one CIF import (the carried claire frames as a .y4m: 24 frame pairs, 1,584
// blocks, up to 1,024 candidates each), the search alone, the median of five runs; the native
// figure is bench_motion's cifFull.
//   node tests/web/import_bench.mjs
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { loadNodeCore, nativeBin, repo, siteDir } from './site.mjs';

const RUNS = 5;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function claireY4m() {
  const luma = fs.readFileSync(path.join(repo, 'material/data/claire.y'));
  const header = Buffer.from('YUV4MPEG2 W352 H288 F15:1 Cmono\n');
  const parts = [header];
  for (let f = 0; f < 25; f++) {
    parts.push(Buffer.from('FRAME\n'), luma.subarray(f * 101376, (f + 1) * 101376));
  }
  return new Uint8Array(Buffer.concat(parts));
}

function nativeSearchTime() {
  const bench = path.join(nativeBin, 'bench_motion');
  if (!fs.existsSync(bench)) return null;
  const run = spawnSync(bench, ['--benchmark_filter=cifFull', '--benchmark_format=json'], { encoding: 'utf8' });
  if (run.status !== 0) return null;
  const result = JSON.parse(run.stdout).benchmarks[0];
  return result.real_time;  // ms (the benchmark's unit)
}

const core = await loadNodeCore();
const { CoreImport } = await import(pathToFileURL(path.join(siteDir, 'core_import.js')));
const bytes = claireY4m();
const times = [];
for (let i = 0; i < RUNS + 1; i++) {
  const pending = new CoreImport(core.instance, 2);
  pending.readY4m(bytes, 0);
  const start = performance.now();
  for (let f = 1; f <= 24; f++) pending.search(f);
  if (i > 0) times.push(performance.now() - start);  // the first warms up
  pending.end();
}
const wasm = median(times);
const native = nativeSearchTime();
console.log(`full search of one CIF import: module ${wasm.toFixed(1)} ms` +
  (native ? `, native ${native.toFixed(1)} ms, ratio ${(wasm / native).toFixed(2)}` : ''));
