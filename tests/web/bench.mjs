// Benchmarks of the web build: the coding modes 9 ("stream"), 6 ("quant") and 8 ("predstream")
// on claire and basket in the WebAssembly module under Node against the native command-line
// host, the demonstration page in chromium (navigation to ready, bytes transferred), what the
// page answers in (a new step, a frame of the slider), the longest main-thread task during an
// import, and the module's size.
//   node tests/web/bench.mjs [step]      (the quantizer step of the modes, 8 unless given)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { launchBrowser, loadNodeCore, nativeBin, serve, siteDir } from './site.mjs';

const REPEATS = 20;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The module's time per mode run, measured as the native host's is: the mean over a run of
// REPEATS modes (after one that warms up), the median of three such runs.
async function wasmModeTime(core, command) {
  const control = new core.CoreControl(core.instance);
  const runModes = (count) => {
    const start = performance.now();
    for (let i = 0; i < count; i++) {
      control.invoke(-564, [command]);
      control.paint();
    }
    return performance.now() - start;
  };
  runModes(1);
  const samples = [];
  for (let i = 0; i < 3; i++) samples.push(runModes(REPEATS) / REPEATS);
  control.destroy();
  return median(samples);
}

// The native host's time per mode run: a run of 1 + REPEATS modes minus a run of one, so start-up,
// the material's conversion at its first use and the pictures' first touch cancel out, as the
// module's warm-up run does for it.
function nativeModeTime(command) {
  const tarnel = path.join(nativeBin, 'tarnel');
  if (!fs.existsSync(tarnel)) return null;
  const run = (calls) => {
    const start = performance.now();
    const result = spawnSync(tarnel, ['run', ...calls], { stdio: ['ignore', 'ignore', 'pipe'] });
    if (result.status !== 0) throw new Error(`tarnel run failed: ${result.stderr}`);
    return performance.now() - start;
  };
  const modes = (count) => Array.from({ length: count }, () => [`kovCommand ${command}`, 'paint']).flat();
  const samples = [];
  for (let i = 0; i < 3; i++) samples.push((run(modes(1 + REPEATS)) - run(modes(1))) / REPEATS);
  return median(samples);
}

// The demonstration page from a fresh browser context with its cache off: the time from
// navigation until every element's `ready` has resolved, and the bytes transferred for the
// page (what went over the wire, compressed where the server compressed it). Medians of 7.
// Beside it, where the time goes, each from navigation: the core's last byte in, its compile
// resolved, the element defined (the bundle has begun to run), the page's first paint and
// DOMContentLoaded. `ready` follows the later of the compile and the bundle; the main thread
// is busy from the parse on, and the page's first layout delays both.
const LOAD_MARKS = ['coreArrived', 'coreCompiled', 'defined', 'firstPaint', 'contentLoaded'];
async function pageLoad() {
  const site = await serve();
  const browser = await launchBrowser();
  const times = [];
  const bytes = [];
  const marks = Object.fromEntries(LOAD_MARKS.map((name) => [name, []]));
  try {
    for (let i = 0; i < 7; i++) {
      const context = await browser.newContext();
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
      let transferred = 0;
      cdp.on('Network.loadingFinished', (event) => {
        transferred += event.encodedDataLength;
      });
      await page.addInitScript(() => {
        window.loadMarks = {};
        const compileStreaming = WebAssembly.compileStreaming;
        WebAssembly.compileStreaming = (...args) => {
          const compiled = compileStreaming(...args);
          compiled.then(() => (window.loadMarks.coreCompiled = performance.now()), () => {});
          return compiled;
        };
        window.allReady = customElements.whenDefined('tarnel-control').then(async () => {
          window.loadMarks.defined = performance.now();
          await new Promise((resolve) => {
            if (document.readyState !== 'loading') resolve();
            else document.addEventListener('DOMContentLoaded', resolve, { once: true });
          });
          await Promise.all([...document.querySelectorAll('tarnel-control')].map((c) => c.ready));
          return performance.now();
        });
      });
      await page.goto(site.url);
      times.push(await page.evaluate(() => window.allReady));
      await page.waitForLoadState('networkidle');
      const seen = await page.evaluate(() => ({
        ...window.loadMarks,
        coreArrived: performance.getEntriesByType('resource').find((e) => e.name.endsWith('.wasm'))?.responseEnd,
        firstPaint: performance.getEntriesByName('first-contentful-paint')[0]?.startTime,
        contentLoaded: performance.getEntriesByType('navigation')[0].domContentLoadedEventStart,
      }));
      for (const name of LOAD_MARKS) marks[name].push(seen[name] ?? NaN);
      bytes.push(transferred);
      await context.close();
    }
  } finally {
    await browser.close();
    site.server.close();
  }
  return {
    ready: median(times), readySpread: [Math.min(...times), Math.max(...times)], bytes: median(bytes),
    marks: Object.fromEntries(LOAD_MARKS.map((name) => [name, median(marks[name])])),
  };
}

