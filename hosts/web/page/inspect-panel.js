// The block inspector and the heat map over the views. With "Inspect blocks" on, a click on a
// view (or the arrow keys on it) picks a block of the frame it shows; the lab's report of that
// block fills the inspector's tables and its outline and vectors are drawn over the view. The
// heat map colours every block of the frame by its level bits, SAD or squared error.
import { showBlock } from './inspector.js';
import { blockArea, blockAt, clearOverlay, drawBlock, drawHeatmap, drawVectors, prepareOverlay } from './overlay.js';

const CANVAS_WIDTH = 352;
const CANVAS_HEIGHT = 288;
const HEAT_NAMES = Object.freeze({ bits: 'level bits', sad: 'SAD', error: 'squared error' });
const KEY_MOVES = Object.freeze({ ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] });

const $ = (id) => document.getElementById(id);

// Vectors do not depend on the step: any step gives the lab's report of the carried field.
const FIELD_STEP = 8;

// The lab settings that reproduce what a view shows, or null when it shows no coded frames or
// frames of a slot that has been filled again since (`refilled`).
function labSettings(view) {
  const c = view.content;
  if (!c || c.step === null || c.refilled) return null;
  return { sequence: c.sequence, step: c.step };
}

function notCodedText(view, settings) {
  if (settings) return 'Frame 0 is the intra frame: it has no blocks to inspect. Step to a later frame.';
  if (view.content?.refilled) {
    return `This view shows ${view.content.name} as sequence ${view.content.sequence} held it before another ` +
      'video took its place: run the mode again to inspect its blocks.';
  }
  return 'This view shows no coded frames: run a mode with a step (5, 6, 8 or 9) to inspect its blocks.';
}

export class Inspector {
  #views = [];
  #picked = null;  // { view, block: [col, row] }
  #fields = new Map();  // "sequence/frame" -> [{ block, vectors }] of that frame's blocks
  #heatTops = new Map();  // view -> { frame, top }: the scale of the heat map over it

  constructor() {
    $('inspect').addEventListener('input', () => this.#refreshAll());
    $('heat-of').addEventListener('input', () => this.#refreshAll());
    $('vectors').addEventListener('input', () => this.#refreshAll());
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

  // Every block's vectors of a frame, asked of the lab block by block once and kept.
  #field(view, sequence, frame) {
    const key = `${sequence}/${frame}`;
    if (!this.#fields.has(key)) {
      const area = blockArea(sequence);
      const field = [];
      for (let row = 0; row < area.rows; row++) {
        for (let col = 0; col < area.cols; col++) {
          const block = view.element.labBlock({ sequence, step: FIELD_STEP, frame, block: [col, row] });
          field.push({ block: [col, row], vectors: block.vectors });
        }
      }
      this.#fields.set(key, field);
    }
    return this.#fields.get(key);
  }

  // An import replaces a slot's frames and field.
  forgetFields() {
    this.#fields.clear();
  }

  #refreshAll() {
    for (const view of this.#views) this.#refresh(view);
  }

  // One line per view under a heat map: each map is coloured against its own largest value.
  #showHeatLegend(heatOf) {
    const lines = this.#views.filter((v) => this.#heatTops.has(v)).map((v) => {
      const { frame, top } = this.#heatTops.get(v);
      const line = document.createElement('p');
      line.className = 'heat-legend';
      const scale = document.createElement('span');
      scale.className = 'heat-scale';
      line.append(`${HEAT_NAMES[heatOf]} per block, frame ${frame} of view ${v.name}: 0 `, scale, ` ${Math.round(top)}`);
      return line;
    });
    $('heat-legend').replaceChildren(...lines);
    $('heat-legend').hidden = !lines.length;
  }

  #refresh(view) {
    const overlay = view.node.querySelector('.overlay');
    const heatOf = $('heat-of').value;
    const vectors = $('vectors').checked;
    $('vector-legend').hidden = !vectors;
    overlay.hidden = !this.#inspecting && heatOf === 'none' && !vectors;
    overlay.tabIndex = this.#inspecting ? 0 : -1;
    overlay.classList.toggle('picking', this.#inspecting);
    clearOverlay(overlay);
    const settings = labSettings(view);
    const frame = view.frame;
    const coded = settings && frame !== null && frame >= 1;
    if (coded && heatOf !== 'none') {
      const map = view.element.labHeatmap({ ...settings, frame, of: heatOf });
      this.#heatTops.set(view, { frame, top: drawHeatmap(overlay, settings.sequence, map) });
    } else {
      this.#heatTops.delete(view);
    }
    this.#showHeatLegend(heatOf);
    // The field of the frame shown, except while a paced play steps on (it would hold it up).
    const sequence = view.content?.refilled ? null : view.content?.sequence;
    if (vectors && [1, 2, 3].includes(sequence) && frame !== null && frame >= 1 && !view.transport.playing) {
      drawVectors(overlay, sequence, this.#field(view, sequence, frame));
    }
    if (!this.#inspecting || this.#picked?.view !== view) return;
    if (!coded) {
      $('inspector-body').textContent = notCodedText(view, settings);
      return;
    }
    // A block picked on a larger picture than the view now shows (claire's, then basket's).
    const area = blockArea(settings.sequence);
    const [col, row] = this.#picked.block;
    if (col >= area.cols || row >= area.rows) {
      $('inspector-body').textContent = `Block (${col}, ${row}) lies outside the ${area.cols} × ${area.rows} ` +
        'blocks of this sequence: click a block of the view, or move over its blocks with the arrow keys.';
      return;
    }
    const block = view.element.labBlock({ ...settings, frame, block: this.#picked.block });
    if (!block) return;
    drawBlock(overlay, settings.sequence, block);
    showBlock($('inspector-body'), block);
    $('inspector-title').textContent = `Block inspector: view ${view.name}, buffer ${view.buffer}`;
  }
}

