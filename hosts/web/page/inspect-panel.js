// The block inspector and the heat map over the views. With "Inspect blocks" on, a click on a
// view (or the arrow keys on it) picks a block of the frame it shows; the lab's report of that
// block fills the inspector's tables and its outline and vectors are drawn over the view. The
// heat map colours every block of the frame by its level bits, SAD or squared error.
import { showBlock } from './inspector.js';
import { blockArea, blockAt, clearOverlay, drawBlock, drawHeatmap, prepareOverlay } from './overlay.js';

const CANVAS_WIDTH = 352;
const CANVAS_HEIGHT = 288;
const HEAT_NAMES = Object.freeze({ bits: 'level bits', sad: 'SAD', error: 'squared error' });
const KEY_MOVES = Object.freeze({ ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] });

const $ = (id) => document.getElementById(id);

// The lab settings that reproduce what a view shows, or null when it shows no coded frames.
function labSettings(view) {
  const c = view.content;
  if (!c || c.step === null) return null;
  return { sequence: c.sequence, step: c.step };
}

export class Inspector {
  #views = [];
  #picked = null;  // { view, block: [col, row] }

  constructor() {
    $('inspect').addEventListener('input', () => this.#refreshAll());
    $('heat-of').addEventListener('input', () => this.#refreshAll());
  }

  get #inspecting() {
    return $('inspect').checked;
  }

  // Puts the overlay over the view's picture and listens to it.
  attach(view) {
    const overlay = view.node.querySelector('.overlay');
    prepareOverlay(overlay);
    overlay.setAttribute('aria-label', `Block inspector over view ${view.name}: click a block, or move with the arrow keys`);
    overlay.addEventListener('click', (event) => {
      const r = overlay.getBoundingClientRect();
      const x = ((event.clientX - r.left) * CANVAS_WIDTH) / r.width;
      const y = ((event.clientY - r.top) * CANVAS_HEIGHT) / r.height;
      const settings = labSettings(view);
      const block = settings && blockAt(settings.sequence, x, y);
      if (block) this.#pick(view, block);
    });
    overlay.addEventListener('keydown', (event) => {
      const move = KEY_MOVES[event.key];
      const settings = labSettings(view);
      if (!move || !settings) return;
      event.preventDefault();
      const area = blockArea(settings.sequence);
      const [col, row] = this.#picked?.view === view ? this.#picked.block : [0, 0];
      const next = [
        Math.max(0, Math.min(area.cols - 1, col + move[0])),
        Math.max(0, Math.min(area.rows - 1, row + move[1])),
      ];
      this.#pick(view, next);
    });
    this.#views.push(view);
    this.#refresh(view);
  }

  // A view showed another frame, or its buffer changed: redraw what lies over it.
  frameShown(view) {
    this.#refresh(view);
  }

  #pick(view, block) {
    this.#picked = { view, block };
    for (const v of this.#views) this.#refresh(v);
  }

  #refreshAll() {
    for (const view of this.#views) this.#refresh(view);
  }

  #refresh(view) {
    const overlay = view.node.querySelector('.overlay');
    const heatOf = $('heat-of').value;
    overlay.hidden = !this.#inspecting && heatOf === 'none';
    overlay.tabIndex = this.#inspecting ? 0 : -1;
    overlay.classList.toggle('picking', this.#inspecting);
    clearOverlay(overlay);
    const settings = labSettings(view);
    const frame = view.frame;
    const coded = settings && frame !== null && frame >= 1;
    if (coded && heatOf !== 'none') {
      const map = view.element.labHeatmap({ ...settings, frame, of: heatOf });
      const top = drawHeatmap(overlay, settings.sequence, map);
      $('heat-legend').hidden = false;
      $('heat-max').textContent = String(Math.round(top));
      $('heat-what').textContent = `${HEAT_NAMES[heatOf]} per block, frame ${frame} of view ${view.name}`;
    } else if (heatOf === 'none') {
      $('heat-legend').hidden = true;
    }
    if (!this.#inspecting || this.#picked?.view !== view) return;
    if (!coded) {
      $('inspector-body').textContent = settings
        ? 'Frame 0 is the intra frame: it has no blocks to inspect. Step to a later frame.'
        : 'This view shows no coded frames: run a mode with a step (5, 6, 8 or 9) to inspect its blocks.';
      return;
    }
    const block = view.element.labBlock({ ...settings, frame, block: this.#picked.block });
    if (!block) return;
    drawBlock(overlay, settings.sequence, block);
    showBlock($('inspector-body'), block);
    $('inspector-title').textContent = `Block inspector: view ${view.name}, buffer ${view.buffer}`;
  }
}