// On the page, in chromium: a new step of mode 9 on claire from the Run click to its first
// frame on the canvas (which the play-all shows one frame time after the mode has run), a new
// step typed while frame 12 is on screen until frame 12 is shown again, one frame of the
// slider from the input to that frame's paint, a block click to the inspector's tables, and
// the rate-distortion sweep to its chart.
async function pageAnswerTimes() {
  const site = await serve();
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.goto(site.url);
    return await page.evaluate(async (step) => {
      const control = document.getElementById('control-0');
      await Promise.all([control.ready, document.getElementById('control-1').ready]);
      // The page takes texts once both controls are ready.
      await new Promise((resolve) => setTimeout(resolve, 0));
      const shown = () => new Promise((resolve) => control.addEventListener('timeupdate', resolve, { once: true }));
      const ended = () => new Promise((resolve) => control.addEventListener('ended', resolve, { once: true }));
      if (control.playing) await ended();
      const runs = [];
      for (let i = 0; i < 5; i++) {
        const box = document.getElementById('step');
        box.value = String(step + (i % 2));
        box.dispatchEvent(new Event('input'));
        const start = performance.now();
        const first = shown();
        const done = ended();
        document.getElementById('run').click();
        await first;
        runs.push(performance.now() - start);
        await done;
      }
      // A new step while frame 12 is on screen: the mode runs again and frame 12 returns.
      const slider = document.querySelector('#view-0 .frame');
      const frameShown = (frame) => new Promise((resolve) => {
        const seen = (e) => {
          if (e.detail.frame !== frame) return;
          control.removeEventListener('timeupdate', seen);
          resolve();
        };
        control.addEventListener('timeupdate', seen);
      });
      slider.value = '12';
      slider.dispatchEvent(new Event('input'));
      await frameShown(12);
      const redraws = [];
      for (let i = 0; i < 10; i++) {
        const box = document.getElementById('step');
        box.value = String(step + 1 + (i % 2));
        const start = performance.now();
        const back = frameShown(12);
        box.dispatchEvent(new Event('input'));
        await back;
        redraws.push(performance.now() - start);
        if (control.playing) await ended();
      }
      const steps = [];
      for (let i = 0; i < 10; i++) {
        slider.value = String((control.playPositions[0] + 1) % 25);
        const start = performance.now();
        const done = ended();
        slider.dispatchEvent(new Event('input'));
        await done;
        steps.push(performance.now() - start);
      }
      // A block click on frame 12 of mode 9 until the inspector's tables are there.
      document.getElementById('inspect').click();
      const overlay = document.querySelector('#view-0 .overlay');
      const r = overlay.getBoundingClientRect();
      const clicks = [];
      for (let i = 0; i < 10; i++) {
        const start = performance.now();
        overlay.dispatchEvent(new MouseEvent('click', {
          clientX: r.left + ((8 * (10 + i) + 4) * r.width) / 352, clientY: r.top + (100 * r.height) / 288,
        }));
        clicks.push(performance.now() - start);
      }
      // The rate-distortion sweep of claire, steps 1 ... 64, both loops, both estimates.
      const rdStart = performance.now();
      document.getElementById('rd-run').click();
      const until = (done) => new Promise((resolve) => {
        const wait = () => (done() ? resolve() : setTimeout(wait, 5));
        wait();
      });
      await until(() => !document.getElementById('rd-table').hidden);
      const rdFirst = performance.now() - rdStart;
      await until(() => !document.getElementById('rd-run').disabled);
      const rd = performance.now() - rdStart;
      const mid = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
      return { run: mid(runs), redraw: mid(redraws), step: mid(steps), click: mid(clicks), rdFirst, rd };
    }, STEP);
  } finally {
    await browser.close();
    site.server.close();
  }
}

