// Importing a clip in the page: a .y4m gives the module exactly the frames and field the
// command line gets, the control then runs as `tarnel run --import` does, and the element's
// importVideo reports progress, cancels cleanly and rejects what it cannot import.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { makeY4m, y4mLuma } from './clips.mjs';
import { browserSession, loadNodeCore, nativeBin, siteDir } from './site.mjs';

const SLOTS = { 2: [352, 288], 3: [176, 144] };
const STREAM = 'kovCommand buffout[0] stream seq[SLOT],8';

let core;
let CoreImport;
let work;
let clipPath;
before(async () => {
  core = await loadNodeCore();
  ({ CoreImport } = await import(pathToFileURL(path.join(siteDir, 'core_import.js'))));
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnel-import-'));
  clipPath = path.join(work, 'clip.y4m');
  fs.writeFileSync(clipPath, makeY4m({ width: 200, height: 150, frames: 60 }));
});
after(() => fs.rmSync(work, { recursive: true, force: true }));

function tarnel(args) {
  const run = spawnSync(path.join(nativeBin, 'tarnel'), args, { cwd: work, encoding: 'latin1' });
  assert.equal(run.status, 0, run.stderr);
  return run.stdout;
}

function nativeLabels(slot, extra = []) {
  tarnel(['run', ...extra, STREAM.replace('SLOT', slot), 'paint', '--labels', 'labels.txt']);
  return fs.readFileSync(path.join(work, 'labels.txt'), 'latin1').split('\n').slice(0, 25);
}

function moduleImport(bytes, slot, start, search) {
  const pending = new CoreImport(core.instance, slot);
  pending.setSearch(search);
  pending.readY4m(bytes, start);
  for (let f = 1; f <= 24; f++) pending.search(f);
  return pending;
}

describe('import in the module', () => {
  for (const [slot, search, start] of [[2, 'full', 0], [3, 'full', 0.5], [2, 'three-step', 0.2], [3, 'diamond', 0]]) {
    test(`a .y4m gives the command line's frames and field (slot ${slot}, ${search}, from ${start} s)`, () => {
      const report = tarnel(['import', 'clip.y4m', '--slot', String(slot), '--start', String(start),
        '--search', search, '--out', 'out.y4m', '--field', 'out.mv']);
      const pending = moduleImport(fs.readFileSync(clipPath), slot, start, search);
      try {
        const [width, height] = SLOTS[slot];
        assert.deepEqual(pending.frames(), y4mLuma(fs.readFileSync(path.join(work, 'out.y4m')), width, height));
        assert.deepEqual(pending.field(), new Uint8Array(fs.readFileSync(path.join(work, 'out.mv'))));
        const { sadWithZero, sadWithVectors, evaluations } = pending.report();
        const thousands = (n) => n.toLocaleString('en-US');
        assert.match(report, new RegExp(`SAD ${thousands(sadWithVectors)} with the vectors against ` +
          `${thousands(sadWithZero)} with zero vectors .* ${thousands(evaluations)} SAD evaluations`));
      } finally {
        pending.end();
      }
    });
  }

  test('a control given the import runs as tarnel run --import does, until restore', () => {
    const control = new core.CoreControl(core.instance);
    const pending = moduleImport(fs.readFileSync(clipPath), 2, 0, 'full');
    try {
      control.importSequence(pending);
      const run = () => {
        control.invoke(-564, ['buffout[0] stream seq[2],8']);
        control.paint();
        return control.labels();
      };
      assert.deepEqual(run(), nativeLabels(2, ['--import', '2=clip.y4m']));
      control.restore();
      assert.deepEqual(run(), nativeLabels(2));
    } finally {
      pending.end();
      control.destroy();
    }
  });

  test('malformed, short and foreign files are refused with a message', () => {
    const good = fs.readFileSync(clipPath);
    const cases = [
      [good.subarray(0, good.length - 10), 2, /truncated y4m file: frame 59 is incomplete/],
      [makeY4m({ width: 64, height: 48, frames: 10 }), 3, /the clip is too short: 25 frames at 30 fps/],
      [new TextEncoder().encode('YUV4MPEG2 W9000 H10 F30:1\n'), 2, /absurd frame size: width 9000/],
      [new TextEncoder().encode('GIF89a'), 2, /not a y4m file/],
    ];
    for (const [bytes, slot, message] of cases) {
      const pending = new CoreImport(core.instance, slot);
      try {
        assert.throws(() => pending.readY4m(bytes, 0), message);
      } finally {
        pending.end();
      }
    }
    assert.throws(() => new CoreImport(core.instance, 4), /the slot must be 2 \(CIF, claire\) or 3/);
    const pending = new CoreImport(core.instance, 2);
    assert.throws(() => pending.setSearch('fast'), /full, three-step or diamond, not 'fast'/);
    pending.end();
  });
});

