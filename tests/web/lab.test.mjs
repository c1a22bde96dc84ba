// The module's coding lab against the native command line: for every sequence at two steps,
// in both loops and with both estimates, the same run; and the same sweep, block and map.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { makeY4m } from './clips.mjs';
import { loadNodeCore, nativeBin, siteDir } from './site.mjs';

let core;
let control;
before(async () => {
  core = await loadNodeCore();
  control = new core.CoreControl(core.instance);
});
after(() => control.destroy());

// What `tarnel lab ARGS --json -` (or --csv -) writes.
function native(args, cwd = undefined) {
  const run = spawnSync(path.join(nativeBin, 'tarnel'), ['lab', ...args], { cwd, encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return run.stdout;
}

// Typed arrays as plain arrays, so that answers compare with parsed JSON.
const plain = (value) => JSON.parse(JSON.stringify(value, (_, v) =>
  ArrayBuffer.isView(v) ? Array.from(v) : v));

describe('the module lab matches the native one', () => {
  for (const sequence of [1, 2, 3]) {
    for (const step of [8, 31]) {
      test(`frames: sequence ${sequence}, step ${step}, every loop and estimate`, () => {
        for (const loop of ['open', 'closed']) {
          for (const estimate of ['demo', 'runlevel']) {
            const wasm = control.labFrames({ sequence, step, loop, estimate });
            const expected = JSON.parse(native(['frames', '--seq', String(sequence), '--step',
              String(step), '--loop', loop, '--estimate', estimate, '--json', '-']));
            assert.deepEqual(wasm, expected, `${loop} ${estimate}`);
          }
        }
      });
    }
  }

  test('sweep: basket over steps 1-12, both loops and estimates', () => {
    const wasm = control.labSweep({
      sequence: 'basket', steps: [...Array(12).keys()].map((k) => k + 1),
      loops: ['open', 'closed'], estimates: ['demo', 'runlevel'],
    });
    const csv = native(['sweep', '--seq', 'basket', '--steps', '1-12', '--loop', 'open,closed',
      '--estimate', 'demo,runlevel', '--csv', '-']).trim().split('\n');
    const columns = csv[0].split(',');
    assert.equal(wasm.runs.length, csv.length - 1);
    wasm.runs.forEach((run, k) => {
      const row = Object.fromEntries(csv[k + 1].split(',').map((v, i) => [columns[i], v]));
      assert.equal(String(run.step), row.step);
      assert.equal(run.loop, row.loop);
      assert.equal(run.estimate, row.estimate);
      assert.equal(String(run.totalBits), row.totalBits);
      assert.equal(run.meanPsnr, Number(row.meanPsnr));
    });
  });

  test('searched vectors: every method on basket and synthetic, in frames, a sweep and a block', () => {
    for (const sequence of ['synthetic', 'basket']) {
      for (const vectors of ['full', 'three-step', 'diamond']) {
        const wasm = control.labFrames({ sequence, step: 8, loop: 'closed', vectors });
        assert.equal(wasm.vectors, vectors);
        assert.deepEqual(wasm, JSON.parse(native(['frames', '--seq', sequence, '--loop', 'closed',
          '--vectors', vectors, '--json', '-'])), vectors);
      }
    }
    const sweep = control.labSweep({ sequence: 'claire', steps: [4, 16], vectors: 'diamond' });
    const csv = native(['sweep', '--seq', 'claire', '--steps', '4,16', '--vectors', 'diamond',
      '--csv', '-']).trim().split('\n').slice(1);
    assert.deepEqual(sweep.runs.map((r) => `${r.step},${r.loop},${r.estimate},${r.vectors},${r.vectorBits}`),
      csv.map((row) => row.split(',').slice(0, 5).join(',')));
    const block = control.labBlock({ sequence: 'claire', frame: 5, block: [20, 12], vectors: 'three-step' });
    assert.equal(block.field, 'three-step');
    assert.deepEqual(plain(block), JSON.parse(native(['block', '--seq', 'claire', '--frame', '5',
      '--block', '20,12', '--vectors', 'three-step', '--json', '-'])));
  });

  test('block and heat map: claire and basket, open and closed', () => {
    for (const [sequence, block] of [['claire', [20, 12]], ['basket', [10, 9]]]) {
      for (const loop of ['open', 'closed']) {
        const args = ['--seq', sequence, '--frame', '5', '--step', '8', '--loop', loop];
        const wasm = control.labBlock({ sequence, frame: 5, block, step: 8, loop });
        assert.ok(wasm.decoded instanceof Int32Array);
        assert.deepEqual(plain(wasm), JSON.parse(native(['block', ...args, '--block',
          block.join(','), '--json', '-'])));
        for (const of of ['bits', 'sad', 'error']) {
          const map = control.labHeatmap({ sequence, frame: 5, step: 8, loop, of });
          const rows = native(['heatmap', ...args, '--of', of, '--csv', '-']).trim().split('\n');
          assert.equal(rows.length, map.rows);
          assert.deepEqual(Array.from(map.values), rows.flatMap((r) => r.split(',').map(Number)));
        }
      }
    }
  });
});

describe('module lab', () => {
  test('settings that are none of their kind throw; frames and blocks outside give null', () => {
    assert.throws(() => control.labFrames({ sequence: 4 }), RangeError);
    assert.throws(() => control.labFrames({ sequence: 'foreman' }), RangeError);
    assert.throws(() => control.labFrames({ sequence: 2, step: 40000 }), RangeError);
    assert.throws(() => control.labFrames({ sequence: 2, loop: 'both' }), RangeError);
    assert.throws(() => control.labFrames({ sequence: 2, vectors: 'nearest' }), RangeError);
    assert.throws(() => control.labSweep({ sequence: 2, steps: [8], vectors: 'Full' }), RangeError);
    assert.throws(() => control.labHeatmap({ sequence: 2, frame: 3, of: 'noise' }), RangeError);
    assert.equal(control.labBlock({ sequence: 3, frame: 5, block: [22, 0] }), null);
    assert.equal(control.labBlock({ sequence: 2, frame: 0, block: [0, 0] }), null);
    assert.equal(control.labHeatmap({ sequence: 2, frame: 25 }), null);
    // Far outside is outside too, not wrapped round onto frame 3 or block column 0.
    assert.equal(control.labBlock({ sequence: 2, frame: 2 ** 32 + 3, block: [0, 0] }), null);
    assert.equal(control.labBlock({ sequence: 2, frame: 3, block: [2 ** 32, 0] }), null);
    assert.equal(control.labHeatmap({ sequence: 2, frame: -(2 ** 32) + 3 }), null);
    for (const frame of [1.5, '3', undefined, NaN]) {
      assert.throws(() => control.labBlock({ sequence: 2, frame, block: [0, 0] }), RangeError);
      assert.throws(() => control.labHeatmap({ sequence: 2, frame }), RangeError);
    }
    assert.throws(() => control.labBlock({ sequence: 2, frame: 3 }), RangeError);
  });

  test("a clip imported into a slot is named by its file, as on the command line, until restore", async () => {
    const { CoreImport } = await import(pathToFileURL(path.join(siteDir, 'core_import.js')));
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnel-lab-'));
    const other = new core.CoreControl(core.instance);
    const pending = new CoreImport(core.instance, 3);
    try {
      const clip = makeY4m({ width: 200, height: 150, frames: 30 });
      fs.writeFileSync(path.join(work, 'pan.y4m'), clip);
      pending.setSearch('full');
      pending.readY4m(clip, 0);
      for (let f = 1; f <= 24; f++) pending.search(f);
      other.importSequence(pending, 'pan.y4m');
      const imported = ['--import', '3=pan.y4m', '--seq', '3'];
      const frames = other.labFrames({ sequence: 3, step: 6 });
      assert.equal(frames.sequenceName, 'pan.y4m');
      assert.deepEqual(frames, JSON.parse(native(['frames', ...imported, '--step', '6', '--json', '-'], work)));
      const block = other.labBlock({ sequence: 3, frame: 4, block: [3, 2] });
      assert.deepEqual(plain(block), JSON.parse(native(['block', ...imported, '--frame', '4', '--block', '3,2',
        '--json', '-'], work)));
      assert.equal(other.labHeatmap({ sequence: 3, frame: 4 }).sequenceName, 'pan.y4m');
      assert.equal(other.labFrames({ sequence: 2 }).sequenceName, 'claire');
      other.restore();
      assert.equal(other.labFrames({ sequence: 3 }).sequenceName, 'basket');
    } finally {
      pending.end();
      other.destroy();
      fs.rmSync(work, { recursive: true, force: true });
    }
  });

  test('the defaults are the control: mode 9 labels are the run totals', () => {
    const run = control.labFrames({ sequence: 'claire' });
    const other = new core.CoreControl(core.instance);
    try {
      other.invoke(-564, ['buffout[0] stream seq[2],8']);
      other.paint();
      assert.deepEqual(other.labels(), run.frames.map((f) => `${f.totalBits} bits`));
    } finally {
      other.destroy();
    }
    assert.equal(run.frames[0].psnr, null);
    assert.equal(run.frames[0].lossless, true);
  });
});