// A CIF clip of IMPORT_CLIP_FRAMES frames (5.6 MB as a .y4m): a noise texture panned by a
// pixel a frame with fresh noise on top, which the full search cannot rule out early, so each
// frame costs it the most.
const IMPORT_CLIP_FRAMES = 37;
function noisyY4m() {
  const [width, height] = [352, 288];
  const header = `YUV4MPEG2 W${width} H${height} F15:1 Ip A1:1 C420jpeg\n`;
  const plane = width * height;
  const frameBytes = 6 + plane + plane / 2;
  const bytes = Buffer.alloc(header.length + IMPORT_CLIP_FRAMES * frameBytes, 128);
  bytes.write(header, 'latin1');
  let seed = 12345;
  const random = () => (seed = (seed * 1103515245 + 12345) >>> 0) >>> 24;
  const texture = Uint8Array.from({ length: (width + IMPORT_CLIP_FRAMES) * height }, random);
  for (let f = 0; f < IMPORT_CLIP_FRAMES; f++) {
    let at = header.length + f * frameBytes;
    at += bytes.write('FRAME\n', at, 'latin1');
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        bytes[at++] = (texture[y * (width + IMPORT_CLIP_FRAMES) + x + f] >> 1) + (random() >> 2);
      }
    }
  }
  return bytes;
}

// Importing that clip into an element (slot 2, full search) in chromium, three times: the
// longest main-thread task the browser reports (its long tasks are those over 50 ms) and the
// longest gap between the turns of a message-channel heartbeat, which bounds how long any
// input would have waited; the import's own time beside them.
async function importResponsiveness() {
  const site = await serve();
  const browser = await launchBrowser();
  const clip = noisyY4m();
  try {
    const page = await browser.newPage();
    await page.route('**/clips/noise.y4m', (route) => route.fulfill({ status: 200, body: clip }));
    await page.goto(site.url);
    const runs = await page.evaluate(async () => {
      const el = document.createElement('tarnel-control');
      document.body.append(el);
      await el.ready;
      const blob = await (await fetch('/clips/noise.y4m')).blob();
      const runs = [];
      for (let i = 0; i < 3; i++) {
        let longest = 0;
        const observer = new PerformanceObserver((list) => {
          for (const entry of list.getEntries()) longest = Math.max(longest, entry.duration);
        });
        observer.observe({ type: 'longtask' });
        const channel = new MessageChannel();
        let beating = true;
        let last = performance.now();
        let gap = 0;
        channel.port1.onmessage = () => {
          const now = performance.now();
          gap = Math.max(gap, now - last);
          last = now;
          if (beating) channel.port2.postMessage(0);
        };
        channel.port2.postMessage(0);
        const start = performance.now();
        await el.importVideo(blob, { slot: 2 });
        const time = performance.now() - start;
        beating = false;
        await new Promise((resolve) => setTimeout(resolve, 100));  // the last long task's entry
        observer.disconnect();
        channel.port1.close();
        runs.push({ longest, gap, time });
      }
      return runs;
    });
    return { runs, bytes: clip.length };
  } finally {
    await browser.close();
    site.server.close();
  }
}

