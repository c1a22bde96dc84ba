// The WebAssembly core and one control inside it, through the module's plain C exports.
// Works in a browser and under Node (where the caller hands over the wasm bytes).
import { compiledCore } from './core_fetch.js';
import layout from './layout.js';
import createTarnelCore from './tarnel-core.js';
import * as lab from './lab.js';

// The display list's layout, written by the build from the module (display_list.h).
export const Op = Object.freeze(layout.ops);
export const CANVAS_WIDTH = layout.canvasWidth;
export const CANVAS_HEIGHT = layout.canvasHeight;
export const FRAME_COUNT = layout.frameCount;
export const IMAGE_BYTES = layout.imageBytes;
const W = layout.words;

// A text handed to the core is cut to its first MAX_TEXT_CHARS characters: the control reads
// words of at most 511 characters, and a bounded text keeps what one call costs far below the
// module's memory.
export const MAX_TEXT_CHARS = 65536;

// The most a persisted extent (0.01 mm) may be: 16 times the canvas at 96 dpi. Larger values
// are cut to it and negative ones to 0.
// The framework's unit is 0.01 mm; CSS pixels are 1/96 inch.
export const HUNDREDTHS_MM_PER_PX = 2540 / 96;
export const MAX_EXTENT_SCALE = 16;
const MAX_EXTENT = {
  width: Math.round(MAX_EXTENT_SCALE * CANVAS_WIDTH * HUNDREDTHS_MM_PER_PX),
  height: Math.round(MAX_EXTENT_SCALE * CANVAS_HEIGHT * HUNDREDTHS_MM_PER_PX),
};

// Memory that must be free before a control is built (its pictures and bitmap, about 19 MiB,
// and room for a mode's work) and before each paint. The core cannot report a failed
// allocation half-way: checked first, a shortage becomes a RangeError with nothing changed.
const CONTROL_RESERVE_BYTES = 32 << 20;
const PAINT_RESERVE_BYTES = 8 << 20;

let shared = null;

// The one module instance of the page: every control lives in it. `options` (e.g.
// { wasmBinary }) only matter on the first call.
export function loadCore(options = {}) {
  if (!shared && compiledCore && !options.wasmBinary) {
    shared = compiledCore.then((module) =>
      createTarnelCore({
        ...options,
        instantiateWasm(imports, receive) {
          WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
          return {};
        },
      }),
    );
  }
  shared ??= createTarnelCore(options);
  return shared;
}

// `bytes` of module memory; a RangeError, with nothing changed, when the module has none left.
function allocate(core, bytes) {
  const address = core._malloc(bytes);
  if (address === 0) {
    throw new RangeError(`tarnel: the WebAssembly module has no memory left for ${bytes} bytes`);
  }
  return address;
}

// Throws a RangeError unless `bytes` could be allocated now.
function ensureFree(core, bytes) {
  core._free(allocate(core, bytes));
}

// `text`, cut to MAX_TEXT_CHARS, as UTF-8 in module memory: { address, length }; free it.
function textInMemory(core, text) {
  const bytes = new TextEncoder().encode(text.slice(0, MAX_TEXT_CHARS));
  const address = allocate(core, bytes.length + 1);
  core.HEAPU8.set(bytes, address);
  return { address, length: bytes.length };
}

const clamp = (value, max) => Math.min(Math.max(value, 0), max);

// 8-bit text as the control holds it: one character per byte.
function latin1(heap, address, length) {
  let text = '';
  for (let i = 0; i < length; i++) text += String.fromCharCode(heap[address + i]);
  return text;
}

// Bits of the first word of tarnel_read_command's answer, and its word count.
const Reading = Object.freeze({ buffer: 1, sequence: 2, step: 4, requestsMode: 8, takesStep: 16 });
const READING_WORDS = 11;

// What `text` selects when sent by kovCommand, read by the control's own grammar: the fields
// it sets (null where the text does not reach one), the mode its word names (0 for none),
// whether it requests that mode, and the words as read. Sends nothing to any control.
export function readCommand(core, text) {
  const { address, length } = textInMemory(core, text);
  try {
    const at = core._tarnel_read_command(address, length) >> 2;
    const w = core.HEAP32.slice(at, at + READING_WORDS);
    const has = (bit) => (w[0] & bit) !== 0;
    const heap = core.HEAPU8;
    return {
      buffer: has(Reading.buffer) ? w[1] : null,
      word: latin1(heap, w[5], w[6]),
      mode: w[2],
      takesStep: has(Reading.takesStep),
      argument: latin1(heap, w[7], w[8]),
      sequence: has(Reading.sequence) ? w[3] : null,
      step: has(Reading.step) ? w[4] : null,
      requestsMode: has(Reading.requestsMode),
      ignored: latin1(heap, w[9], w[10]),
    };
  } finally {
    core._free(address);
  }
}

export class CoreControl {
  #core;
  #handle;
  // Slot -> the name of the clip imported into it (null: it came without one), until restore.
  #imported = new Map();

  // Throws a RangeError when the module has too little memory left for another control.
  constructor(core) {
    ensureFree(core, CONTROL_RESERVE_BYTES);
    this.#core = core;
    this.#handle = core._tarnel_create();
  }

  // Releases every picture and the bitmap of the control.
  destroy() {
    this.#core._tarnel_destroy(this.#handle);
    this.#handle = 0;
  }

