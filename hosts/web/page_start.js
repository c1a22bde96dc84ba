// The demonstration page's start, kept apart from its main script (demo.bundle.js) so that it
// holds when that script never runs. While the page root has the "starting" class, the page's
// main part is not laid out: its first layout holds the main thread for tens of milliseconds,
// which the core's compile and the controls' first paints would wait for. The main script
// calls revealPage once its controls are ready (or could not be built); this file reveals the
// page after REVEAL_LATEST_MS at the latest, and at once, saying so, if the main script fails
// to load.
const REVEAL_LATEST_MS = 1000;
// Also what demo.js says when the core fails.
export const LOAD_FAILED_TEXT = 'The control could not be loaded.';

export function revealPage() {
  document.documentElement.classList.remove('starting');
}

setTimeout(revealPage, REVEAL_LATEST_MS);
// A script's failed load fires at its element, which window sees on the way down (capture).
// This file runs before the bundle's turn, so it is listening by then.
window.addEventListener(
  'error',
  (event) => {
    if (!(event.target instanceof HTMLScriptElement)) return;
    document.getElementById('status').textContent = LOAD_FAILED_TEXT;
    revealPage();
  },
  true,
);