function gzipSize(file) {
  const bytes = fs.readFileSync(path.join(siteDir, file));
  return { raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
}

// The machine's speed drifts over seconds, so the two builds are timed in alternating rounds
// and each round gives one ratio; the figures are the medians over the rounds.
const ROUNDS = 7;
const core = await loadNodeCore();
const STEP = Number(process.argv[2] ?? 8);
for (const [word, mode] of [['stream', 9], ['quant', 6], ['predstream', 8]]) {
  console.log(`mode ${mode} (${word}, step ${STEP}), time per paint (mean of ${REPEATS}, median of 3) in ${ROUNDS} rounds`);
  for (const [name, sequence] of [['claire', 2], ['basket', 3]]) {
    const command = `buffout[0] ${word} seq[${sequence}],${STEP}`;
    const wasm = [], native = [], ratios = [];
    for (let round = 0; round < ROUNDS; round++) {
      wasm.push(await wasmModeTime(core, command));
      const n = nativeModeTime(command);
      if (n) {
        native.push(n);
        ratios.push(wasm.at(-1) / n);
      }
    }
    const nativeText = native.length ? `${median(native).toFixed(2)} ms` : 'n/a (no build/bin/tarnel)';
    // Also the ratio of the fastest rounds, the least disturbed by the rest of the machine.
    const ratio = ratios.length
      ? ` ratio ${median(ratios).toFixed(2)}x (rounds ${Math.min(...ratios).toFixed(2)}-` +
        `${Math.max(...ratios).toFixed(2)}, fastest ${(Math.min(...wasm) / Math.min(...native)).toFixed(2)}x)`
      : '';
    console.log(`  ${name.padEnd(7)} wasm ${median(wasm).toFixed(2)} ms  native ${nativeText}${ratio}`);
  }
}
const load = await pageLoad();
const at = (name) => load.marks[name].toFixed(0);
console.log(
  `page: navigation to every element ready ${load.ready.toFixed(0)} ms (median of 7, ` +
    `${load.readySpread[0].toFixed(0)}-${load.readySpread[1].toFixed(0)}), ${load.bytes} bytes transferred ` +
    `(load average ${os.loadavg()[0].toFixed(1)})`,
);
console.log(
  `page: from navigation, core's last byte ${at('coreArrived')} ms, core compiled ${at('coreCompiled')} ms, ` +
    `element defined ${at('defined')} ms, first paint ${at('firstPaint')} ms, DOMContentLoaded ${at('contentLoaded')} ms`,
);
const answers = await pageAnswerTimes();
console.log(`page: a new step of mode 9 on claire to its first frame (median of 5): ${answers.run.toFixed(0)} ms`);
console.log(`page: a new step redraws the frame on screen (median of 10): ${answers.redraw.toFixed(1)} ms`);
console.log(`page: one frame of the slider to its paint (median of 10): ${answers.step.toFixed(1)} ms`);
console.log(`page: a block click to the inspector's tables (median of 10): ${answers.click.toFixed(1)} ms`);
console.log(`page: the rate-distortion chart of claire, 64 steps x 2 loops: demo curves ${answers.rdFirst.toFixed(0)} ms, ` +
  `with the run-level curves ${answers.rd.toFixed(0)} ms`);
const { runs: imports, bytes: clipBytes } = await importResponsiveness();
console.log(`page: importing a ${(clipBytes / 1e6).toFixed(1)} MB CIF .y4m (full search), 3 runs: ` +
  `longest main-thread task ${imports.map((r) => (r.longest ? `${r.longest.toFixed(0)} ms` : 'under 50 ms')).join(', ')}; ` +
  `longest heartbeat gap ${imports.map((r) => r.gap.toFixed(0)).join(', ')} ms; import ${imports.map((r) => r.time.toFixed(0)).join(', ')} ms`);
for (const file of ['tarnel-core.wasm', 'tarnel-core.js']) {
  const { raw, gzip } = gzipSize(file);
  console.log(`${file}: ${raw} bytes, ${gzip} bytes gzip`);
}
