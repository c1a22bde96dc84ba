// The module's memory under attack, and elements that come and go: a full module turns every
// call into a RangeError and leaves the module intact; an element that cannot be built says
// so; texts are cut to a known length; a persisted extent is kept to a size a control takes.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { browserSession, loadNodeCore } from './site.mjs';

const session = browserSession();
const MAX_TEXT_CHARS = 65536;

// The demonstration page (whose controls have loaded the core), or with `bare` a page of the
// site with nothing but the element defined from its module files, the core not yet loaded.
// Only there does the page's import('./core.js') reach the controls' core: the demonstration
// page carries the element and its core in its own bundle.
async function openPage({ bare = false } = {}) {
  const page = await session.browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  if (bare) {
    await page.goto(new URL('no-such-page', session.site.url).href);
    await page.evaluate(() => import(new URL('define.js', location.href).href));
  } else {
    await page.goto(session.site.url);
  }
  await page.evaluate(() => customElements.whenDefined('tarnel-control'));
  await page.evaluate(() => {
    window.place = (id) => {
      const el = document.createElement('tarnel-control');
      el.id = id;
      document.body.append(el);
      return el;
    };
    // The outcome of a promise, or 'pending' after `ms`.
    window.settled = (promise, ms = 10000) =>
      Promise.race([
        promise.then(() => 'resolved', (e) => e.name),
        new Promise((resolve) => setTimeout(() => resolve('pending'), ms)),
      ]);
    window.ended = (el) => settled(new Promise((resolve) => el.addEventListener('ended', resolve, { once: true })));
    window.nextError = (el) => new Promise((resolve) => el.addEventListener('error', (e) => resolve(e.detail?.name), { once: true }));
    // Runs a mode on the control and answers with its labels.
    window.runMode = async (el) => {
      el.kovCommand('buffout[0] stream seq[1],8');
      el.dalPlay(0, 0);
      await ended(el);
      return el.frameLabels.join('|');
    };
  });
  return { page, errors };
}

describe('a full module', () => {
  test('every call throws a RangeError, a new element fails, and all is well once memory is back', async () => {
    const { page, errors } = await openPage({ bare: true });
    const result = await page.evaluate(async () => {
      const { loadCore } = await import('./core.js');
      const core = await loadCore();
      const controls = [place('a'), place('b')];
      for (const el of controls) await el.ready;
      const labels = await runMode(controls[0]);

      // Hold every block the module can still give, down to 64 KiB.
      const held = [];
      for (const size of [256 << 20, 16 << 20, 1 << 20, 64 << 10]) {
        for (let i = 0; i < 4096; i++) {
          const address = core._malloc(size);
          if (address === 0) break;
          held.push(address);
        }
      }
      const full = { calls: [], paints: [] };
      for (const el of controls) {
        for (const call of [() => el.kovCommand('x'.repeat(5e6)), () => el.dalCommand('y'.repeat(5e6)), () => el.readCommand('z'.repeat(5e6))]) {
          try {
            call();
            full.calls.push('no error');
          } catch (error) {
            full.calls.push(error.name);
          }
        }
        // The paint this call asks for cannot run: the element says so instead.
        const failed = nextError(el);
        el.dalSetSeq(1, 0);
        full.paints.push(await settled(failed));
      }
      const late = place('c');
      const lateError = nextError(late);
      full.ready = await settled(late.ready);
      full.error = await settled(lateError);

      for (const address of held) core._free(address);
      const after = [];
      for (const el of controls) after.push((await runMode(el)) === labels);
      const fresh = place('d');
      after.push(await settled(fresh.ready));
      after.push((await runMode(fresh)) === labels);
      return { held: held.length, full, after };
    });
    assert.ok(result.held > 0);
    assert.deepEqual(result.full.calls, Array(6).fill('RangeError'));
    assert.deepEqual(result.full.paints, ['resolved', 'resolved']);
    assert.equal(result.full.ready, 'RangeError');
    assert.equal(result.full.error, 'resolved');
    assert.deepEqual(result.after, [true, true, 'resolved', true]);
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe('elements that come and go', () => {
  test('one added and removed in the same task rejects ready with an AbortError, then works when back', async () => {
    const { page, errors } = await openPage({ bare: true });
    // The first element of the page leaves while the core is still loading; the second once
    // it is loaded.
    const result = await page.evaluate(async () => {
      const outcomes = [];
      for (let i = 0; i < 2; i++) {
        const el = document.createElement('tarnel-control');
        document.body.append(el);
        el.remove();
        const first = await settled(el.ready);
        document.body.append(el);
        const second = await settled(el.ready);
        outcomes.push([first, second, /bits/.test(await runMode(el))]);
      }
      return outcomes;
    });
    assert.deepEqual(result, [['AbortError', 'resolved', true], ['AbortError', 'resolved', true]]);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('a persisted extent is cut to 16 times the canvas, and below to nothing', async () => {
    const { page } = await openPage();
    const sizes = await page.evaluate(async () => {
      const el = place('a');
      await el.ready;
      const out = [];
      for (const [width, height] of [[1e9, 1e12], [-5, -1e9], [9313, 7620]]) {
        el.loadState({ version: 0x10000, extent: { width, height } });
        const box = el.getBoundingClientRect();
        out.push([Math.round(box.width), Math.round(box.height)]);
      }
      return out;
    });
    assert.deepEqual(sizes, [[16 * 352, 16 * 288], [0, 0], [352, 288]]);
    await page.close();
  });
});

describe('texts in the module', () => {
  test(`are read up to their first ${MAX_TEXT_CHARS} characters`, async () => {
    const { instance, readCommand, MAX_TEXT_CHARS: limit } = await loadNodeCore();
    assert.equal(limit, MAX_TEXT_CHARS);
    const head = 'buffout[1] stream ';
    const fits = readCommand(instance, head + ' '.repeat(MAX_TEXT_CHARS - head.length - 10) + 'seq[2],8');
    assert.equal(fits.sequence, 2);
    const cut = readCommand(instance, head + ' '.repeat(MAX_TEXT_CHARS) + 'seq[2],8');
    assert.equal(cut.buffer, 1);
    assert.equal(cut.sequence, null);
  });
});
