// The demonstration page in chromium, used as a reader would: through its form, buttons and
// keyboard, checking what it says against the control's own numbers and pixels.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { describe, test } from 'node:test';

import { browserSession, seriousViolations } from './site.mjs';

const session = browserSession();
const STRICT_POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";

// The page at `file` with its errors, console errors and policy violations collected. With
// `policy`, every response carries that Content-Security-Policy instead of the server's; with
// `clock`, the page's timers and performance.now() run on a test clock.
async function openPage(file = '', { policy = null, viewport = { width: 1280, height: 800 }, bypassCSP = false, clock = false } = {}) {
  const context = await session.browser.newContext({ viewport, bypassCSP, acceptDownloads: true });
  const page = await context.newPage();
  if (clock) await page.clock.install();
  // A test's page.close() closes its context and waits for that, so no close is still under way
  // when the browser closes after the last test.
  page.close = () => context.close();
  const errors = [];
  const warnings = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
    if (message.type() === 'warning') warnings.push(message.text());
  });
  if (policy) {
    await page.route('**/*', async (route) => {
      const response = await route.fetch();
      const headers = { ...response.headers(), 'content-security-policy': policy };
      await route.fulfill({ response, headers });
    });
  }
  await page.addInitScript(() => {
    window.violations = [];
    document.addEventListener('securitypolicyviolation', (e) => window.violations.push(e.violatedDirective));
  });
  await page.goto(new URL(file, session.site.url).href);
  return { page, errors, warnings };
}

async function openDemo(options) {
  const opened = await openPage('', options);
  await opened.page.evaluate(async () => {
    const controls = [0, 1].map((b) => document.getElementById(`control-${b}`));
    await Promise.all(controls.map((c) => c.ready));
    // The frames each control showed, a promise for the end of a control's next replay, and
    // the pixels of a control's canvas.
    window.seen = controls.map(() => []);
    controls.forEach((c, b) => c.addEventListener('timeupdate', (e) => window.seen[b].push(e.detail)));
    window.nextEnd = (b = 0) => new Promise((resolve) => controls[b].addEventListener('ended', resolve, { once: true }));
    window.pixel = (b, x, y) =>
      Array.from(controls[b].shadowRoot.querySelector('canvas').getContext('2d').getImageData(x, y, 1, 1).data.slice(0, 3));
  });
  // The title screens' replays.
  await opened.page.waitForFunction(() => [0, 1].every((b) => !document.getElementById(`control-${b}`).playing));
  return opened;
}

// Clicks (or presses a key on) what `act` names and waits for the replay it starts to end.
async function andWait(page, act, buffer = 0) {
  const ended = page.evaluate((b) => window.nextEnd(b), buffer);
  await act();
  await ended;
}

const text = (page, selector) => page.textContent(selector);

