// The lab on the demonstration page: the bits chart, its table and its exports carry the
// numbers of `tarnel lab frames`; the chart has one bar per frame.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';

import { browserSession, nativeBin } from './site.mjs';

const session = browserSession();

// `tarnel lab VERB ARGS... --json|--csv FILE`, and what it wrote.
function lab(verb, args, format = 'json') {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'tarnel-page-lab-')), `out.${format}`);
  const run = spawnSync(path.join(nativeBin, 'tarnel'), ['lab', verb, ...args, `--${format}`, file], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  const text = fs.readFileSync(file, 'utf8');
  return format === 'json' ? JSON.parse(text) : text;
}

const labFrames = (sequence, step) => lab('frames', ['--seq', String(sequence), '--step', String(step)]);

async function openDemo() {
  const context = await session.browser.newContext({ acceptDownloads: true, viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  // A test's page.close() closes its context and waits for that, so no close is still under way
  // when the browser closes after the last test.
  page.close = () => context.close();
  await page.goto(session.site.url);
  await page.evaluate(() => Promise.all([0, 1].map((b) => document.getElementById(`control-${b}`).ready)));
  await page.waitForFunction(() => [0, 1].every((b) => !document.getElementById(`control-${b}`).playing));
  return page;
}

async function run(page) {
  const ended = page.evaluate(() => new Promise((r) => document.getElementById('control-0').addEventListener('ended', r, { once: true })));
  await page.click('#run');
  await ended;
}

// Mode 6 on claire at step 8 in view A, stopped on frame 5.
async function showDecodedFrame5(page) {
  await page.selectOption('#mode', '6');
  await run(page);
  await page.locator('#view-0 .frame').fill('5');
  await page.waitForFunction(() => document.getElementById('position-0').textContent === 'Buffer 0, frame 5');
}

async function downloaded(page, selector) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  return { name: download.suggestedFilename(), text: fs.readFileSync(await download.path(), 'utf8') };
}

describe('the lab on the page', () => {
  test('the chart, its table and its exports carry the numbers of tarnel lab frames', async () => {
    const page = await openDemo();
    await page.fill('#step', '12');
    await run(page);
    const expected = labFrames(2, 12);
    const rows = await page.locator('#view-0 .frames-table tbody tr').evaluateAll((trs) =>
      trs.map((tr) => [...tr.children].map((td) => td.textContent)));
    assert.deepEqual(rows, expected.frames.map((f) => [String(f.frame), String(f.vectorBits), String(f.levelBits),
      String(f.totalBits), f.psnr === null ? '∞' : f.psnr.toFixed(2)]));
    // One bar per frame: each frame's slot holds bar colour just above the axis.
    const bars = await page.evaluate(() => {
      const chart = document.getElementById('chart-0');
      const ctx = chart.getContext('2d');
      const left = 44, width = chart.width - 44 - 36, baseline = chart.height - 18;
      return Array.from({ length: 25 }, (_, i) => {
        const [r, g, b] = ctx.getImageData(Math.round(left + (i + 0.5) * (width / 25)), baseline - 1, 1, 1).data;
        return b > 140 && r < 130 && g < 170;
      });
    });
    assert.deepEqual(bars, Array(25).fill(true));
    assert.match(await page.textContent('#view-0 .chart-caption'),
      new RegExp(`${expected.totals.totalBits} bits in all.* Mean PSNR ${expected.totals.meanPsnr.toFixed(2)} dB over frames 1–24\\.$`));
    // The labels the control drew are the lab's totals.
    const labels = await page.evaluate(() => document.getElementById('control-0').frameLabels);
    assert.deepEqual(labels, expected.frames.map((f) => `${f.totalBits} bits`));

    const json = await downloaded(page, '#view-0 .save-json');
    assert.equal(json.name, 'tarnel-buffer0-frames.json');
    const saved = JSON.parse(json.text);
    for (const key of ['vectorBits', 'levelBits', 'totalBits', 'psnr', 'lossless']) {
      assert.deepEqual(saved.frames.map((f) => f[key]), expected.frames.map((f) => f[key]), key);
    }
    const csv = await downloaded(page, '#view-0 .save-csv');
    const [header, ...lines] = csv.text.trim().split('\n');
    assert.equal(header, 'frame,vectorBits,levelBits,totalBits,mse,psnr,lossless');
    assert.equal(lines.length, 25);
    assert.deepEqual(lines[3].split(',').slice(0, 4).map(Number),
      [3, expected.frames[3].vectorBits, expected.frames[3].levelBits, expected.frames[3].totalBits]);
    await page.close();
  });

  test('modes 7 and 8 chart and tabulate only the bits they count, without a PSNR line', async () => {
    const page = await openDemo();
    await page.selectOption('#mode', '7');
    await page.selectOption('#sequence', '1');
    await run(page);
    assert.equal(await page.isVisible('#view-0 .legend .psnr-key'), false);
    // The synthetic field: 3168 bits for the zero vectors of frame 0, 3624 after.
    assert.match(await page.textContent('#view-0 .chart-caption'), /: 90144 bits in all, largest 3624 bits \(frame 1\)\.$/);
    const rows = () => page.locator('#view-0 .frames-table tbody tr').evaluateAll((trs) =>
      trs.map((tr) => [...tr.children].map((td) => td.textContent)));
    // The table's totals are the labels' and the caption's: no level bits or PSNR of a coding
    // the mode does not show.
    const vectorRows = await rows();
    assert.deepEqual(vectorRows.slice(0, 2), [['0', '3168', '–', '3168', '–'], ['1', '3624', '–', '3624', '–']]);
    assert.equal(vectorRows.reduce((sum, r) => sum + Number(r[3]), 0), 90144);
    // Mode 8 counts the levels alone: frame 0's samples, then nothing the square's vectors miss.
    await page.selectOption('#mode', '8');
    await run(page);
    assert.deepEqual((await rows()).slice(0, 2), [['0', '–', '101376', '101376', '–'], ['1', '–', '0', '0', '–']]);
    await page.close();
  });

  test('the block inspector shows the numbers of tarnel lab block, by click and by arrow keys', async () => {
    const page = await openDemo();
    await showDecodedFrame5(page);
    await page.check('#inspect');
    const overlay = page.locator('#view-0 .overlay');
    const box = await overlay.boundingBox();
    // Block (10, 12) covers canvas columns 80…87 and rows 96…103.
    await overlay.click({ position: { x: (84 * box.width) / 352, y: (100 * box.height) / 288 } });
    const tables = () => page.locator('#inspector-body table').evaluateAll((all) =>
      all.map((t) => ({ caption: t.caption.textContent, values: [...t.querySelectorAll('td')].map((td) => Number(td.textContent)) })));
    const expected = lab('block', ['--seq', '2', '--frame', '5', '--block', '10,12', '--step', '8']);
    const shown = await tables();
    assert.deepEqual(shown.map((t) => t.caption), ['Source', 'Prediction', 'Error', 'DCT coefficients', 'Levels',
      'Dequantized', 'Reconstructed error', 'Reference', 'Decoded']);
    const names = ['source', 'prediction', 'error', 'coefficients', 'levels', 'dequantized', 'reconstructedError', 'reference', 'decoded'];
    names.forEach((name, i) => assert.deepEqual(shown[i].values, expected[name], name));
    const facts = await page.textContent('#inspector-body .block-facts');
    assert.ok(facts.startsWith(`Block (10, 12) of frame 5: vector (${expected.vectors[0].join(', ')}), SAD ${expected.sad}, ` +
      `${expected.vectorBits} vector bits, ${expected.levelBits} level bits`), facts);
    // The outline is drawn over the view, in the overlay's four-times geometry.
    assert.ok(await page.evaluate(() => {
      const ctx = document.querySelector('#view-0 .overlay').getContext('2d');
      return ctx.getImageData(80 * 4, 100 * 4, 1, 1).data[3] > 0;
    }));
    // Keyboard: the overlay takes the focus; the arrows move the block.
    await overlay.focus();
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowDown');
    const moved = lab('block', ['--seq', '2', '--frame', '5', '--block', '11,13', '--step', '8']);
    assert.match(await page.textContent('#inspector-body .block-facts'), new RegExp(`^Block \\(11, 13\\) of frame 5: .* SAD ${moved.sad},`));
    assert.deepEqual((await tables())[8].values, moved.decoded);

    // Claire's last block, then basket run in the view: its 22 × 18 blocks hold no block
    // (43, 35), and the inspector says so instead of keeping what it said before; an arrow
    // picks basket's nearest block.
    await overlay.click({ position: { x: (350 * box.width) / 352, y: (286 * box.height) / 288 } });
    assert.match(await page.textContent('#inspector-body .block-facts'), /^Block \(43, 35\) of frame 5: /);
    await page.selectOption('#sequence', '3');
    await run(page);
    assert.equal(await page.textContent('#inspector-body'), 'Block (43, 35) lies outside the 22 × 18 blocks of this ' +
      'sequence: click a block of the view, or move over its blocks with the arrow keys.');
    await overlay.focus();
    await page.keyboard.press('ArrowLeft');
    assert.match(await page.textContent('#inspector-body .block-facts'), /^Block \(21, 17\) of frame 24: /);
    await page.close();
  });

  test('the heat map colours each block by its value, with a legend', async () => {
    const page = await openDemo();
    await showDecodedFrame5(page);
    await page.selectOption('#heat-of', 'sad');
    const result = await page.evaluate(() => {
      const map = document.getElementById('control-0').labHeatmap({ sequence: 2, step: 8, frame: 5, of: 'sad' });
      const values = Array.from(map.values);
      const top = Math.max(...values);
      const at = (k) => {
        const col = k % map.cols;
        const row = Math.floor(k / map.cols);
        const ctx = document.querySelector('#view-0 .overlay').getContext('2d');
        return Array.from(ctx.getImageData(col * 32 + 16, row * 32 + 16, 1, 1).data);
      };
      return { top, hottest: at(values.indexOf(top)), coldest: at(values.indexOf(Math.min(...values))),
               legend: document.getElementById('heat-legend').textContent.replace(/\s+/g, ' ').trim(), block: values[12 * map.cols + 10] };
    });
    assert.ok(result.hottest[0] > 200 && result.hottest[1] < 40, `hottest ${result.hottest}`);
    assert.ok(result.coldest[2] > 140 && result.coldest[0] < 20, `coldest ${result.coldest}`);
    assert.equal(result.legend, `SAD per block, frame 5 of view A: 0 ${result.top}`);
    // The map's value of block (10, 12) is the SAD the command line reports for it.
    assert.equal(result.block, lab('block', ['--seq', '2', '--frame', '5', '--block', '10,12', '--step', '8']).sad);

    // Each view's map is coloured against its own largest value, so the legend gives each its
    // line; a view that shows no coded frame has no map and no line.
    await page.selectOption('#target', '1');
    await page.fill('#step', '32');
    const endedB = page.evaluate(() => new Promise((r) => document.getElementById('control-1').addEventListener('ended', r, { once: true })));
    await page.click('#run');
    await endedB;
    const lines = () => page.locator('#heat-legend .heat-legend').evaluateAll((ps) => ps.map((p) => p.textContent.replace(/\s+/g, ' ').trim()));
    const topB = await page.evaluate(() =>
      Math.max(...document.getElementById('control-1').labHeatmap({ sequence: 2, step: 32, frame: 24, of: 'sad' }).values));
    assert.deepEqual(await lines(), [`SAD per block, frame 5 of view A: 0 ${result.top}`, `SAD per block, frame 24 of view B: 0 ${topB}`]);
    await page.click('[aria-label="Buffer 0 transport"] >> text=First');
    await page.waitForFunction(() => document.getElementById('position-0').textContent.startsWith('Buffer 0, frame 0'));
    assert.deepEqual(await lines(), [`SAD per block, frame 24 of view B: 0 ${topB}`]);
    await page.selectOption('#heat-of', 'none');
    assert.equal(await page.isVisible('#heat-legend'), false);
    await page.close();
  });

  test('the rate-distortion sweep equals tarnel lab sweep, with progress and the step marked', async () => {
    const page = await openDemo();
    await page.selectOption('#sequence', '3');
    await page.evaluate(() => {
      window.progress = [];
      new MutationObserver(() => window.progress.push(document.getElementById('rd-progress').value))
        .observe(document.getElementById('rd-progress'), { attributes: true });
    });
    await page.click('#rd-run');
    // The demo estimate's curves come first, then the run-level ones complete the table.
    await page.waitForFunction(() => !document.getElementById('rd-table').hidden, null, { timeout: 20000 });
    await page.waitForFunction(() => !document.getElementById('rd-run').disabled, null, { timeout: 20000 });
    const progress = await page.evaluate(() => window.progress);
    assert.ok(progress.length >= 8 && progress.at(-1) === 1, `progress ${progress}`);
    const rows = await page.locator('#rd-table tbody tr').evaluateAll((trs) => trs.map((tr) => [...tr.children].map((td) => td.textContent)));
    const csv = lab('sweep', ['--seq', '3', '--steps', '1-64', '--loop', 'open,closed', '--estimate', 'demo,runlevel'], 'csv');
    const [header, ...lines] = csv.trim().split('\n');
    const col = Object.fromEntries(header.split(',').map((name, i) => [name, i]));
    assert.equal(rows.length, lines.length);
    lines.forEach((line, i) => {
      const f = line.split(',');
      assert.deepEqual(rows[i], [f[col.step], f[col.loop], f[col.estimate], (Number(f[col.totalBits]) / 25).toFixed(1),
        Number(f[col.meanPsnr]).toFixed(2)], `row ${i}`);
    });
    await page.fill('#step', '12');
    const caption = () => page.textContent('#rd-caption');
    assert.equal(await caption(), 'Rate and distortion of basket, steps 1–64: bits per frame against mean PSNR; step 12 marked.');
    assert.equal(await page.getAttribute('#rd-chart', 'aria-label'), await caption());
    // Its bits axis ends in the largest rate at the axis' right end (a 342-pixel plot, rows 190 on).
    const inkAtRightEnd = await page.evaluate(() => {
      const pixels = document.getElementById('rd-chart').getContext('2d').getImageData(312, 192, 30, 12).data;
      return pixels.some((value, i) => i % 4 === 3 && value > 0);
    });
    assert.ok(inkAtRightEnd, 'the largest rate stands at the right end of the bits axis');
    // A step outside the sweep is not said to be marked; another sequence chosen leaves the
    // chart named for the one it sweeps.
    await page.fill('#step', '65');
    assert.match(await caption(), /; step 65 lies outside them and is not marked\.$/);
    await page.selectOption('#sequence', '2');
    assert.match(await caption(), /^Rate and distortion of basket,/);
    await page.close();
  });

  test('vectors are drawn as arrows over the view, zero vectors as faint dots', async () => {
    const page = await openDemo();
    await page.selectOption('#sequence', '1');
    const ended = page.evaluate(() => new Promise((r) => document.getElementById('control-0').addEventListener('ended', r, { once: true })));
    await page.click('#load');
    await ended;
    await page.locator('#view-0 .frame').fill('5');
    await page.waitForFunction(() => document.getElementById('position-0').textContent === 'Buffer 0, frame 5');
    await page.check('#vectors');
    const seen = await page.evaluate(() => {
      const control = document.getElementById('control-0');
      const ctx = document.querySelector('#view-0 .overlay').getContext('2d');
      const alpha = (x, y) => ctx.getImageData(Math.round(x), Math.round(y), 1, 1).data[3];
      const out = { moving: [], still: [] };
      for (let row = 0; row < 36; row++) {
        for (let col = 0; col < 44; col++) {
          const [[dx, dy]] = control.labBlock({ sequence: 1, step: 8, frame: 5, block: [col, row] }).vectors;
          // Overlay pixels are a quarter of a sample: the block's centre and the arrow's middle.
          const cx = (col * 8 + 4) * 4;
          const cy = (row * 8 + 4) * 4;
          if (dx || dy) out.moving.push(alpha(cx + dx * 2, cy + dy * 2));
          else out.still.push([alpha(cx, cy), alpha(cx + 6, cy + 6)]);
        }
      }
      return out;
    });
    // The synthetic field: the ring of 26 vectors (-8, -4) around the square.
    assert.equal(seen.moving.length, 26);
    assert.ok(seen.moving.every((a) => a === 255), 'each arrow is drawn opaque');
    assert.ok(seen.still.every(([dot, beside]) => dot > 0 && dot < 128 && beside === 0), 'zero vectors are faint dots');
    // Turned off, nothing of them is left on the overlay.
    await page.uncheck('#vectors');
    const drawn = await page.evaluate(() => {
      const overlay = document.querySelector('#view-0 .overlay');
      const pixels = overlay.getContext('2d').getImageData(0, 0, overlay.width, overlay.height).data;
      return pixels.filter((value, i) => i % 4 === 3 && value !== 0).length;
    });
    assert.equal(drawn, 0);
    await page.close();
  });
});
