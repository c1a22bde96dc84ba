// "Your own video": a file picker and a drop zone, the slot, start and search, a progress bar
// and a cancel button. A clip goes into both controls, so that both views code it; either
// fails or is cancelled, and both get the carried sequences back.
import { holdFocus } from './busy-focus.js';

const SLOT_SIZES = Object.freeze({ 2: '352×288, 15 fps', 3: '176×144, 30 fps' });

const $ = (id) => document.getElementById(id);

// `elements`: the controls; `imported(slot, name)` and `restored()` tell the page what the
// sequence list now holds; `busy(name)` is told the file name when an import starts and null
// once it has ended, either way; `log(element, text)` shows a call before it is made;
// `announce(text)` reads out the start and the end of an import (the panel's own line also
// shows its progress, too often to be read out). While an import runs, the keyboard focus is
// on its Cancel, not on the disabled Import (see busy-focus.js). Returns `hold(reason)`: while `reason` is a
// text, nothing here changes the sequences and the panel says why; `hold(null)` lets it go on.
export function wireImportPanel({ elements, imported, restored, busy, log, announce }) {
  const restore = () => {
    for (const element of elements) {
      log(element, 'restore()');
      element.restore();
    }
    restored();
  };

  let file = null;
  let running = null;  // the AbortController of the import under way
  let held = null;  // why the sequences must stay as they are, else null

  const say = (text) => { $('import-status').textContent = text; };
  const tell = (text) => {
    say(text);
    announce(text);
  };

  function showButtons() {
    $('import').disabled = !file || running !== null || held !== null;
    $('restore').disabled = held !== null;
    $('import-held').textContent = held ?? '';
    $('import-held').hidden = held === null;
  }

  function choose(chosen) {
    file = chosen ?? null;
    showButtons();
    say(file ? `Chosen: ${file.name} (${file.size} bytes).` : 'No file chosen.');
  }

  function showProgress(done) {
    $('import-progress').hidden = done === null;
    if (done !== null) $('import-progress').value = done;
  }

  async function start() {
    if (!file || running || held) return;
    // A file chosen while this one is imported waits for the next import.
    const clip = file;
    const slot = Number($('import-slot').value);
    const options = { slot, start: Number($('import-start').value) || 0, search: $('import-search').value };
    running = new AbortController();
    $('import-cancel').disabled = false;
    const releaseFocus = holdFocus($('import'), $('import-cancel'));
    showButtons();
    busy(clip.name);
    const fraction = elements.map(() => 0);
    const listeners = elements.map((element, i) => {
      const listener = (event) => {
        const { phase, done, total } = event.detail;
        // Reading or decoding is the first half of a control's import, the search the second.
        fraction[i] = (phase === 'searching' ? 0.5 : 0) + (0.5 * done) / Math.max(1, total);
        showProgress(fraction.reduce((a, b) => a + b, 0) / elements.length);
        say(`${phase[0].toUpperCase()}${phase.slice(1)} ${clip.name}: ${done} of ${total}…`);
      };
      element.addEventListener('progress', listener);
      return listener;
    });
    showProgress(0);
    tell(`Importing ${clip.name} into slot ${slot}…`);
    try {
      const signal = running.signal;
      const results = await Promise.all(elements.map((element) => {
        log(element, `importVideo(${JSON.stringify(clip.name)}, ${JSON.stringify(options)})`);
        return element.importVideo(clip, { ...options, signal });
      }));
      const r = results[0];
      imported(slot, clip.name);
      tell(`Imported ${clip.name} as sequence ${slot} from ${r.start} s with the ${r.search} search: ` +
        `the vectors cut the prediction error by ${r.gainPercent.toFixed(1)} % against zero vectors.`);
    } catch (error) {
      running.abort();
      restore();
      const why = error?.name === 'AbortError' ? 'Cancelled' : `Not imported: ${error?.message ?? error}`;
      tell(`${why}. Both views have the carried sequences again.`);
    } finally {
      elements.forEach((element, i) => element.removeEventListener('progress', listeners[i]));
      running = null;
      showProgress(null);
      showButtons();
      releaseFocus();
      $('import-cancel').disabled = true;
      busy(null);
    }
  }

  for (const slot of Object.keys(SLOT_SIZES)) {
    $('import-slot').querySelector(`option[value="${slot}"]`).textContent += ` (${SLOT_SIZES[slot]})`;
  }
  $('video-file').addEventListener('change', (event) => choose(event.target.files[0]));
  const zone = $('drop-zone');
  zone.addEventListener('dragover', (event) => {
    event.preventDefault();
    zone.classList.add('over');
  });
  zone.addEventListener('dragleave', () => zone.classList.remove('over'));
  zone.addEventListener('drop', (event) => {
    event.preventDefault();
    zone.classList.remove('over');
    choose(event.dataTransfer.files[0]);
  });
  $('import').addEventListener('click', start);
  $('import-cancel').addEventListener('click', () => running?.abort());
  $('restore').addEventListener('click', () => {
    if (held) return;
    // During an import this is its cancel: an import left running would take the slot after
    // the carried sequences came back. Its end restores them and says so.
    if (running) {
      running.abort();
      return;
    }
    restore();
    tell('Both views have the carried sequences again.');
  });
  choose(null);
  return (reason) => {
    held = reason;
    showButtons();
  };
}
