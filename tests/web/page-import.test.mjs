// "Your own video" on the demonstration page: a clip chosen in the file picker goes into both
// views' controls, the sequence list names it, and a cancelled or refused import leaves the
// carried sequences.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { makeY4m } from './clips.mjs';
import { browserSession, openDemoPage } from './site.mjs';

const session = browserSession();
const CLIP = { name: 'pan.y4m', mimeType: 'application/octet-stream', buffer: Buffer.from(makeY4m({ width: 200, height: 150, frames: 40 })) };

const openDemo = () => openDemoPage(session);

const optionText = (page, value) => page.locator(`#sequence option[value="${value}"]`).textContent();

describe('your own video on the page', () => {
  test('an imported clip is coded in both views under its own name', async () => {
    const { page, errors } = await openDemo();
    const run = async () => {
      const ended = page.evaluate(() => new Promise((r) => document.getElementById('control-0').addEventListener('ended', r, { once: true })));
      await page.click('#run');
      await ended;
    };
    // View A codes basket, and the inspector reads a block of it.
    await page.selectOption('#sequence', '3');
    await run();
    await page.check('#inspect');
    const inspectBlock = async () => {
      const box = await page.locator('#view-0 .overlay').boundingBox();
      await page.locator('#view-0 .overlay').click({ position: { x: (100 * box.width) / 352, y: (100 * box.height) / 288 } });
      return page.textContent('#inspector-body');
    };
    assert.match(await inspectBlock(), /^Block \(1, 3\) of frame 24: /);
    await page.setInputFiles('#video-file', CLIP);
    assert.match(await page.textContent('#import-status'), /^Chosen: pan\.y4m/);
    await page.selectOption('#import-slot', '3');
    await page.selectOption('#import-search', 'diamond');
    await page.evaluate(() => {
      window.progress = [];
      document.getElementById('import-progress').addEventListener('change', () => {});
      new MutationObserver(() => window.progress.push(document.getElementById('import-progress').value))
        .observe(document.getElementById('import-progress'), { attributes: true });
    });
    await page.click('#import');
    await page.waitForFunction(() => /^Imported|^Not imported|^Cancelled/.test(document.getElementById('import-status').textContent),
      null, { timeout: 60000 });
    const status = await page.textContent('#import-status');
    assert.match(status, /^Imported pan\.y4m as sequence 3 from 0 s with the diamond search: the vectors cut the prediction error by \d+\.\d % against zero vectors\.$/);
    assert.equal(await optionText(page, '3'), '3: pan.y4m (your video)');
    assert.equal(await page.inputValue('#sequence'), '3');
    assert.equal(await page.isVisible('#import-progress'), false);
    const calls = await page.locator('#log code').allTextContents();
    for (const b of [0, 1]) assert.ok(calls.includes(`control-${b}.importVideo("pan.y4m", {"slot":3,"start":0,"search":"diamond"})`));
    // View A still shows basket, which the lab no longer holds: the inspector does not read the
    // clip's blocks as basket's.
    const refilled = (name) => `This view shows ${name} as sequence 3 held it before another video took its place: ` +
      'run the mode again to inspect its blocks.';
    assert.equal(await page.textContent('#inspector-body'), refilled('basket'));
    assert.equal(await inspectBlock(), refilled('basket'));
    // Both views code the clip, and the inspector reads its blocks.
    await run();
    assert.match(await page.textContent('#view-0 .chart-caption'), /mode 9 \(stream\) on pan\.y4m at step 8/);
    const sad = await page.evaluate(() => document.getElementById('control-0').labBlock({ sequence: 3, step: 8, frame: 24, block: [1, 3] }).sad);
    assert.match(await inspectBlock(), new RegExp(`^Block \\(1, 3\\) of frame 24: .*, SAD ${sad},`));
    await page.click('#restore');
    assert.equal(await optionText(page, '3'), '3: basket (176×144)');
    assert.equal(await page.textContent('#inspector-body'), refilled('pan.y4m'));
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('a file that is no video is refused; a cancelled import keeps the carried sequences', async () => {
    const { page } = await openDemo();
    await page.setInputFiles('#video-file', { name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('not a video') });
    await page.click('#import');
    await page.waitForFunction(() => /^Not imported/.test(document.getElementById('import-status').textContent), null, { timeout: 30000 });
    assert.match(await page.textContent('#import-status'), /Both views have the carried sequences again\.$/);
    assert.equal(await optionText(page, '2'), '2: claire (352×288)');

    await page.setInputFiles('#video-file', CLIP);
    // Cancel at once, before the first frame is read.
    await page.evaluate(() => {
      document.getElementById('import').click();
      document.getElementById('import-cancel').click();
    });
    await page.waitForFunction(() => /^Cancelled/.test(document.getElementById('import-status').textContent), null, { timeout: 30000 });
    assert.equal(await optionText(page, '2'), '2: claire (352×288)');
    assert.equal(await page.isDisabled('#import-cancel'), true);

    // "Carried sequences again" during an import cancels it: the import does not take the slot
    // after the carried sequences came back.
    await page.evaluate(() => {
      document.getElementById('import').click();
      document.getElementById('restore').click();
    });
    await page.waitForFunction(() => /^Imported|^Not imported|^Cancelled/.test(document.getElementById('import-status').textContent),
      null, { timeout: 30000 });
    assert.equal(await page.textContent('#import-status'), 'Cancelled. Both views have the carried sequences again.');
    assert.equal(await optionText(page, '2'), '2: claire (352×288)');
    await page.close();
  });

  test('a sweep and an import never overlap: each waits for the other and says why', async () => {
    const { page, errors } = await openDemo();
    await page.selectOption('#sequence', '3');
    await page.setInputFiles('#video-file', CLIP);
    await page.selectOption('#import-slot', '3');
    // Which of `buttons` are disabled, and the note that says why (null while it is hidden);
    // a file named `name` dropped on the drop zone.
    await page.evaluate(() => {
      window.held = (buttons, note) => ({
        disabled: buttons.map((id) => document.getElementById(id).disabled),
        note: document.getElementById(note).hidden ? null : document.getElementById(note).textContent,
      });
      window.drop = (name) => {
        const files = new DataTransfer();
        files.items.add(new File(['YUV4MPEG2'], name));
        document.getElementById('drop-zone').dispatchEvent(new DragEvent('drop', { dataTransfer: files, cancelable: true }));
      };
    });
    const held = (buttons, note) => page.evaluate(([buttons, note]) => window.held(buttons, note), [buttons, note]);
    // The sweep starts; a clip dropped while it runs does not free the import either.
    assert.deepEqual(await page.evaluate(() => {
      document.getElementById('rd-run').click();
      window.drop('dropped.y4m');
      return window.held(['import', 'restore'], 'import-held');
    }), {
      disabled: [true, true], note: 'Import and “Carried sequences again” wait until the sweep of basket has ended.',
    });
    // Import can be clicked once the sweep has ended; while the import runs the sweep waits,
    // and a file dropped meanwhile is the next import's, not this one's.
    await page.setInputFiles('#video-file', CLIP);
    await page.click('#import', { timeout: 60000, trial: true });
    assert.deepEqual(await page.evaluate(() => {
      document.getElementById('import').click();
      window.drop('next.y4m');
      return window.held(['rd-run'], 'rd-held');
    }), {
      disabled: [true], note: 'The sweep waits until the import of pan.y4m has ended.',
    });
    await page.waitForFunction(() => /^Imported/.test(document.getElementById('import-status').textContent), null, { timeout: 60000 });
    assert.match(await page.textContent('#import-status'), /^Imported pan\.y4m as sequence 3 /);
    assert.equal(await optionText(page, '3'), '3: pan.y4m (your video)');
    // The end of the import is read out, as the end of a run is.
    assert.equal(await page.textContent('#status'), await page.textContent('#import-status'));
    assert.deepEqual(await held(['rd-run', 'import', 'restore'], 'rd-held'), { disabled: [false, false, false], note: null });
    assert.equal(await page.isVisible('#import-held'), false);
    // Every run charted is basket's, coded before the clip took its slot.
    await page.click('#restore');
    const rows = await page.locator('#rd-table tbody tr').evaluateAll((trs) => trs.map((tr) => [...tr.children].map((td) => td.textContent)));
    const expected = await page.evaluate(() => document.getElementById('control-0')
      .labSweep({ sequence: 3, steps: [1, 64], loops: ['open', 'closed'], estimates: ['demo', 'runlevel'] }).runs
      .map((r) => [String(r.step), r.loop, r.estimate, (r.totalBits / 25).toFixed(1)]));
    assert.equal(rows.length, 256);
    assert.deepEqual([...rows.slice(0, 4), ...rows.slice(-4)].map((r) => r.slice(0, 4)), expected);
    assert.match(await page.textContent('#rd-caption'), /^Rate and distortion of basket,/);

    // A cancelled import frees the sweep as well.
    await page.setInputFiles('#video-file', CLIP);
    const waited = await page.evaluate(() => {
      document.getElementById('import').click();
      const during = window.held(['rd-run'], 'rd-held');
      document.getElementById('import-cancel').click();
      return during.disabled;
    });
    assert.deepEqual(waited, [true]);
    await page.waitForFunction(() => /^Cancelled/.test(document.getElementById('import-status').textContent), null, { timeout: 30000 });
    assert.deepEqual(await held(['rd-run'], 'rd-held'), { disabled: [false], note: null });
    assert.deepEqual(errors, []);
    await page.close();
  });
});