describe('the demonstration page', () => {
  test('the chart and the position line describe the buffer on screen, or the chart hides', async () => {
    const { page, errors } = await openDemo();
    await page.selectOption('#sequence', '1');
    await page.selectOption('#mode', '9');
    await andWait(page, () => page.click('#run'));
    const labels = await page.evaluate(() => document.getElementById('control-0').frameLabels);
    const bits = labels.map((l) => Number(/^(\d+) bits$/.exec(l)[1]));
    // Mode 9 on the synthetic square: the intra frame, then vectors only.
    assert.deepEqual(bits, [104544, ...Array(24).fill(3624)]);
    assert.equal(await page.isVisible('#chart-0'), true);
    assert.match(await text(page, '#view-0 .chart-caption'), /buffer 0, mode 9 \(stream\) on the synthetic square at step 8: 191520 bits in all, largest 104544 bits \(frame 0\)/);
    assert.equal(await text(page, '#position-0'), 'Buffer 0, frame 24: 3624 bits');
    // Bars on a 0…200k axis over a 106-pixel plot whose axis is at row 122: frame 0 is 55
    // pixels high, frame 24 two.
    const bar = await page.evaluate(() => {
      const ctx = document.getElementById('chart-0').getContext('2d');
      const drawn = (x, y) => ctx.getImageData(x, y, 1, 1).data[3] > 0;
      return [drawn(48, 67), drawn(48, 66), drawn(309, 120), drawn(309, 119)];
    });
    assert.deepEqual(bar, [true, false, true, false]);

    // Another mode into the other buffer: its frames carry no bits, so view B has no chart,
    // while view A's still describes buffer 0.
    await page.selectOption('#mode', '1');
    await page.selectOption('#target', '1');
    await andWait(page, () => page.click('#run'), 1);
    assert.equal(await page.isVisible('#view-1 .chart-figure'), false);
    assert.equal(await text(page, '#position-1'), 'Buffer 1, frame 24');
    assert.equal(await page.isVisible('#view-0 .chart-figure'), true);
    await andWait(page, () => page.click('[aria-label="Buffer 0 transport"] >> text=First'));
    assert.equal(await text(page, '#position-0'), 'Buffer 0, frame 0: 104544 bits');
    // A plain sequence loaded into buffer 0 replaces the pictures the bits described.
    await page.selectOption('#target', '0');
    await andWait(page, () => page.click('#load'));
    assert.equal(await page.isVisible('#view-0 .chart-figure'), false);
    assert.equal(await text(page, '#position-0'), 'Buffer 0, frame 24');
    assert.doesNotMatch(await text(page, '#status'), /bits/);
    // And a mode that is not a bits mode into the bits buffer hides it too.
    await page.selectOption('#mode', '7');
    await andWait(page, () => page.click('#run'));
    assert.equal(await page.isVisible('#view-0 .chart-figure'), true);
    await page.selectOption('#mode', '4');
    await andWait(page, () => page.click('#run'));
    assert.equal(await page.isVisible('#view-0 .chart-figure'), false);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('beside the command box the page says what the text selects, or why nothing', async () => {
    const { page } = await openDemo();
    const cases = [
      ['buffout[1] quant seq[3],8', true, 'Selects mode 6 (quant) on sequence 3 (basket) at step 8 into buffer 1.'],
      ['buffout[0] strem seq[2],8', false, '“strem” is not a mode word'],
      ['buffout[0] stream seq[2], 8', false, 'stream needs a step after the comma, as in seq[2],8: “8” after the blank is a separate word'],
      ['buffout[0] stream seq[2]', false, 'stream needs a step after the comma'],
      ['buffout[0] diff sq[2]', false, 'diff takes the argument seq[S], and “sq[2]” is not of that form'],
      ['stream seq[2],8', false, 'the text must begin with buffout[B]'],
      ['buffout[0]', false, 'a mode word must follow buffout[0]'],
      ['buffout[0] DIFF seq[7]', false, 'sequence 7 is not 1, 2 or 3'],
      ['buffout[4] mv seq[2]', false, 'buffer 4 is neither 0 nor 1'],
      ['buffout[0] quant seq[2],99999', true, 'at step -31073'],
    ];
    for (const [command, selects, expected] of cases) {
      await page.fill('#command', command);
      const reading = await text(page, '#reading');
      assert.ok(reading.includes(expected), `${command}: ${reading}`);
      assert.equal(await page.locator('#reading.nothing').count(), selects ? 0 : 1, command);
    }
    // The words come from the control's grammar: the page's reading equals the element's.
    assert.deepEqual(
      await page.evaluate(() => document.getElementById('control-0').readCommand('buffout[1] Quant seq[2],4 x')),
      { buffer: 1, word: 'Quant', mode: 6, takesStep: true, argument: 'seq[2],4', sequence: 2, step: 4,
        requestsMode: true, ignored: 'x' },
    );
    await page.close();
  });

  test('Run plays the buffer the command names; Enter runs; an edited text is never lost', async () => {
    const { page } = await openDemo();
    assert.equal(await page.inputValue('#target'), '0');
    await page.fill('#command', 'buffout[1] diff seq[1]');
    await andWait(page, () => page.press('#command', 'Enter'), 1);
    const frames = await page.evaluate(() => window.seen[1]);
    assert.equal(frames.length, 25);
    assert.ok(frames.every((f) => f.buffer === 1));
    // Frame 24 of the difference, shown as its low 8 bits: 128 where nothing changed, 200 + 128
    // where the square arrived, -200 + 128 where it left.
    const probe = await page.evaluate(() => [[5, 287], [230, 128], [252, 150], [202, 102]].map(([x, y]) => window.pixel(1, x, y)[0]));
    assert.deepEqual(probe, [128, 128, 328 & 255, -72 & 255]);
    assert.deepEqual(await page.locator('#log code').allTextContents(),
      ['control-1.kovCommand("buffout[1] diff seq[1]")', 'control-1.dalPlay(1, 0)']);

    // A selector change keeps the edited text and offers the selectors' one.
    await page.selectOption('#mode', '6');
    assert.equal(await page.inputValue('#command'), 'buffout[1] diff seq[1]');
    assert.equal(await page.isVisible('#stale'), true);
    assert.equal(await text(page, '#stale-text'), 'buffout[0] quant seq[2],8');
    await page.click('#reset-command');
    assert.equal(await page.inputValue('#command'), 'buffout[0] quant seq[2],8');
    assert.equal(await page.isVisible('#stale'), false);
    // Unedited, the text follows the selectors again.
    await page.selectOption('#sequence', '3');
    assert.equal(await page.inputValue('#command'), 'buffout[0] quant seq[3],8');
    // Enter in the step box runs too.
    await page.fill('#step', '12');
    await andWait(page, () => page.press('#step', 'Enter'));
    assert.match(await text(page, '#log'), /kovCommand\("buffout\[0\] quant seq\[3\],12"\)/);
    await page.close();
  });

  test('the step box says what it sends and what the coder does with it', async () => {
    const { page } = await openDemo();
    const calls = () => page.locator('#log li').count();
    const cases = [
      // [any 16-bit step, typed, sent in the text or null when the page refuses, words said]
      [false, '8', '8', 'Step 8: DCT coefficients smaller than 24 in magnitude become 0; the others are rebuilt in steps of 16.'],
      [false, '0', null, '0 is outside 1…64, the steps offered. Tick “Any 16-bit step” to send it.'],
      [false, '65', null, '65 is outside 1…64'],
      [false, '2.7', '2', '2.7 is not a whole number: the command carries 2.'],
      [false, '1e1', '10', '1e1 is sent as 10. Step 10: '],
      [false, '08', '8', '08 is sent as 8. Step 8: '],
      [true, '0', '0', 'Step 0: the quantizer leaves every coefficient as it is'],
      [true, '-5', '-5', 'no coder sends a negative step'],
      [true, '200', '200', 'Above 64 almost every coefficient'],
      [true, '99999', null, 'The control would keep the low 16 bits of 99999, step -31073'],
    ];
    for (const [any, typed, sent, words] of cases) {
      await page.setChecked('#any-step', any);
      await page.fill('#step', typed);
      const meaning = await text(page, '#step-meaning');
      assert.ok(meaning.includes(words), `${typed}: ${meaning}`);
      const before = await calls();
      if (sent === null) {
        await page.click('#run');
        assert.equal(await calls(), before, `${typed} is not sent`);
        assert.match(await text(page, '#status'), /^Not sent: /);
      } else {
        assert.equal(await page.inputValue('#command'), `buffout[0] stream seq[2],${sent}`);
        assert.equal(await page.getAttribute('#step', 'max'), any ? '32767' : '64');
      }
    }
    // The control still takes any 16-bit step: step 0 through the page codes nothing away.
    await page.setChecked('#any-step', true);
    await page.fill('#step', '0');
    await page.selectOption('#sequence', '1');
    await andWait(page, () => page.click('#run'));
    assert.match(await text(page, '#log'), /kovCommand\("buffout\[0\] stream seq\[1\],0"\)/);
    await page.close();
  });

  test('"Calls made" shows whole numbers from item 10 on, and its latest call without moving the page', async () => {
    const { page } = await openDemo();
    for (let i = 0; i < 12; i++) {
      await andWait(page, () => page.click('[aria-label="Buffer 0 transport"] >> text=Next'));
    }
    // The list lies below the fold: it scrolls itself to the last call, and the page, with the
    // transport the reader is clicking, stays put.
    const scrolled = await page.evaluate(() => {
      const log = document.getElementById('log');
      return { page: scrollY, below: log.getBoundingClientRect().top > innerHeight, end: log.scrollHeight - log.scrollTop - log.clientHeight };
    });
    assert.deepEqual(scrolled, { page: 0, below: true, end: 0 });
    const items = await page.evaluate(() => {
      const log = document.getElementById('log').getBoundingClientRect();
      return [...document.querySelectorAll('#log li .number')].map((n) => {
        const r = n.getBoundingClientRect();
        return { text: n.textContent, inside: r.left >= log.left && r.right <= log.right, whole: n.scrollWidth <= n.clientWidth + 1 };
      });
    });
    assert.equal(items.length, 12);
    assert.deepEqual(items.map((i) => i.text), Array.from({ length: 12 }, (_, k) => `${k + 1}.`));
    for (const item of items) assert.ok(item.inside && item.whole, `${item.text} is shown whole`);
    await page.close();
  });

  test('the status line announces only the start and the end of a run', async () => {
    const { page } = await openDemo();
    assert.equal(await page.getAttribute('#status', 'aria-live'), 'polite');
    assert.equal(await page.getAttribute('#position-0', 'aria-live'), null);
    await page.evaluate(() => {
      window.statusChanges = [];
      new MutationObserver(() => window.statusChanges.push(document.getElementById('status').textContent))
        .observe(document.getElementById('status'), { childList: true, characterData: true, subtree: true });
    });
    await page.selectOption('#sequence', '1');
    await andWait(page, () => page.click('#run'));
    const changes = await page.evaluate(() => window.statusChanges);
    assert.equal(changes.length, 2, changes.join(' | '));
    assert.match(changes[0], /^Running: Selects mode 9/);
    assert.match(changes[1], /^Done: buffer 0 holds mode 9 \(stream\) on the synthetic square at step 8; 191520 bits in all\.$/);
    assert.equal(await text(page, '#position-0'), 'Buffer 0, frame 24: 3624 bits');
    await page.close();
  });

  test('Properties, from its button or the right-click verb, shows the version and the extent', async () => {
    const { page } = await openDemo();
    const saved = await page.evaluate(() => document.getElementById('control-0').saveState());
    await page.focus('#properties');
    await page.keyboard.press('Enter');
    const dialog = page.locator('#control-0 dialog[part=properties]');
    await dialog.waitFor();
    const panel = await dialog.locator('[role=tabpanel]').textContent();
    assert.match(panel, /Version1\.0 \(0x00010000\)/);
    assert.ok(panel.includes(`Extent${saved.extent.width} × ${saved.extent.height} (0.01 mm), 352 × 288 pixels`), panel);
    await page.keyboard.press('Enter');  // OK has the focus
    await dialog.waitFor({ state: 'detached' });
    await page.click('#control-0', { button: 'right' });
    await page.locator('#control-0 [role=menuitem]').click();
    await dialog.waitFor();
    assert.match(await dialog.locator('[role=tabpanel]').textContent(), /Version1\.0/);
    await page.close();
  });

  test(`the page runs under exactly "${STRICT_POLICY}" with no console error`, async () => {
    const { page, errors } = await openDemo({ policy: STRICT_POLICY });
    // The element's own styles apply (a constructed sheet, not an inline <style>).
    const shadow = await page.evaluate(() => {
      const canvas = document.getElementById('control-0').shadowRoot.querySelector('canvas');
      return getComputedStyle(canvas).display;
    });
    assert.equal(shadow, 'block');
    await page.selectOption('#sequence', '1');
    await andWait(page, () => page.click('#run'));
    assert.equal(await page.isVisible('#chart-0'), true);
    assert.deepEqual(await page.evaluate(() => window.pixel(0, 230, 128)), [200, 200, 200]);
    await page.click('#about');
    await page.locator('#control-0 dialog[part=about] button').click();
    assert.deepEqual(await page.evaluate(() => window.violations), []);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('while the core loads only the header shows; the rest after a second at most, or once the core or the page script fails', async () => {
    const cases = [
      // A core three seconds away: hidden at DOMContentLoaded, the page shows itself before
      // the core arrives, still loading.
      { file: 'tarnel-core.wasm', route: async (route) => { await new Promise((resolve) => setTimeout(resolve, 3000)); await route.continue(); },
        status: 'Loading the control…', hiddenAtStart: true },
      // A core that fails may fail before DOMContentLoaded: then the page never hides.
      { file: 'tarnel-core.wasm', route: (route) => route.abort(), status: 'The control could not be loaded.', hiddenAtStart: null },
      // Without its main script nothing on the page runs but its start.
      { file: 'demo.bundle.js', route: (route) => route.abort(), status: 'The control could not be loaded.', hiddenAtStart: null },
    ];
    for (const { file, route, status, hiddenAtStart } of cases) {
      const context = await session.browser.newContext();
      const page = await context.newPage();
      await page.route(`**/${file}`, route);
      await page.addInitScript(() => document.addEventListener('DOMContentLoaded', () => {
        window.shownAtStart = document.querySelector('main').checkVisibility();
      }));
      await page.goto(session.site.url, { waitUntil: 'domcontentloaded' });
      await page.waitForFunction(() => document.querySelector('main').checkVisibility());
      if (hiddenAtStart !== null) assert.equal(await page.evaluate(() => window.shownAtStart), !hiddenAtStart, status);
      assert.equal(await page.evaluate(() => document.querySelector('header').checkVisibility()), true);
      await page.waitForFunction((s) => document.getElementById('status').textContent === s, status);
      await context.close();
    }
    // With scripts off the header says why nothing else shows.
    const context = await session.browser.newContext({ javaScriptEnabled: false });
    const page = await context.newPage();
    await page.goto(session.site.url);
    assert.match(await page.locator('header').innerText(), /This page needs JavaScript/);
    assert.equal(await page.locator('main').isVisible(), false);
    await context.close();
  });

  test('the embedding example of the README works on our server as written', async () => {
    const { page, errors } = await openPage('example.html', { policy: STRICT_POLICY });
    await page.waitForFunction(() => document.getElementById('labels').textContent !== '', null, { timeout: 20000 });
    const labels = (await text(page, '#labels')).split('\n');
    assert.equal(labels.length, 25);
    for (const label of labels) assert.match(label, /^\d+ bits$/);
    assert.deepEqual(await page.evaluate(() => window.violations), []);
    assert.deepEqual(errors, []);
    await page.close();
  });
});

// The sum of the samples of a canvas, and its samples at some points, in the page.
async function canvasSamples(page, selector) {
  return page.evaluate((sel) => {
    const [id, shadow] = sel.split(' >> ');
    const host = document.getElementById(id);
    const canvas = shadow ? host.shadowRoot.querySelector('canvas') : host;
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const reds = [];
    for (let i = 0; i < data.length; i += 4) reds.push(data[i]);
    return reds;
  }, selector);
}

describe('the views and their transports', () => {
  test('two views side by side, and |A − B| × 4 of what they show', async () => {
    const { page, errors, warnings } = await openDemo();
    await page.selectOption('#mode', '6');
    await page.fill('#step', '4');
    await andWait(page, () => page.click('#run'), 0);
    // The step follows the target view: choose the view first, then its step.
    await page.selectOption('#target', '1');
    await page.fill('#step', '32');
    await andWait(page, () => page.click('#run'), 1);
    const boxes = await page.evaluate(() => [0, 1].map((b) => document.getElementById(`control-${b}`).getBoundingClientRect().toJSON()));
    assert.ok(boxes[1].left >= boxes[0].right, 'view B stands beside view A');
    assert.equal(Math.round(boxes[0].top), Math.round(boxes[1].top));
    assert.match(await page.getAttribute('#control-1', 'aria-label'),
      /^View B: mode 6 \(quant\) on claire at step 32; Buffer 1, frame 24$/);
    assert.equal(await page.getAttribute('#control-0', 'role'), 'img');

    await page.check('#show-difference');
    await page.waitForFunction(() => !document.getElementById('difference-view').hidden);
    await page.evaluate(() => new Promise(requestAnimationFrame));
    // Each frame shown draws the difference again, reading both views back; that is no misuse of
    // their canvases (the browser warns of one read often but made for display).
    for (const how of ['Previous', 'Next', 'Previous', 'Next']) {
      await andWait(page, () => page.click(`[aria-label="Buffer 0 transport"] >> text=${how}`), 0);
      await page.evaluate(() => new Promise(requestAnimationFrame));
    }
    assert.deepEqual(warnings, []);
    const a = await canvasSamples(page, 'control-0 >> canvas');
    const b = await canvasSamples(page, 'control-1 >> canvas');
    const d = await canvasSamples(page, 'difference');
    const expected = a.map((v, i) => Math.min(255, 4 * Math.abs(v - b[i])));
    assert.deepEqual(d, expected);
    assert.ok(d.some((v) => v > 0), 'steps 4 and 32 decode frame 24 differently');
    // Frame 0 is the intra frame, the same at every step: the difference turns black.
    await andWait(page, () => page.click('[aria-label="Buffer 0 transport"] >> text=First'), 0);
    await andWait(page, () => page.click('[aria-label="Buffer 1 transport"] >> text=First'), 1);
    await page.evaluate(() => new Promise(requestAnimationFrame));
    assert.ok((await canvasSamples(page, 'difference')).every((v) => v === 0));
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('the frame slider, paced play at a speed, pause and loop, changed during a play too', async () => {
    const { page } = await openDemo();
    await page.selectOption('#sequence', '1');
    await andWait(page, () => page.click('#load'), 0);
    const transport = '[aria-label="Buffer 0 transport"]';
    // The slider goes to frame 12: the square's top-left corner is at (16 + 8·12, 8 + 4·12).
    await page.locator(`${transport} input[type=range]`).fill('12');
    await page.waitForFunction(() => document.getElementById('control-0').playPositions[0] === 12 &&
      !document.getElementById('control-0').playing);
    assert.deepEqual(await page.evaluate(() => [window.pixel(0, 112, 56)[0], window.pixel(0, 111, 56)[0]]), [200, 0]);
    assert.equal(await text(page, '#position-0'), 'Buffer 0, frame 12');

    // Half speed on a 25-frame-per-second buffer: a frame every 80 ms, one paint each.
    await page.selectOption(`${transport} .speed`, '0.5');
    await page.evaluate(() => {
      window.times = [];
      document.getElementById('control-0').addEventListener('timeupdate', () => window.times.push(performance.now()));
    });
    await page.click(`${transport} .play`);
    assert.equal(await text(page, `${transport} .play`), 'Pause');
    await page.waitForFunction(() => window.times.length >= 6);
    await page.click(`${transport} .play`);
    const times = await page.evaluate(() => window.times);
    const intervals = times.slice(1).map((t, i) => t - times[i]).sort((x, y) => x - y);
    assert.ok(intervals[Math.floor(intervals.length / 2)] >= 72, `median interval ${intervals} ms`);
    const paused = await page.evaluate(() => document.getElementById('control-0').playPositions[0]);
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => document.getElementById('control-0').playPositions[0]), paused);
    assert.equal(await text(page, `${transport} .play`), 'Play');

    // Without loop the play stops on frame 24; with it, it goes on from frame 0.
    await page.locator(`${transport} input[type=range]`).fill('22');
    await page.selectOption(`${transport} .speed`, '1');
    await page.click(`${transport} .play`);
    await page.waitForFunction(() => document.querySelector('[aria-label="Buffer 0 transport"] .play').textContent === 'Play');
    assert.equal(await page.evaluate(() => document.getElementById('control-0').playPositions[0]), 24);
    await page.check(`${transport} .loop`);
    await page.evaluate(() => { window.seen[0].length = 0; });
    await page.click(`${transport} .play`);
    await page.waitForFunction(() => window.seen[0].some((f) => f.frame === 2));
    const frames = (await page.evaluate(() => window.seen[0])).map((f) => f.frame);
    assert.deepEqual(frames.slice(0, 3), [0, 1, 2]);

    // Speed and loop changed during a play apply to it: a quarter speed is a frame every 160 ms
    // from the next frame on; without loop the play then stops on frame 24.
    await page.selectOption(`${transport} .speed`, '0.25');
    await page.evaluate(() => new Promise((resolve) => document.getElementById('control-0').addEventListener('timeupdate', resolve, { once: true })));
    await page.evaluate(() => { window.times.length = 0; });
    await page.waitForFunction(() => window.times.length >= 4);
    const slow = await page.evaluate(() => window.times.slice(0, 4));
    const slowIntervals = slow.slice(1).map((t, i) => t - slow[i]).sort((x, y) => x - y);
    assert.ok(slowIntervals[1] >= 140, `intervals after the change to ¼× ${slowIntervals} ms`);
    await page.selectOption(`${transport} .speed`, '1');
    await page.uncheck(`${transport} .loop`);
    await page.waitForFunction(() => document.querySelector('[aria-label="Buffer 0 transport"] .play').textContent === 'Play');
    assert.equal(await page.evaluate(() => document.getElementById('control-0').playPositions[0]), 24);
    await page.close();
  });

  test('after a play of the whole buffer the transport goes on from frame 24, the frame on screen', async () => {
    const { page } = await openDemo();
    await page.selectOption('#sequence', '1');
    const transport = '[aria-label="Buffer 0 transport"]';
    const shows = (frame) => page.waitForFunction((f) => document.getElementById('position-0').textContent === `Buffer 0, frame ${f}` &&
      !document.getElementById('control-0').playing, frame);
    // Each case starts from the square played whole: frame 24 on screen, the control's
    // position back at 0.
    const cases = [
      ['Previous', () => page.click(`${transport} >> text=Previous`), 23],
      ['Next', () => page.click(`${transport} >> text=Next`), 0],
      ['the slider at 0', () => page.locator(`${transport} input[type=range]`).fill('0'), 0],
    ];
    for (const [name, act, frame] of cases) {
      await andWait(page, () => page.click('#load'), 0);
      await act();
      await shows(frame);
      // The square's top-left corner is at (16 + 8·f, 8 + 4·f).
      assert.equal((await page.evaluate((f) => window.pixel(0, 16 + 8 * f, 8 + 4 * f), frame))[0], 200, name);
    }
    // Paced play from frame 24 starts again at frame 0.
    await andWait(page, () => page.click('#load'), 0);
    await page.evaluate(() => { window.seen[0].length = 0; });
    await page.click(`${transport} .play`);
    await page.waitForFunction(() => window.seen[0].length >= 2);
    await page.click(`${transport} .play`);
    assert.deepEqual((await page.evaluate(() => window.seen[0])).slice(0, 2).map((f) => f.frame), [0, 1]);
    await page.close();
  });

  test('each view is paced at the rate of the sequence it shows', async () => {
    const { page } = await openDemo();
    // View A holds claire (15 frames a second), view B basket (30): at a quarter speed a frame
    // every 267 ms and every 133 ms, both playing at once.
    await page.selectOption('#sequence', '2');
    await andWait(page, () => page.click('#load'), 0);
    await page.selectOption('#target', '1');
    await page.selectOption('#sequence', '3');
    await andWait(page, () => page.click('#load'), 1);
    for (const b of [0, 1]) {
      await andWait(page, () => page.click(`[aria-label="Buffer ${b} transport"] >> text=First`), b);
      await page.selectOption(`[aria-label="Buffer ${b} transport"] .speed`, '0.25');
      await page.check(`[aria-label="Buffer ${b} transport"] .loop`);
    }
    await page.evaluate(() => { window.seen = [[], []]; });
    await page.click('[aria-label="Buffer 0 transport"] .play');
    await page.click('[aria-label="Buffer 1 transport"] .play');
    await page.waitForFunction(() => window.seen[0].length >= 8, null, { timeout: 20000 });
    const counts = await page.evaluate(() => window.seen.map((frames) => frames.length));
    for (const b of [0, 1]) await page.click(`[aria-label="Buffer ${b} transport"] .play`);
    assert.ok(counts[1] >= 1.5 * counts[0], `view B showed ${counts[1]} frames while view A showed ${counts[0]}`);
    await page.close();
  });

  test('play both together starts both views at once, each at its own speed and loop', async () => {
    // On a test clock the frames are the page's own schedule, not the machine's load.
    const { page } = await openDemo({ clock: true });
    await page.selectOption('#sequence', '1');
    await andWait(page, () => page.click('#load'), 0);
    await page.selectOption('#target', '1');
    await andWait(page, () => page.click('#load'), 1);
    const transport = (b) => `[aria-label="Buffer ${b} transport"]`;
    // View A at 1× with loop: a frame every 40 ms, on past frame 24; view B at ½× without:
    // a frame every 80 ms, stopping on frame 24.
    await page.check(`${transport(0)} .loop`);
    await page.selectOption(`${transport(1)} .speed`, '0.5');
    await page.clock.pauseAt(await page.evaluate(() => Date.now()) + 1000);
    await page.evaluate(() => { window.seen = [[], []]; });
    const state = () => page.evaluate(() => ({
      frames: window.seen.map((frames) => frames.map((f) => f.frame)),
      plays: [0, 1].map((b) => document.querySelector(`[aria-label="Buffer ${b} transport"] .play`).textContent),
      both: [document.getElementById('play-both').textContent, document.getElementById('play-both').getAttribute('aria-pressed')],
    }));
    const upTo = (n) => Array.from({ length: n }, (_, i) => i % 25);
    await page.click('#play-both');
    await page.clock.runFor(1010);
    assert.deepEqual(await state(), {
      frames: [upTo(25), upTo(12)], plays: ['Pause', 'Pause'], both: ['Pause both', 'true'],
    });
    // View B has stopped on its last frame; view A plays on and the button still pauses it.
    await page.clock.runFor(1100);
    const later = await state();
    assert.deepEqual(later, {
      frames: [upTo(52), upTo(25)], plays: ['Pause', 'Play'], both: ['Pause both', 'true'],
    });
    await page.click('#play-both');
    await page.clock.runFor(500);
    assert.deepEqual(await state(), { ...later, plays: ['Play', 'Play'], both: ['Play both together', 'false'] });

    // Without loop in either view the pair ends by itself once both are on frame 24; a view's
    // own Pause during the pair pauses that view only.
    await page.uncheck(`${transport(0)} .loop`);
    await page.click('#play-both');
    await page.clock.runFor(2010);
    assert.deepEqual((await state()).both, ['Play both together', 'false']);
    assert.deepEqual(await page.evaluate(() => [0, 1].map((b) => document.getElementById(`control-${b}`).playPositions[b])), [24, 24]);
    await page.click('#play-both');
    await page.clock.runFor(200);
    await page.click(`${transport(1)} .play`);
    await page.clock.runFor(200);
    const paired = await state();
    assert.deepEqual([paired.plays, paired.both], [['Pause', 'Play'], ['Play both together', 'false']]);
    await page.click(`${transport(0)} .play`);
    await page.close();
  });

  test('a new step redraws the frame on screen, without a play-all or an announcement', async () => {
    const { page } = await openDemo();
    await page.selectOption('#mode', '6');
    await andWait(page, () => page.click('#run'), 0);
    await page.locator('[aria-label="Buffer 0 transport"] input[type=range]').fill('12');
    await page.waitForFunction(() => document.getElementById('position-0').textContent === 'Buffer 0, frame 12');
    const status = await text(page, '#status');
    const calls = await page.locator('#log li').count();
    await page.evaluate(() => { window.seen[0].length = 0; });
    await page.fill('#step', '32');
    await page.waitForFunction(() => window.seen[0].at(-1)?.frame === 12 && !document.getElementById('control-0').playing);
    const shown = await page.evaluate(() => window.seen[0].map((f) => f.frame));
    assert.deepEqual(shown, [11, 12]);
    assert.deepEqual((await page.locator('#log code').allTextContents()).slice(calls),
      ['control-0.kovCommand("buffout[0] quant seq[2],32")', 'control-0.dalPlay(0, -1)', 'control-0.dalPlay(0, 1)']);
    assert.equal(await text(page, '#status'), status);
    // The same frame at step 32, computed the usual way in view B, is the same picture.
    await page.selectOption('#target', '1');
    await andWait(page, () => page.click('#run'), 1);
    await page.locator('[aria-label="Buffer 1 transport"] input[type=range]').fill('12');
    await page.waitForFunction(() => document.getElementById('position-1').textContent === 'Buffer 1, frame 12');
    assert.deepEqual(await canvasSamples(page, 'control-0 >> canvas'), await canvasSamples(page, 'control-1 >> canvas'));
    await page.close();
  });

  test('zoom 2× and 4× are pixelated CSS scales; fit to width fills the row', async () => {
    const { page } = await openDemo({ viewport: { width: 1920, height: 1080 } });
    const size = () => page.evaluate(() => {
      const canvas = document.getElementById('control-0').shadowRoot.querySelector('canvas');
      const r = canvas.getBoundingClientRect();
      return { width: r.width, height: r.height, rendering: getComputedStyle(canvas).imageRendering,
               scroll: document.documentElement.scrollWidth <= window.innerWidth };
    });
    assert.deepEqual(await size(), { width: 352, height: 288, rendering: 'pixelated', scroll: true });
    await page.selectOption('#zoom', '2');
    assert.deepEqual(await size(), { width: 704, height: 576, rendering: 'pixelated', scroll: true });
    await page.selectOption('#zoom', '4');
    assert.equal((await size()).width, 1408);
    await page.selectOption('#zoom', 'fit');
    const fit = await size();
    assert.ok(fit.width > 704 && fit.scroll, `fit: ${JSON.stringify(fit)}`);
    assert.equal(Math.round(fit.height), Math.round((fit.width * 288) / 352));
    await page.close();
  });

  test('a view saves its picture as a PNG', async () => {
    const { page } = await openDemo();
    await page.selectOption('#sequence', '1');
    await andWait(page, () => page.click('#load'), 0);
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.click('[aria-label="Buffer 0 transport"] .save'),
    ]);
    assert.equal(download.suggestedFilename(), 'tarnel-buffer0-frame24.png');
    const bytes = fs.readFileSync(await download.path());
    assert.deepEqual([...bytes.subarray(1, 4)], [...Buffer.from('PNG')]);
    // The file holds the canvas's pixels: drawn back, it equals what the view shows.
    const same = await page.evaluate(async (base64) => {
      const image = new Image();
      image.src = `data:image/png;base64,${base64}`;
      await image.decode();
      const copy = document.createElement('canvas');
      copy.width = image.width;
      copy.height = image.height;
      copy.getContext('2d').drawImage(image, 0, 0);
      const shown = document.getElementById('control-0').shadowRoot.querySelector('canvas');
      const a = copy.getContext('2d').getImageData(0, 0, 352, 288).data;
      const b = shown.getContext('2d').getImageData(0, 0, 352, 288).data;
      return [image.width, image.height, a.every((v, i) => v === b[i])];
    }, bytes.toString('base64'));
    assert.deepEqual(same, [352, 288, true]);
    await page.close();
  });
});

describe('the page for every reader', () => {
  test('no horizontal scroll from 320 px up; the canvas and Run together on 1280 × 800', async () => {
    for (const viewport of [{ width: 320, height: 640 }, { width: 390, height: 844 }, { width: 1280, height: 800 }]) {
      const { page } = await openDemo({ viewport });
      const layout = await page.evaluate(() => {
        const inView = (el) => {
          const r = el.getBoundingClientRect();
          return r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight && r.right <= innerWidth;
        };
        return {
          scrollWidth: document.documentElement.scrollWidth,
          together: inView(document.getElementById('control-0')) && inView(document.getElementById('run')),
        };
      });
      assert.ok(layout.scrollWidth <= viewport.width, `${viewport.width} px: page is ${layout.scrollWidth} px wide`);
      if (viewport.width === 1280) assert.ok(layout.together, 'canvas and Run both on screen');
      await page.close();
    }
    // The legends of the overlays wrap within the views and leave the panel beside them.
    const { page } = await openDemo();
    await andWait(page, () => page.click('#run'));
    await page.selectOption('#heat-of', 'error');
    await page.check('#vectors');
    await page.waitForFunction(() => !document.getElementById('heat-legend').hidden);
    const beside = await page.evaluate(() => {
      const views = document.getElementById('views').getBoundingClientRect();
      const panel = document.querySelector('.panel').getBoundingClientRect();
      return { left: panel.left >= views.right, top: panel.top === views.top, run: document.getElementById('run').getBoundingClientRect().bottom <= innerHeight };
    });
    assert.deepEqual(beside, { left: true, top: true, run: true });
    await page.close();
  });

  test('every control is reached with the keyboard; a run and a step made by keys', async () => {
    const { page } = await openDemo();
    const reached = new Set();
    for (let i = 0; i < 120; i++) {
      await page.keyboard.press('Tab');
      reached.add(await page.evaluate(() => {
        const el = document.activeElement;
        const group = el.closest('[role=group]')?.getAttribute('aria-label');
        return el.id || `${group}: ${el.className || el.textContent}`;
      }));
    }
    for (const id of ['zoom', 'show-difference', 'play-both', 'vectors', 'inspect', 'heat-of', 'sequence', 'mode',
      'step', 'target', 'any-step', 'command', 'run', 'load', 'about', 'properties', 'rd-run', 'video-file',
      'import-slot', 'import-start', 'import-search', 'restore']) {
      assert.ok(reached.has(id), `${id} is reached`);
    }
    for (const b of [0, 1]) {
      for (const name of ['First', 'Previous', 'play', 'Next', 'Last', 'frame', 'speed', 'loop', 'save']) {
        assert.ok(reached.has(`Buffer ${b} transport: ${name}`), `buffer ${b} ${name} is reached`);
      }
    }
    await page.focus('#command');
    await andWait(page, () => page.keyboard.press('Enter'), 0);
    assert.match(await text(page, '#position-0'), /^Buffer 0, frame 24: \d+ bits$/);
    // Next goes on from frame 24, on screen after the play-all: to frame 0.
    await page.focus('[aria-label="Buffer 0 transport"] >> text=Next');
    await andWait(page, () => page.keyboard.press('Space'), 0);
    assert.match(await text(page, '#position-0'), /^Buffer 0, frame 0: \d+ bits$/);
    await page.close();
  });

  test('axe-core finds no serious or critical violation', async () => {
    const { page } = await openDemo({ bypassCSP: true });
    await andWait(page, () => page.click('#run'), 0);
    await page.check('#show-difference');
    // The inspector's tables, the heat map and its legend, the rate-distortion chart.
    await page.check('#inspect');
    await page.click('#view-0 .overlay', { position: { x: 100, y: 100 } });
    await page.selectOption('#heat-of', 'bits');
    await page.click('#rd-run');
    await page.waitForFunction(() => !document.getElementById('rd-run').disabled, null, { timeout: 20000 });
    await page.fill('#command', 'buffout[0] strem seq[2],8');
    assert.deepEqual(await seriousViolations(page), []);
    await page.close();
  });
});
