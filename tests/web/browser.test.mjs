// The element in a real browser: Debian's chromium, the site served on 127.0.0.1 with its
// strict script policy. Each test places its own controls on the demonstration page.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { browserSession } from './site.mjs';

const session = browserSession();

// A fresh page with the site's page loaded; securitypolicyviolation events are collected.
// With `clock`, the page's timers and performance.now() run on a test clock.
async function openPage({ clock = false } = {}) {
  const page = await session.browser.newPage();
  if (clock) await page.clock.install();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.addInitScript(() => {
    window.violations = [];
    document.addEventListener('securitypolicyviolation', (e) => window.violations.push(e.violatedDirective));
  });
  const response = await page.goto(session.site.url);
  await page.evaluate(() => customElements.whenDefined('tarnel-control'));
  // Helpers inside the page: new controls, waiting for replays, reading canvas pixels.
  await page.evaluate(() => {
    window.place = (id) => {
      const el = document.createElement('tarnel-control');
      el.id = id;
      el.log = [];
      for (const type of ['play', 'timeupdate', 'ended']) {
        el.addEventListener(type, (e) => el.log.push({ type, at: performance.now(), detail: e.detail ?? null }));
      }
      document.body.append(el);
      return el;
    };
    window.ended = (el) => new Promise((resolve) => el.addEventListener('ended', resolve, { once: true }));
    window.pixel = (el, x, y) =>
      Array.from(el.shadowRoot.querySelector('canvas').getContext('2d').getImageData(x, y, 1, 1).data.slice(0, 3));
    window.frames = (el) => el.log.filter((e) => e.type === 'timeupdate').map((e) => e.detail);
  });
  return { page, response, errors };
}

