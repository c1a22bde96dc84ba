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

function labFrames(sequence, step) {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'tarnel-page-lab-')), 'frames.json');
  const run = spawnSync(path.join(nativeBin, 'tarnel'),
    ['lab', 'frames', '--seq', String(sequence), '--step', String(step), '--json', file], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return JSON.parse(fs.readFileSync(file, 'utf8'));
}

async function openDemo() {
  const context = await session.browser.newContext({ acceptDownloads: true, viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  page.on('close', () => context.close());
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

  test('mode 7 charts vector bits alone, without a PSNR line', async () => {
    const page = await openDemo();
    await page.selectOption('#mode', '7');
    await page.selectOption('#sequence', '1');
    await run(page);
    assert.equal(await page.isVisible('#view-0 .legend .psnr-key'), false);
    // The synthetic field: 3168 bits for the zero vectors of frame 0, 3624 after.
    assert.match(await page.textContent('#view-0 .chart-caption'), /: 90144 bits in all, largest 3624 bits \(frame 1\)\.$/);
    await page.close();
  });
});