  // `args` are already converted: numbers in -32768..32767 or strings. False when the module
  // knows no such method or argument count.
  invoke(dispid, args) {
    const core = this.#core;
    const texts = [];
    const words = allocate(core, Math.max(1, args.length) * 12);
    try {
      args.forEach((arg, i) => {
        const at = (words >> 2) + 3 * i;
        if (typeof arg === 'number') {
          core.HEAP32.set([0, arg, 0], at);
        } else {
          const { address, length } = textInMemory(core, arg);
          texts.push(address);
          core.HEAP32.set([1, address, length], at);
        }
      });
      return core._tarnel_invoke(this.#handle, dispid, args.length, words) !== 0;
    } finally {
      texts.forEach((address) => core._free(address));
      core._free(words);
    }
  }

  // What a kovCommand text would select; see readCommand above.
  readCommand(text) {
    return readCommand(this.#core, text);
  }

  takeRepaints() {
    return this.#core._tarnel_take_repaints(this.#handle);
  }

  takeAboutBoxes() {
    return this.#core._tarnel_take_about_boxes(this.#handle);
  }

  // [{ frequency, duration }] sounded since the last take.
  takeTones() {
    const core = this.#core;
    const countAt = allocate(core, 4);
    const words = core._tarnel_take_tones(this.#handle, countAt) >> 2;
    const count = core.HEAP32[countAt >> 2];
    core._free(countAt);
    const tones = [];
    for (let i = 0; i < count; i++) {
      tones.push({ frequency: core.HEAP32[words + 2 * i], duration: core.HEAP32[words + 2 * i + 1] });
    }
    return tones;
  }

  // Runs one paint and returns its display list. An image is the address of its B, G, R, 0
  // pixels in the heap, valid until this control's next paint; read it with imagePixels.
  // Throws a RangeError, without painting, when the module is short of memory.
  paint() {
    const core = this.#core;
    ensureFree(core, PAINT_RESERVE_BYTES);
    const list = core._tarnel_paint(this.#handle) >> 2;
    const heap32 = core.HEAP32;
    const heap8 = core.HEAPU8;
    const count = heap32[list];
    const commands = [];
    for (let i = 0; i < count; i++) {
      const e = list + 1 + i * layout.entryWords;
      const colour = heap32[e + W.colour];
      commands.push({
        op: heap32[e + W.op],
        time: heap32[e + W.time],
        colour: [(colour >> 16) & 255, (colour >> 8) & 255, colour & 255],
        rect: { left: heap32[e + W.left], top: heap32[e + W.top], right: heap32[e + W.right], bottom: heap32[e + W.bottom] },
        x: heap32[e + W.x],
        y: heap32[e + W.y],
        text: latin1(heap8, heap32[e + W.text], heap32[e + W.textLength]),
        image: heap32[e + W.image],
        buffer: heap32[e + W.buffer],
        frame: heap32[e + W.frame],
      });
    }
    return commands;
  }

  imagePixels(address) {
    return this.#core.HEAPU8.subarray(address, address + IMAGE_BYTES);
  }

  label(frame) {
    const heap8 = this.#core.HEAPU8;
    const address = this.#core._tarnel_label(this.#handle, frame);
    let end = address;
    while (heap8[end] !== 0) end++;
    return latin1(heap8, address, end - address);
  }

  labels() {
    return Array.from({ length: FRAME_COUNT }, (_, i) => this.label(i));
  }

  playPosition(buffer) {
    return this.#core._tarnel_play_position(this.#handle, buffer);
  }

  // A copy of picture `frame` of display buffer 0 or 1 (352 x 288 samples), or null.
  picture(buffer, frame) {
    const address = this.#core._tarnel_buffer(this.#handle, buffer, frame);
    if (address === 0) return null;
    const start = address >> 1;
    return this.#core.HEAP16.slice(start, start + CANVAS_WIDTH * CANVAS_HEIGHT);
  }

  // Sequence 2 or 3 becomes what `pending` (a CoreImport) holds, and the lab calls it `name`
  // (null for a clip without one); throws, with the control unchanged, when it does not fit.
  importSequence(pending, name = null) {
    if (!this.#handle) throw new DOMException('the control was released', 'InvalidStateError');
    pending.commit(this.#handle);
    this.#imported.set(pending.slot, name);
  }

  // The carried sequences again in both slots.
  restore() {
    this.#core._tarnel_restore(this.#handle);
    this.#imported.clear();
  }

  // Version and extent (0.01 mm) through the control's property exchange.
  saveState(width, height) {
    return this.#state(this.#core._tarnel_save_state(this.#handle, width, height));
  }

  // The extent is cut to 0 ... MAX_EXTENT_SCALE times the canvas.
  loadState(version, width, height) {
    const [w, h] = [clamp(width, MAX_EXTENT.width), clamp(height, MAX_EXTENT.height)];
    return this.#state(this.#core._tarnel_load_state(this.#handle, version, w, h));
  }

  // The coding lab over this control's sequences (lab.js).
  labFrames(options) {
    return lab.frames(this.#core, this.#handle, this.#imported, options);
  }

  labSweep(options) {
    return lab.sweep(this.#core, this.#handle, options);
  }

  labBlock(options) {
    return lab.block(this.#core, this.#handle, this.#imported, options);
  }

  labHeatmap(options) {
    return lab.heatmap(this.#core, this.#handle, this.#imported, options);
  }

  #state(address) {
    const words = this.#core.HEAP32.subarray(address >> 2, (address >> 2) + 3);
    return { version: words[0], extent: { width: words[1], height: words[2] } };
  }
}
