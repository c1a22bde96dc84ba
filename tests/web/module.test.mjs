// The WebAssembly module against the native build: for every mode on every sequence, the
// same display buffer samples and the same labels. The native side is the command-line host.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { loadNodeCore, nativeBin, repo, siteDir } from './site.mjs';

const MODES = [
  ['diff', false], ['mv', false], ['diffmv', false], ['copymv', false], ['quantdiff', true],
  ['quant', true], ['mvstream', false], ['predstream', true], ['stream', true],
];
const CASES = [];
for (const sequence of [1, 2, 3]) {
  for (const [word, takesStep] of MODES) {
    for (const step of takesStep ? [8, 1, 45] : [null]) {
      const argument = step === null ? `seq[${sequence}]` : `seq[${sequence}],${step}`;
      CASES.push({ target: (sequence + CASES.length) % 2, text: `${word} ${argument}` });
    }
  }
}
const PICTURE_BYTES = 352 * 288 * 2;

let core;
let work;
before(async () => {
  core = await loadNodeCore();
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnel-web-'));
});
after(() => fs.rmSync(work, { recursive: true, force: true }));

function nativeRun(target, command) {
  const dump = path.join(work, 'buffer.raw');
  const labels = path.join(work, 'labels.txt');
  const run = spawnSync(path.join(nativeBin, 'tarnel'), [
    'run', '--dump-buffer', String(target), dump, '--labels', labels,
    `kovCommand buffout[${target}] ${command}`, 'paint',
  ], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return {
    samples: fs.readFileSync(dump),
    labels: fs.readFileSync(labels, 'latin1').split('\n').slice(0, 25),
  };
}

function wasmRun(target, command) {
  const control = new core.CoreControl(core.instance);
  try {
    control.invoke(-564, [`buffout[${target}] ${command}`]);
    control.paint();
    const samples = Buffer.alloc(25 * PICTURE_BYTES);
    for (let f = 0; f < 25; f++) {
      const picture = control.picture(target, f);
      Buffer.from(picture.buffer, picture.byteOffset, picture.byteLength).copy(samples, f * PICTURE_BYTES);
    }
    return { samples, labels: control.labels() };
  } finally {
    control.destroy();
  }
}

function firstDifference(a, b) {
  for (let i = 0; i < Math.min(a.length, b.length); i++) if (a[i] !== b[i]) return i;
  return Math.min(a.length, b.length);
}

describe('wasm module matches the native build', () => {
  for (const { target, text } of CASES) {
    test(`buffout[${target}] ${text}`, () => {
      const wasm = wasmRun(target, text);
      const native = nativeRun(target, text);
      assert.equal(wasm.samples.length, native.samples.length);
      if (!wasm.samples.equals(native.samples)) {
        const at = firstDifference(wasm.samples, native.samples) >> 1;
        const frame = Math.floor(at / (352 * 288));
        const sample = at % (352 * 288);
        assert.fail(`frame ${frame} row ${Math.floor(sample / 352)} column ${sample % 352} differs`);
      }
      assert.deepEqual(wasm.labels, native.labels);
    });
  }
});

describe('wasm module', () => {
  // The module renders the sequences from the carried photographs: they must be the frames of
  // material/data byte for byte, in the canvas as the native bank places them.
  test('the sequences rendered from the photographs are the carried frames', () => {
    const data = path.join(repo, 'material/data');
    for (const [sequence, file, width, height] of [[2, 'claire.y', 352, 288], [3, 'basket.y', 176, 144]]) {
      const carried = fs.readFileSync(path.join(data, file));
      const control = new core.CoreControl(core.instance);
      try {
        assert.ok(control.invoke(-561, [sequence, 0]));
        control.paint();
        const left = (352 - width) / 2, top = (288 - height) / 2;
        for (let f = 0; f < 25; f++) {
          const picture = control.picture(0, f);
          for (let y = 0; y < height; y++) {
            for (let x = 0; x < width; x++) {
              const expected = carried[(f * height + y) * width + x];
              const shown = picture[(top + y) * 352 + left + x];
              if (shown !== expected) assert.fail(`${file} frame ${f} row ${y} column ${x}: ${shown}, not ${expected}`);
            }
          }
        }
      } finally {
        control.destroy();
      }
    }
  });

  test('the glue runs no dynamic code, so a strict script policy holds', () => {
    const glue = fs.readFileSync(path.join(siteDir, 'tarnel-core.js'), 'utf8');
    assert.doesNotMatch(glue, /\beval\s*\(|new\s+Function\b|\bFunction\s*\(/);
  });

  test('a paint records its timeline: a play-all of claire waits 66 ms before each frame', () => {
    const control = new core.CoreControl(core.instance);
    try {
      control.paint();  // the title screen
      assert.ok(control.invoke(-561, [2, 0]));
      assert.equal(control.takeRepaints(), 1);
      const images = control.paint().filter((c) => c.op === core.Op.copyImage);
      assert.deepEqual(images.map((c) => c.time), Array.from({ length: 25 }, (_, i) => 66 * (i + 1)));
      assert.deepEqual(images.map((c) => c.frame), Array.from({ length: 25 }, (_, i) => i));
    } finally {
      control.destroy();
    }
  });

  test('a step reports the frame it moved to', () => {
    const control = new core.CoreControl(core.instance);
    try {
      for (const [how, frame] of [[-1, 24], [1, 0], [1, 1], [100, 24], [-100, 0]]) {
        control.invoke(-560, [1, how]);
        const images = control.paint().filter((c) => c.op === core.Op.copyImage);
        assert.deepEqual(images.map((c) => [c.buffer, c.frame]), [[1, frame]], `how ${how}`);
        assert.equal(control.playPosition(1), frame);
      }
    } finally {
      control.destroy();
    }
  });

  test('unknown dispatch identifiers and wrong argument counts call nothing', () => {
    const control = new core.CoreControl(core.instance);
    try {
      assert.equal(control.invoke(-555, []), false);
      assert.equal(control.invoke(-560, [1]), false);
      assert.equal(control.takeRepaints(), 0);
    } finally {
      control.destroy();
    }
  });

  test('readCommand reports what a text selects, by the control\'s own grammar', () => {
    const read = (text) => core.readCommand(core.instance, text);
    assert.deepEqual(read('buffout[1] QUANT seq[3],8'), {
      buffer: 1, word: 'QUANT', mode: 6, takesStep: true, argument: 'seq[3],8', sequence: 3, step: 8,
      requestsMode: true, ignored: '',
    });
    assert.deepEqual(read('buffout[0] stream seq[2], 8'), {
      buffer: 0, word: 'stream', mode: 9, takesStep: true, argument: 'seq[2],', sequence: 2, step: null,
      requestsMode: false, ignored: '8',
    });
    assert.deepEqual(read(''), {
      buffer: null, word: '', mode: 0, takesStep: false, argument: '', sequence: null, step: null,
      requestsMode: false, ignored: '',
    });
    // Text reaches the grammar as the control's 8-bit characters; 16 bits are kept of numbers.
    const odd = read('buffout[70000] dïff€ seq[-1],99999');
    assert.equal(odd.buffer, 4464);
    assert.equal(odd.word, 'd\u00efff?');
    assert.equal(odd.mode, 0);
  });

  test('the state persists the version and the extent only', () => {
    const control = new core.CoreControl(core.instance);
    try {
      assert.deepEqual(control.saveState(10583, 7620), { version: 0x10000, extent: { width: 10583, height: 7620 } });
      assert.deepEqual(control.loadState(0x20003, 5000, 4000), { version: 0x20003, extent: { width: 5000, height: 4000 } });
      assert.equal(control.saveState(5000, 4000).version, 0x10000);
    } finally {
      control.destroy();
    }
  });
});
