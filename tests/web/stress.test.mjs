// Stress of the web build: many controls created and destroyed in one module instance without
// growing its memory, and a page that keeps calling, and removing controls, during replays.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { browserSession, loadNodeCore } from './site.mjs';

describe('the WebAssembly module under load', () => {
  test('200 controls created, painted and destroyed leave the memory as it was', async () => {
    const core = await loadNodeCore();
    const cycle = () => {
      const control = new core.CoreControl(core.instance);
      control.invoke(-564, ['buffout[0] diff seq[2]']);
      control.invoke(-560, [0, 1]);
      control.paint();
      control.destroy();
    };
    for (let i = 0; i < 5; i++) cycle();  // let the allocator settle
    const memory = () => core.instance.HEAPU8.buffer.byteLength;
    const before = memory();
    for (let i = 0; i < 200; i++) cycle();
    // One leaked control alone would need 30 MB more.
    assert.equal(memory(), before);
  });
});

describe('the element under load in chromium', () => {
  const session = browserSession();

  test('calls and removals during replays raise no error and the survivor finishes', async () => {
    const page = await session.browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(session.site.url);
    await page.evaluate(() => customElements.whenDefined('tarnel-control'));
    const result = await page.evaluate(async () => {
      // A fixed sequence of pseudo-random choices, the same on every run.
      let seed = 12345;
      const next = (n) => {
        seed = (seed * 1103515245 + 12345) % 2147483648;
        return seed % n;
      };
      const words = ['diff', 'mv', 'diffmv', 'copymv', 'quantdiff', 'quant', 'mvstream', 'predstream', 'stream'];
      const controls = [];
      for (let i = 0; i < 3; i++) {
        const el = document.createElement('tarnel-control');
        document.body.append(el);
        controls.push(el);
      }
      await Promise.all(controls.map((el) => el.ready));
      let removals = 0;
      for (let call = 0; call < 300; call++) {
        const el = controls[next(controls.length)];
        switch (next(6)) {
          case 0: el.dalPlay(next(3), [0, 1, -1, 100, -100][next(5)]); break;
          case 1: el.dalSetSeq(next(4), next(2)); break;
          case 2: el.kovCommand(`buffout[${next(2)}] ${words[next(9)]} seq[${next(4)}],${next(40)}`); break;
          case 3: el.kovin(next(4), next(11)); break;
          case 4: el.dalCommand(next(2) ? 'buff[0] go test now' : 'buff[1] a b c'); break;
          case 5:
            // Out of the page in the middle of whatever it replays: moved at once, or gone long
            // enough to release its control and then placed again.
            el.remove();
            removals++;
            if (next(2)) await new Promise((r) => setTimeout(r, 20));
            document.body.append(el);
            break;
        }
        if (next(4) === 0) await new Promise((r) => setTimeout(r, next(30)));
      }
      // After the storm each control still answers a request with a complete replay.
      const survivor = controls[0];
      // What it still replays from the storm ends first, so the next end is this request's.
      while (survivor.playing) {
        await new Promise((resolve) => survivor.addEventListener('ended', resolve, { once: true }));
      }
      const finished = new Promise((resolve) => survivor.addEventListener('ended', resolve, { once: true }));
      survivor.kovCommand('buffout[1] mvstream seq[1]');
      survivor.dalPlay(1, 100);
      await finished;
      return { removals, label: survivor.frameLabels[24], position: survivor.playPositions[1] };
    });
    assert.ok(result.removals > 0);
    assert.equal(result.label, '3624 bits');
    assert.equal(result.position, 24);
    assert.deepEqual(errors, []);
    await page.close();
  });

  // One copy of the carried frames and of the work pictures serves every control of the module
  // and a control's display pictures exist once written, so one page holds 200 elements that
  // each run a mode (at 30 MB a control, the module's memory ran out near 50).
  test('200 elements on one page each run a mode without an error', async () => {
    const page = await session.browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(new URL('example.html', session.site.url).href);
    await page.evaluate(() => customElements.whenDefined('tarnel-control'));
    const result = await page.evaluate(async () => {
      const words = ['diff', 'mv', 'diffmv', 'copymv', 'quantdiff', 'quant', 'mvstream', 'predstream', 'stream'];
      const runMode = async (el, i) => {
        const ended = new Promise((resolve) => el.addEventListener('ended', resolve, { once: true }));
        el.kovCommand(`buffout[${i % 2}] ${words[i % 9]} seq[${1 + (i % 3)}],8`);
        el.dalPlay(i % 2, 100);
        await ended;
        return el.playPositions[i % 2];
      };
      const elements = [];
      for (let i = 0; i < 200; i++) {
        const el = document.createElement('tarnel-control');
        document.body.append(el);
        elements.push(el);
      }
      await Promise.all(elements.map((el) => el.ready));
      const positions = [];
      for (let i = 0; i < elements.length; i++) positions.push(await runMode(elements[i], i));

      const labels = elements.filter((el, i) => i % 9 === 8).map((el) => el.frameLabels[24]);
      return { positions, labels };
    });
    assert.deepEqual(result.positions, Array(200).fill(24));
    // Every stream run labelled its frames (22 of the 200 elements ran mode 9).
    assert.equal(result.labels.length, 22);
    for (const label of result.labels) assert.match(label, /^\d+ bits$/);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
