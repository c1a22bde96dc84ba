// The keyboard focus on the demonstration page while a button's work runs: it never falls to
// the page body. The sweep's progress bar holds it while the sweep button is disabled, the
// import's Cancel while Import is; both give it back at the end. Run and Load stay enabled and
// keep it. The status line still reads out the start and the end of each.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { makeY4m } from './clips.mjs';
import { browserSession, openDemoPage, seriousViolations } from './site.mjs';

const session = browserSession();
const CLIP = { name: 'pan.y4m', mimeType: 'application/octet-stream', buffer: Buffer.from(makeY4m({ width: 200, height: 150, frames: 40 })) };
const IMPORT_ENDED = /^(Imported|Not imported|Cancelled)/;

// The demo, with a record of what the status line said, where the focus was and which of the
// busy buttons were disabled as it said it (`said`), and of every time the focus left an
// element for nowhere (`dropped`).
async function openDemo() {
  const { page, errors } = await openDemoPage(session, { bypassCSP: true });
  await page.evaluate(() => {
    const status = document.getElementById('status');
    const where = () => document.activeElement?.id || document.activeElement?.tagName || null;
    const disabled = () => ['rd-run', 'import', 'import-cancel', 'restore'].filter((id) => document.getElementById(id).disabled);
    window.said = [];
    window.dropped = [];
    new MutationObserver(() => window.said.push({ text: status.textContent, focus: where(), disabled: disabled() }))
      .observe(status, { childList: true, characterData: true, subtree: true });
    document.addEventListener('focusout', (event) => {
      if (event.relatedTarget === null) window.dropped.push(event.target.id || event.target.tagName);
    });
  });
  return { page, errors };
}

const record = (page) => page.evaluate(() => ({
  said: window.said, dropped: window.dropped, focus: document.activeElement.id || document.activeElement.tagName,
}));

describe('the keyboard focus while a button works', () => {
  test('a sweep started by keys: its progress bar holds the focus, then the sweep button has it again', async () => {
    const { page, errors } = await openDemo();
    await page.selectOption('#sequence', '3');
    await page.setInputFiles('#video-file', CLIP);
    await page.focus('#rd-run');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => /^Done: the sweep/.test(document.getElementById('status').textContent), null, { timeout: 30000 });
    // The sweep button is disabled, and so looks it, while the sweep runs; the imports wait.
    assert.deepEqual(await record(page), {
      said: [
        { text: 'Sweeping steps 1–64 on basket…', focus: 'rd-progress', disabled: ['rd-run', 'import', 'import-cancel', 'restore'] },
        { text: 'Done: the sweep of basket, 256 runs.', focus: 'rd-run', disabled: ['import-cancel'] },
      ],
      dropped: [],
      focus: 'rd-run',
    });
    assert.deepEqual(errors, []);
    await page.close();
  });

  // `keys` are pressed one after another from Import; `end` is what the status line says last,
  // and `after` where the focus is as it says it and from then on. With `audit`, axe-core looks
  // at the page while the import is under way.
  const STARTED = { text: 'Importing pan.y4m into slot 3…', focus: 'import-cancel', disabled: ['rd-run', 'import'] };
  const CANCELLED = 'Cancelled. Both views have the carried sequences again.';
  const IMPORTS = [
    { name: 'Enter on Import, then Enter on its Cancel', keys: ['Enter', 'Enter'], end: CANCELLED, after: 'import' },
    {
      name: 'Space on Import, and the import completes', keys: ['Space'], end: /^Imported pan\.y4m as sequence 3 /,
      after: 'import', audit: true,
    },
    {
      name: 'Enter on Import, then Tab on to "Carried sequences again" and Enter there', keys: ['Enter', 'Tab', 'Enter'],
      end: CANCELLED, after: 'restore',
    },
  ];
  for (const c of IMPORTS) {
    test(`an import by keys, ${c.name}: the focus is on Cancel meanwhile and never nowhere`, async () => {
      const { page, errors } = await openDemo();
      await page.setInputFiles('#video-file', CLIP);
      await page.selectOption('#import-slot', '3');
      // The controls begin the import only once the keys have been pressed, however fast the
      // machine: a cancel by keys then always finds the import under way.
      await page.evaluate(() => {
        window.gate = new Promise((resolve) => { window.openGate = resolve; });
        for (const b of [0, 1]) {
          const control = document.getElementById(`control-${b}`);
          const importVideo = control.importVideo.bind(control);
          control.importVideo = (clip, options) => window.gate.then(() => importVideo(clip, options));
        }
      });
      await page.focus('#import');
      for (const key of c.keys) await page.keyboard.press(key);
      if (c.audit) assert.deepEqual(await seriousViolations(page), []);
      await page.evaluate(() => window.openGate());
      await page.waitForFunction((ended) => new RegExp(ended).test(document.getElementById('import-status').textContent),
        IMPORT_ENDED.source, { timeout: 60000 });
      const { said, dropped, focus } = await record(page);
      assert.equal(said.length, 2, JSON.stringify(said));
      assert.deepEqual(said[0], STARTED);
      if (c.end instanceof RegExp) assert.match(said[1].text, c.end);
      else assert.equal(said[1].text, c.end);
      assert.equal(said[1].focus, c.after);
      assert.deepEqual({ dropped, focus }, { dropped: [], focus: c.after });
      assert.deepEqual(await page.evaluate(() => ['import', 'import-cancel'].map((id) => document.getElementById(id).disabled)),
        [false, true]);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  test('Run and Load, pressed by keys, are never disabled and keep the focus through their play', async () => {
    const { page, errors } = await openDemo();
    for (const [id, key, start, end] of [
      ['run', 'Enter', /^Running: /, /^Done: buffer 0 holds mode 9 /],
      ['load', 'Space', /^Loading claire into buffer 0…$/, /^Done: buffer 0 holds claire, played once\.$/],
    ]) {
      await page.evaluate(() => { window.said = []; });
      await page.focus(`#${id}`);
      await page.keyboard.press(key);
      await page.waitForFunction(() => /^Done: /.test(document.getElementById('status').textContent), null, { timeout: 30000 });
      const { said, dropped, focus } = await record(page);
      assert.deepEqual(said.map((s) => s.focus), [id, id], id);
      assert.match(said[0].text, start);
      assert.match(said[1].text, end);
      assert.deepEqual({ dropped, focus }, { dropped: [], focus: id });
    }
    assert.deepEqual(errors, []);
    await page.close();
  });
});