describe('<tarnel-control> in chromium', () => {
  test('the first paint shows the title screen', async () => {
    const { page } = await openPage();
    const result = await page.evaluate(async () => {
      const el = place('a');
      await ended(el);
      const root = el.shadowRoot;
      const canvas = root.querySelector('canvas');
      return {
        fill: pixel(el, 5, 5),
        corner: pixel(el, 351, 287),
        size: [canvas.width, canvas.height],
        part: canvas.getAttribute('part'),
        display: getComputedStyle(el).display,
        mode: root.mode,
        events: el.log.map((e) => e.type),
      };
    });
    assert.deepEqual(result.fill, [217, 205, 189]);
    assert.deepEqual(result.corner, [217, 205, 189]);
    assert.deepEqual(result.size, [352, 288]);
    assert.equal(result.part, 'canvas');
    assert.equal(result.display, 'inline-block');
    assert.equal(result.mode, 'open');
    assert.deepEqual(result.events, ['play', 'ended']);
    await page.close();
  });

  test('dalSetSeq(1, 0) right after ready plays the synthetic sequence and ends on frame 24', async () => {
    const { page } = await openPage();
    const result = await page.evaluate(async () => {
      const el = place('a');
      // The title screen is drawn before ready resolves, so it cannot cover what follows.
      await el.ready;
      el.dalSetSeq(1, 0);
      await ended(el);
      const probe = (points) => points.map(([x, y]) => pixel(el, x, y)[0]);
      return {
        frames: frames(el),
        inside: probe([[208, 104], [255, 104], [208, 151], [255, 151], [230, 128]]),
        outside: probe([[207, 104], [256, 104], [208, 103], [208, 152], [0, 0], [351, 287]]),
      };
    });
    assert.deepEqual(result.frames, Array.from({ length: 25 }, (_, frame) => ({ buffer: 0, frame })));
    assert.deepEqual(result.inside, [200, 200, 200, 200, 200]);
    assert.deepEqual(result.outside, [0, 0, 0, 0, 0, 0]);
    await page.close();
  });

  test('play-all frame times follow the buffer rate (40, 66, 33 ms)', async () => {
    // The page runs on a test clock, so the times are the element's own schedule, not the
    // machine's load: each frame is due (i + 1) * wait after the play starts.
    const { page } = await openPage({ clock: true });
    await page.evaluate(async () => {
      window.bubbled = 0;
      document.body.addEventListener('timeupdate', () => window.bubbled++);
      for (const seq of [1, 2, 3]) await ended(place(`rate${seq}`));
    });
    await page.clock.pauseAt(await page.evaluate(() => Date.now()) + 1000);
    const play = (seq) => page.evaluate((seq) => {
      const el = document.getElementById(`rate${seq}`);
      el.log.length = 0;
      el.dalSetSeq(seq, 0);
    }, seq);
    const times = (seq) => page.evaluate((seq) => {
      const log = document.getElementById(`rate${seq}`).log;
      const start = log.find((e) => e.type === 'play')?.at;
      return { frames: log.filter((e) => e.type === 'timeupdate').map((e) => e.at - start),
               ended: log.some((e) => e.type === 'ended'), bubbled: window.bubbled };
    }, seq);
    const due = (wait) => Array.from({ length: 25 }, (_, i) => (i + 1) * wait);

    for (const [seq, wait] of [[1, 40], [2, 66], [3, 33]]) {
      await play(seq);
      await page.clock.runFor(25 * wait + 1);
      const result = await times(seq);
      assert.deepEqual(result.frames, due(wait), `sequence ${seq}`);
      assert.ok(result.ended);
      assert.equal(result.bubbled, 0, 'events do not bubble');
    }

    // A timer 100 ms late shows the frames it missed at once and then keeps to the schedule:
    // lateness never adds up over the frames.
    await play(1);
    await page.clock.runFor(5 * 40 + 10);
    await page.clock.fastForward(100);
    await page.clock.runFor(25 * 40);
    const late = due(40);
    late[5] = late[6] = 310;
    assert.deepEqual((await times(1)).frames, late);
    await page.close();
  });

  test('dalPlay steps through the buffer, wrapping at both ends', async () => {
    const { page } = await openPage();
    const steps = await page.evaluate(async () => {
      const el = place('a');
      await el.ready;
      el.dalSetSeq(1, 0);
      await ended(el);
      const out = [];
      for (const how of [1, -1, -1, 1, 100, -100, 65636]) {
        el.log.length = 0;
        el.dalPlay(0, how);
        await ended(el);
        const [shown] = frames(el);
        const f = shown.frame;
        // The square's top-left corner in frame f, and the sample just left of it.
        out.push({ how, frame: f, count: frames(el).length, corner: pixel(el, 16 + 8 * f, 8 + 4 * f)[0],
                   left: pixel(el, 15 + 8 * f, 8 + 4 * f)[0], position: el.playPositions[0] });
      }
      return out;
    });
    const expected = [1, 0, 24, 0, 24, 0, 24];  // 65636 is 100 in 16 bits
    assert.deepEqual(steps.map((s) => s.frame), expected);
    assert.deepEqual(steps.map((s) => s.position), expected);
    for (const s of steps) {
      assert.equal(s.count, 1, `how ${s.how} shows one frame`);
      assert.equal(s.corner, 200, `how ${s.how}`);
      assert.equal(s.left, 0, `how ${s.how}`);
    }
    await page.close();
  });

  test('a stream mode shows its label on the label box colour', async () => {
    const { page } = await openPage();
    const result = await page.evaluate(async () => {
      const el = place('a');
      await ended(el);
      el.kovCommand('buffout[0] stream seq[2],8');
      el.dalPlay(0, 100);
      await ended(el);
      return { box: pixel(el, 2, 2), labels: el.frameLabels, frames: frames(el) };
    });
    assert.deepEqual(result.box, [251, 238, 206]);
    assert.equal(result.labels.length, 25);
    for (const label of result.labels) assert.match(label, /^\d+ bits$/);
    assert.deepEqual(result.frames, [{ buffer: 0, frame: 24 }]);
    await page.close();
  });

  test('a bad argument throws a TypeError naming method and argument, and changes nothing', async () => {
    const { page } = await openPage();
    const result = await page.evaluate(async () => {
      const el = place('a');
      await ended(el);
      el.log.length = 0;
      const attempts = [
        () => el.dalPlay('1', 0), () => el.dalSetSeq(1, 'x'), () => el.dalSetSeq(1),
        () => el.kovin(NaN, 9), () => el.kovCommand(5), () => el.dalCommand(null),
        () => el.invoke(-561, 1, {}), () => el.invoke(-561, 1), () => el.invoke(-1),
      ];
      const errors = attempts.map((attempt) => {
        try {
          attempt();
          return null;
        } catch (e) {
          return [e.name, e.message];
        }
      });
      await new Promise((r) => setTimeout(r, 100));
      const quiet = el.log.length;
      // Had dalSetSeq(1, 'x') set its sequence, this step would play the synthetic square.
      el.dalPlay(0, 100);
      await ended(el);
      return { errors, quiet, frames: frames(el), square: pixel(el, 208, 104) };
    });
    const expected = [
      ['dalPlay', 'buff'], ['dalSetSeq', 'buff'], ['dalSetSeq', 'buff'], ['kovin', 'seq'],
      ['kovCommand', 'txt'], ['dalCommand', 'txt'], ['dalSetSeq', 'buff'], ['invoke', 'dalSetSeq'],
      ['invoke', '-1'],
    ];
    result.errors.forEach((error, i) => {
      assert.ok(error, `attempt ${i} must throw`);
      assert.equal(error[0], 'TypeError');
      for (const word of expected[i]) assert.ok(error[1].includes(word), `${error[1]} names ${word}`);
    });
    assert.equal(result.quiet, 0, 'no paint followed the refused calls');
    assert.deepEqual(result.frames, [{ buffer: 0, frame: 24 }]);
    assert.deepEqual(result.square, [0, 0, 0]);
    await page.close();
  });

  test('invoke dispatches by dispatch identifier; calls before ready run in order', async () => {
    const { page } = await openPage();
    const result = await page.evaluate(async () => {
      const el = document.createElement('tarnel-control');
      el.log = [];
      el.addEventListener('play', () => el.log.push('play'));
      el.addEventListener('timeupdate', (e) => el.log.push(e.detail.frame));
      el.invoke(-564, 'buffout[1] mvstream seq[1]');
      el.invoke(-560, 1, 100);
      el.invoke(-560, 1, -1);
      const before = el.frameLabels.every((l) => l === '');
      document.body.append(el);
      await el.ready;
      await new Promise((resolve) => el.addEventListener('ended', resolve, { once: true }));
      return { before, log: el.log, labels: el.frameLabels };
    });
    assert.ok(result.before);
    // The title screen's paint, then one coalesced paint: the mode ran and the later step
    // (previous from 0) showed frame 24.
    assert.deepEqual(result.log, ['play', 'play', 24]);
    assert.match(result.labels[1], /bits/);
    await page.close();
  });

  test('the README\'s example page names its icon, so the browser asks for no missing one', async () => {
    const page = await session.browser.newPage();
    await page.goto(new URL('example.html', session.site.url).href);
    const icon = await page.evaluate(async () => {
      const link = document.querySelector('link[rel~=icon]');
      return link && { href: link.href, status: (await fetch(link.href)).status };
    });
    assert.ok(icon, 'without one the browser asks for /favicon.ico, which the site lacks');
    assert.equal(icon.status, 200, icon.href);
    await page.close();
  });

  test('on a screen of two device pixels to the pixel the canvas shows sharp pixels', async () => {
    const context = await session.browser.newContext({ deviceScaleFactor: 2 });
    const page = await context.newPage();
    // A page with nothing but the element.
    await page.goto(new URL('no-such-page', session.site.url).href);
    // The synthetic square's last frame: 200 from column 208 to 255, 0 around it.
    const at = await page.evaluate(async () => {
      await import(new URL('define.js', location.href).href);
      const el = document.createElement('tarnel-control');
      document.body.append(el);
      await el.ready;
      el.dalSetSeq(1, 0);
      await new Promise((resolve) => el.addEventListener('ended', resolve, { once: true }));
      const bounds = el.getBoundingClientRect();
      return { x: bounds.left, y: bounds.top };
    });
    const png = await page.screenshot({ clip: { x: at.x + 200, y: at.y + 120, width: 64, height: 2 } });
    const reds = await page.evaluate(async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const ctx = canvas.getContext('2d');
      ctx.drawImage(bitmap, 0, 0);
      const { data } = ctx.getImageData(0, 0, bitmap.width, bitmap.height);
      return { width: bitmap.width, row: Array.from(data.filter((_, i) => i % 4 === 0).slice(0, bitmap.width)) };
    }, png.toString('base64'));
    assert.equal(reds.width, 128);
    // Device columns 0 ... 15 are canvas columns 200 ... 207, 16 ... 111 the square's 96.
    const expected = Array.from({ length: 128 }, (_, x) => (x >= 16 && x < 112 ? 200 : 0));
    assert.deepEqual(reds.row, expected);
    await context.close();
  });

  test('two controls on one page are independent', async () => {
    const { page } = await openPage();
    const result = await page.evaluate(async () => {
      const a = place('a');
      const b = place('b');
      await Promise.all([ended(a), ended(b)]);
      a.dalSetSeq(1, 0);
      await ended(a);
      const afterA = { a: pixel(a, 0, 0), b: pixel(b, 0, 0) };
      b.dalSetSeq(3, 1);
      await ended(b);
      a.dalPlay(0, 100);
      await ended(a);
      return {
        afterA,
        a: pixel(a, 0, 0), b: pixel(b, 0, 0),
        positions: [a.playPositions, b.playPositions],
        frames: [frames(a).length, frames(b).length],
      };
    });
    assert.deepEqual(result.afterA, { a: [0, 0, 0], b: [217, 205, 189] });
    assert.deepEqual(result.a, [0, 0, 0]);
    assert.deepEqual(result.b, [251, 238, 206]);
    assert.deepEqual(result.positions, [[24, 0], [0, 0]]);
    assert.deepEqual(result.frames, [26, 25]);
    await page.close();
  });

  test('removing the element stops its replay', async () => {
    const { page } = await openPage();
    const shown = await page.evaluate(async () => {
      const el = place('a');
      await ended(el);
      el.log.length = 0;
      el.addEventListener('timeupdate', () => el.remove(), { once: true });
      el.dalSetSeq(1, 0);
      await new Promise((r) => setTimeout(r, 300));
      return el.log.map((e) => e.type);
    });
    assert.deepEqual(shown, ['play', 'timeupdate']);
    await page.close();
  });

  test('an element a listener removes says nothing more', async () => {
    const { page, errors } = await openPage();
    // [the call that paints (null: the title screen), the event whose listener removes it]
    const cases = [
      [null, 'play'], [null, 'ended'], [[0, 1], 'timeupdate'], [[0, 100], 'play'], [[0, 0], 'ended'],
    ];
    const outcomes = await page.evaluate(async (all) => {
      const out = [];
      for (const [play, type] of all) {
        const el = document.createElement('tarnel-control');
        const log = [];
        for (const t of ['play', 'timeupdate', 'ended', 'load']) el.addEventListener(t, () => log.push(t));
        document.body.append(el);
        if (play) {
          await el.ready;
          log.length = 0;
        }
        const removed = new Promise((resolve) => el.addEventListener(type, () => resolve(el.remove()), { once: true }));
        if (play) el.dalPlay(...play);
        await removed;
        const ready = await Promise.race([
          el.ready.then(() => 'resolved', (e) => e.name),
          new Promise((resolve) => setTimeout(() => resolve('pending'), 1000)),
        ]);
        await new Promise((resolve) => setTimeout(resolve, 200));
        out.push({ log, ready });
      }
      return out;
    }, cases);
    assert.deepEqual(outcomes, [
      { log: ['play'], ready: 'AbortError' },
      { log: ['play', 'ended'], ready: 'AbortError' },
      { log: ['play', 'timeupdate'], ready: 'resolved' },
      { log: ['play'], ready: 'resolved' },
      { log: ['play', ...Array(25).fill('timeupdate'), 'ended'], ready: 'resolved' },
    ]);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('the page works under the strict script policy', async () => {
    const { page, response, errors } = await openPage();
    assert.equal(response.headers()['content-security-policy'], "script-src 'self' 'wasm-unsafe-eval'");
    const wasm = await page.request.get(new URL('tarnel-core.wasm', session.site.url).href);
    assert.equal(wasm.headers()['content-type'], 'application/wasm');
    await page.evaluate(() => document.getElementById('control-0').ready);
    const ran = page.evaluate(() => new Promise((resolve) => {
      document.getElementById('control-0').addEventListener('ended', resolve, { once: true });
    }));
    await page.selectOption('#sequence', '1');
    await page.selectOption('#mode', '9');
    await page.click('#run');
    await ran;
    const command = await page.inputValue('#command');
    assert.equal(command, 'buffout[0] stream seq[1],8');
    assert.match(await page.textContent('#log'), /kovCommand\("buffout\[0\] stream seq\[1\],8"\)/);
    assert.equal(await page.isVisible('#chart-0'), true);
    assert.deepEqual(await page.evaluate(() => window.violations), []);
    // The policy is in force: an inline script is refused.
    await page.evaluate(() => {
      const script = document.createElement('script');
      script.textContent = 'window.inlineRan = true';
      document.body.append(script);
    });
    await page.waitForFunction(() => window.violations.length > 0);
    assert.equal(await page.evaluate(() => window.inlineRan), undefined);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('command text typed into the panel stays text', async () => {
    const { page } = await openPage();
    await page.evaluate(() => document.getElementById('control-0').ready);
    await page.fill('#command', 'buffout[0] <img src=x onerror=alert(1)> seq[1]');
    await page.click('#run');
    assert.equal(await page.locator('#log img').count(), 0);
    assert.match(await page.textContent('#log'), /<img src=x/);
    await page.close();
  });

  test('AboutBox opens a modal About box and resolves when OK closes it', async () => {
    const { page } = await openPage();
    await page.evaluate(async () => {
      const el = place('about');
      await el.ready;
      window.aboutClosed = false;
      el.AboutBox().then(() => { window.aboutClosed = true; });
    });
    const dialog = page.locator('#about dialog[part=about]');
    await dialog.waitFor();
    assert.equal(await dialog.evaluate((d) => d.open && d.matches(':modal')), true);
    assert.equal(await dialog.locator('h2').textContent(), 'About tarnel Control');
    assert.match(await dialog.textContent(), /tarnel Control, Version 1\.0/);
    assert.equal(await page.evaluate(() => window.aboutClosed), false);
    // A right-click on the box leaves it to the browser: no menu of the control opens behind
    // it, to show once the box closes.
    const box = await dialog.boundingBox();
    await page.mouse.click(box.x + 40, box.y + 40, { button: 'right' });
    assert.equal(await page.locator('#about [role=menu]').count(), 0);
    await dialog.getByRole('button', { name: 'OK' }).click();
    await page.waitForFunction(() => window.aboutClosed);
    assert.equal(await page.locator('#about dialog').count(), 0);
    assert.equal(await page.locator('#about [role=menu]').count(), 0);
    await page.close();
  });

  test('a control that is not rendered shows no dialog, and the page stays usable', async () => {
    const { page, errors } = await openPage();
    const warnings = [];
    page.on('console', (message) => message.type() === 'warning' && warnings.push(message.text()));
    const result = await page.evaluate(async () => {
      const outer = document.createElement('div');
      outer.style.display = 'none';
      document.body.append(outer);
      const inside = place('inside');
      outer.append(inside);
      const hidden = place('hidden');
      hidden.hidden = true;
      await Promise.all([inside.ready, hidden.ready]);
      const settled = (promise) => Promise.race([promise.then(() => 'resolved'),
        new Promise((resolve) => setTimeout(() => resolve('pending'), 1000))]);
      const out = [];
      for (const el of [inside, hidden]) {
        out.push([await settled(el.AboutBox()), await settled(el.showProperties()),
          el.shadowRoot.querySelectorAll('dialog').length]);
      }
      return out;
    });
    assert.deepEqual(result, [['resolved', 'resolved', 0], ['resolved', 'resolved', 0]]);
    assert.equal(warnings.filter((w) => /was not shown: the control is not rendered/.test(w)).length, 4);
    // Nothing holds the page inert: its own controls still take clicks.
    await page.click('#run', { timeout: 2000 });
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('the dialogs of an element that leaves the page close, and none is left when it returns', async () => {
    const { page, errors } = await openPage();
    const result = await page.evaluate(async () => {
      const el = place('leaving');
      await el.ready;
      const closed = [];
      el.AboutBox().then(() => closed.push('about'));
      el.showProperties().then(() => closed.push('properties'));
      await new Promise((resolve) => setTimeout(resolve, 100));
      const open = el.shadowRoot.querySelectorAll('dialog[open]').length;
      el.remove();
      await new Promise((resolve) => setTimeout(resolve, 100));
      document.body.append(el);
      await el.ready;
      return { open, closed: closed.sort(), left: el.shadowRoot.querySelectorAll('dialog').length };
    });
    assert.deepEqual(result, { open: 2, closed: ['about', 'properties'], left: 0 });
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('the Properties verb opens the General page with the version and the extent', async () => {
    const { page } = await openPage();
    // By the pointer, and by the keyboard on a control its page made focusable: the menu key
    // opens the menu inside the control with its item focused, and Enter takes it.
    await page.evaluate(() => Promise.all([place('props').ready, place('keys').ready]));
    const ways = {
      props: async () => {
        await page.click('#props', { button: 'right' });
        await page.locator('#props [role=menuitem]').click();
      },
      keys: async () => {
        await page.evaluate(() => {
          const el = document.getElementById('keys');
          el.tabIndex = 0;
          el.focus();
        });
        await page.keyboard.press('Shift+F10');
        const item = page.locator('#keys [role=menuitem]');
        assert.equal(await item.evaluate((node) => node.getRootNode().activeElement === node), true);
        const [menu, control] = await Promise.all([page.locator('#keys [role=menu]').boundingBox(),
          page.locator('#keys').boundingBox()]);
        assert.ok(menu.x >= control.x && menu.y >= control.y && menu.x < control.x + control.width &&
          menu.y < control.y + control.height, 'the menu opens inside the control');
        await page.keyboard.press('Enter');
      },
    };
    for (const [id, open] of Object.entries(ways)) {
      await open();
      const dialog = page.locator(`#${id} dialog[part=properties]`);
      await dialog.waitFor();
      assert.equal(await dialog.locator('[role=tab]').textContent(), 'General');
      const terms = await dialog.locator('[role=tabpanel] dt').allTextContents();
      const values = await dialog.locator('[role=tabpanel] dd').allTextContents();
      assert.deepEqual(terms, ['Version', 'Extent']);
      assert.deepEqual(values, ['1.0 (0x00010000)', '9313 × 7620 (0.01 mm), 352 × 288 pixels']);
      assert.equal(await dialog.locator('[role=tabpanel] input').count(), 0, 'nothing to edit');
      await dialog.getByRole('button', { name: 'OK' }).click();
      await dialog.waitFor({ state: 'detached' });
    }
    await page.close();
  });

  test('the context menu opens at the pointer in a scaled or scrolled container, and closes when focus leaves it', async () => {
    const { page, errors } = await openPage();
    // Each control in a container of its own, at the top of the page: plain, scaled by 1.5,
    // and scrolled 100 pixels down inside a box 150 pixels high.
    await page.evaluate(async () => {
      document.body.replaceChildren();
      const styles = [{}, { transform: 'scale(1.5)', transformOrigin: '0 0', height: '440px' },
        { overflow: 'auto', height: '150px', width: '400px' }];
      const controls = styles.map((style, i) => {
        const box = Object.assign(document.createElement('div'), { id: `box${i}` });
        Object.assign(box.style, style);
        document.body.append(box);
        const el = place(`menu${i}`);
        box.append(el);
        return el;
      });
      await Promise.all(controls.map((el) => el.ready));
      document.getElementById('box2').scrollTop = 100;
    });
    for (const i of [0, 1, 2]) {
      // 60, 50 pixels into the container, on screen.
      const { x, y } = await page.evaluate((k) => {
        const box = document.getElementById(`box${k}`);
        box.scrollIntoView({ block: 'nearest' });
        const bounds = box.getBoundingClientRect();
        return { x: bounds.left + 60, y: bounds.top + 50 };
      }, i);
      await page.mouse.click(x, y, { button: 'right' });
      const menu = page.locator(`#menu${i} [role=menu]`);
      const box = await menu.boundingBox();
      assert.ok(Math.abs(box.x - x) < 1 && Math.abs(box.y - y) < 1,
        `control ${i}: the menu is at ${box.x}, ${box.y}, the pointer at ${x}, ${y}`);
      await page.keyboard.press('Tab');
      assert.equal(await menu.count(), 0, `control ${i}: Tab leaves the menu and closes it`);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('saveState and loadState carry the version and the extent', async () => {
    const { page } = await openPage();
    const result = await page.evaluate(async () => {
      const el = place('a');
      await el.ready;
      const saved = el.saveState();
      el.loadState({ version: 0x10000, extent: { width: 10583, height: 5292 } });
      let refused = null;
      try {
        el.loadState({ version: 1 });
      } catch (e) {
        refused = e.name;
      }
      return { saved, width: el.style.width, height: el.style.height, again: el.saveState(), refused };
    });
    assert.deepEqual(result.saved, { version: 0x10000, extent: { width: 9313, height: 7620 } });
    assert.deepEqual([result.width, result.height], ['400px', '200px']);
    assert.deepEqual(result.again, { version: 0x10000, extent: { width: 10583, height: 5292 } });
    assert.equal(result.refused, 'TypeError');
    await page.close();
  });
});