describe('importVideo in chromium', () => {
  const session = browserSession();

  // A page with one control; the clips are served at /clips/NAME from `files`.
  async function openPage(files) {
    const page = await session.browser.newPage();
    await page.route('**/clips/*', (route) => {
      const name = new URL(route.request().url()).pathname.split('/').pop();
      if (!files[name]) return route.fulfill({ status: 404, body: 'missing' });
      return route.fulfill({ status: 200, body: files[name], contentType: 'application/octet-stream' });
    });
    await page.goto(session.site.url);
    await page.evaluate(async () => {
      const el = document.createElement('tarnel-control');
      el.progress = [];
      el.addEventListener('progress', (e) => el.progress.push(e.detail));
      document.body.append(el);
      await el.ready;
      window.el = el;
      window.stream = async (slot) => {
        el.kovCommand(`buffout[0] stream seq[${slot}],8`);
        el.dalPlay(0, 100);
        await new Promise((resolve) => el.addEventListener('ended', resolve, { once: true }));
        return el.frameLabels;
      };
    });
    return page;
  }

  test('a .y4m URL imports as on the command line, with progress', async () => {
    const page = await openPage({ 'clip.y4m': fs.readFileSync(clipPath) });
    const result = await page.evaluate(async () => {
      const report = await el.importVideo('/clips/clip.y4m', { slot: 2 });
      return { report, labels: await stream(2), phases: el.progress.map((p) => `${p.phase} ${p.done}/${p.total}`) };
    });
    assert.deepEqual(result.labels, nativeLabels(2, ['--import', '2=clip.y4m']));
    assert.equal(result.report.slot, 2);
    assert.equal(result.report.search, 'full');
    assert.ok(result.report.gainPercent > 0);
    assert.deepEqual(result.phases, ['reading 25/25', ...Array.from({ length: 24 }, (_, i) => `searching ${i + 1}/24`)]);
    await page.close();
  });

  test("the lab's answers name the clip as it was given, until restore", async () => {
    const page = await openPage({ 'my%20clip.y4m': fs.readFileSync(clipPath) });
    const names = await page.evaluate(async () => {
      const named = () => [el.labFrames({ sequence: 3 }), el.labBlock({ sequence: 3, frame: 2, block: [1, 1] }),
        el.labHeatmap({ sequence: 3, frame: 2 })].map((answer) => answer.sequenceName);
      const bytes = await (await fetch('/clips/my%20clip.y4m')).blob();
      const seen = {};
      await el.importVideo('/clips/my%20clip.y4m', { slot: 3 });
      seen.url = named();
      await el.importVideo(new File([bytes], 'lesson.y4m'), { slot: '3' });  // as a select's value
      seen.file = named();
      await el.importVideo(bytes, { slot: 3 });
      seen.blob = named();
      el.restore();
      seen.restored = named();
      return seen;
    });
    assert.deepEqual(names, {
      url: Array(3).fill('my clip.y4m'), file: Array(3).fill('lesson.y4m'), blob: Array(3).fill(null),
      restored: Array(3).fill('basket'),
    });
    await page.close();
  });

  test("the import worker gives the command line's frames, field and report", async () => {
    const page = await openPage({ 'clip.y4m': fs.readFileSync(clipPath) });
    for (const [slot, search, start] of [[2, 'full', 0.3], [3, 'diamond', 0]]) {
      const report = tarnel(['import', 'clip.y4m', '--slot', String(slot), '--start', String(start),
        '--search', search, '--out', 'out.y4m', '--field', 'out.mv']);
      const [width, height] = SLOTS[slot];
      const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
      const made = await page.evaluate(async ([slot, search, start]) => {
        const { WorkerImport } = await import('/worker_import.js');
        const pending = new WorkerImport();
        try {
          await pending.begin(slot);
          await pending.setSearch(search);
          await pending.readY4m(await (await fetch('/clips/clip.y4m')).blob(), start);
          for (let f = 1; f <= 24; f++) await pending.search(f);
          const { frames, field, report } = await pending.result();
          const hex = async (bytes) => [...new Uint8Array(await crypto.subtle.digest('SHA-256', bytes))]
            .map((b) => b.toString(16).padStart(2, '0')).join('');
          return { frames: await hex(frames), field: await hex(field), report };
        } finally {
          pending.end();
        }
      }, [slot, search, start]);
      assert.equal(made.frames, sha256(y4mLuma(fs.readFileSync(path.join(work, 'out.y4m')), width, height)));
      assert.equal(made.field, sha256(fs.readFileSync(path.join(work, 'out.mv'))));
      const thousands = (n) => n.toLocaleString('en-US');
      assert.match(report, new RegExp(`SAD ${thousands(made.report.sadWithVectors)} with the vectors against ` +
        `${thousands(made.report.sadWithZero)} with zero vectors .* ${thousands(made.report.evaluations)} SAD evaluations`));
    }
    await page.close();
  });

  test('an abort while the worker searches ends the import at once; the next import runs whole', async () => {
    const page = await openPage({ 'clip.y4m': fs.readFileSync(clipPath) });
    const result = await page.evaluate(async () => {
      const controller = new AbortController();
      // Sent just after frame 2's search was handed to the worker, so it lands during a step.
      el.addEventListener('progress', (e) => {
        if (e.detail.phase === 'searching' && e.detail.done === 1) setTimeout(() => controller.abort(new Error('enough')));
      });
      let aborted;
      try {
        await el.importVideo('/clips/clip.y4m', { slot: 2, signal: controller.signal });
        aborted = 'resolved';
      } catch (error) {
        aborted = error.message;
      }
      const seen = el.progress.length;
      const labels = await stream(2);
      await el.importVideo('/clips/clip.y4m', { slot: 2 });
      return { aborted, seen, labels, again: await stream(2), after: el.progress.slice(seen).length };
    });
    assert.equal(result.aborted, 'enough');
    assert.ok(result.seen >= 2 && result.seen < 25, `${result.seen} progress events before the abort`);
    assert.deepEqual(result.labels, nativeLabels(2));
    assert.deepEqual(result.again, nativeLabels(2, ['--import', '2=clip.y4m']));
    assert.equal(result.after, 25);
    await page.close();
  });

  test('an abort, or a refused file, leaves the control as it was', async () => {
    const page = await openPage({
      'clip.y4m': fs.readFileSync(clipPath),
      'short.y4m': Buffer.from(makeY4m({ width: 64, height: 48, frames: 10 })),
      'notes.txt': Buffer.from('these are not video frames\n'),
    });
    const result = await page.evaluate(async () => {
      const outcome = async (call) => {
        try {
          await call();
          return 'resolved';
        } catch (error) {
          return `${error.name}: ${error.message}`;
        }
      };
      const controller = new AbortController();
      el.addEventListener('progress', (e) => { if (e.detail.phase === 'searching') controller.abort(); });
      const file = await (await fetch('/clips/clip.y4m')).blob();
      return {
        aborted: await outcome(() => el.importVideo(file, { slot: 3, signal: controller.signal })),
        early: await outcome(() => el.importVideo(file, { slot: 3, signal: AbortSignal.abort() })),
        slot: await outcome(() => el.importVideo(file, { slot: 4 })),
        start: await outcome(() => el.importVideo(file, { slot: 2, start: -1 })),
        search: await outcome(() => el.importVideo(file, { slot: 2, search: 'fast' })),
        short: await outcome(() => el.importVideo('/clips/short.y4m', { slot: 3 })),
        missing: await outcome(() => el.importVideo('/clips/gone.mp4', { slot: 3 })),
        text: await outcome(() => el.importVideo(new Blob(['these are not video frames']), { slot: 3 })),
        labels: await stream(3),
      };
    });
    assert.match(result.aborted, /^AbortError/);
    assert.match(result.early, /^AbortError/);
    assert.match(result.slot, /^RangeError: the slot must be 2 \(CIF, claire\) or 3/);
    assert.match(result.start, /^RangeError: the start time must be 0 or more seconds/);
    assert.match(result.search, /^RangeError: the search is full, three-step or diamond/);
    assert.match(result.short, /^Error: the clip is too short/);
    assert.match(result.missing, /^Error: cannot fetch .*404/);
    assert.match(result.text, /^Error: not a video file this browser decodes/);
    assert.deepEqual(result.labels, nativeLabels(3));
    await page.close();
  });

  test('a page whose policy forbids workers is told the import cannot run', async () => {
    const page = await session.browser.newPage();
    await page.route('**/*', async (route) => {
      const response = await route.fetch();
      const policy = `${response.headers()['content-security-policy']}; worker-src 'none'`;
      await route.fulfill({ response, headers: { ...response.headers(), 'content-security-policy': policy } });
    });
    await page.goto(session.site.url);
    const outcome = await page.evaluate(async () => {
      const el = document.createElement('tarnel-control');
      document.body.append(el);
      await el.ready;
      try {
        await el.importVideo(new Blob(['YUV4MPEG2 W64 H48 F30:1\n']), { slot: 3 });
        return 'resolved';
      } catch (error) {
        return `${error.name}: ${error.message}`;
      }
    });
    assert.equal(outcome, 'Error: the import cannot run: its worker did not start');
    await page.close();
  });

  test('an element that leaves the page ends its import with an AbortError, and says nothing more', async () => {
    const page = await openPage({ 'clip.y4m': fs.readFileSync(clipPath) });
    const result = await page.evaluate(async () => {
      el.addEventListener('progress', (e) => {
        if (e.detail.phase === 'searching' && e.detail.done === 2) el.remove();
      });
      let outcome;
      try {
        await el.importVideo('/clips/clip.y4m', { slot: 2 });
        outcome = 'resolved';
      } catch (error) {
        outcome = `${error.name}: ${error.message}`;
      }
      return { outcome, phases: el.progress.map((p) => `${p.phase} ${p.done}`) };
    });
    assert.equal(result.outcome, 'AbortError: the element left the page');
    assert.deepEqual(result.phases, ['reading 25', 'searching 1', 'searching 2']);
    await page.close();
  });

  test('other video is decoded by the browser frame by frame', { skip: !hasFfmpeg() && 'no ffmpeg to make a clip' }, async () => {
    const webm = path.join(work, 'clip.webm');
    const made = spawnSync('ffmpeg', ['-nostdin', '-loglevel', 'error', '-y', '-i', clipPath, '-c:v', 'libvpx', '-b:v', '4M', webm]);
    assert.equal(made.status, 0, String(made.stderr));
    const page = await openPage({ 'clip.webm': fs.readFileSync(webm) });
    const result = await page.evaluate(async () => {
      const report = await el.importVideo('/clips/clip.webm', { slot: 3, search: 'diamond' });
      return { report, decoded: el.progress.filter((p) => p.phase === 'decoding').length, labels: await stream(3) };
    });
    assert.equal(result.decoded, 25);
    assert.equal(result.report.search, 'diamond');
    assert.ok(result.report.gainPercent > 20, `gain ${result.report.gainPercent}`);
    assert.notDeepEqual(result.labels, nativeLabels(3));
    await page.close();
  });
});

function hasFfmpeg() {
  return spawnSync('sh', ['-c', 'command -v ffmpeg']).status === 0;
}
