// <tarnel-control>: the demonstration control as a custom element. It binds the control's six
// automation methods (and invoke by dispatch identifier) to the WebAssembly core, paints on a
// 352 x 288 canvas by replaying each paint's display list with its recorded timing, and
// offers the shell's About box, property page and persistence.
import { CanvasSurface } from './canvas.js';
import {
  CANVAS_HEIGHT, CANVAS_WIDTH, CoreControl, FRAME_COUNT, HUNDREDTHS_MM_PER_PX, Op, loadCore,
} from './core.js';
import { closeDialogs, showAboutBox, showPropertyFrame } from './dialogs.js';
import { importVideo } from './import.js';
import { Replay } from './replay.js';
import table from './typeinfo.js';

const { typeInfo, aboutBox } = table;
const methodsByName = new Map(typeInfo.dispatch.methods.map((m) => [m.name, m]));
const methodsByDispid = new Map(typeInfo.dispatch.methods.map((m) => [m.dispid, m]));

// The canvas keeps the control's 352 x 288 pixels: on a screen of two or more device pixels
// to the pixel each stays a sharp square rather than being smoothed into its neighbours;
// below that, where a square would be one or two device pixels wide by turns, it is smoothed
// (a page's ::part(canvas) rule may choose otherwise).
const STYLE = `
:host { display: inline-block; position: relative; }
:host([hidden]) { display: none; }
canvas { display: block; }
@media (min-resolution: 2dppx) { canvas { image-rendering: pixelated; } }
dialog { font: 13px sans-serif; padding: 0; border: 1px solid #666; min-width: 22em; }
.caption { font: bold 13px sans-serif; margin: 0; padding: 4px 8px; color: #fff;
           background: rgb(0, 41, 153); }
.about-body { display: flex; gap: 12px; padding: 12px; }
.about-body p { margin: 0 0 6px; }
.page { width: 375px; max-width: calc(100vw - 40px); min-height: 100px; border: 1px solid #999;
        margin: 0 8px; box-sizing: border-box; padding: 4px 8px; }
.page dl { display: grid; grid-template-columns: auto 1fr; gap: 2px 12px; margin: 4px 0; }
.page dd { margin: 0; }
.page p { margin: 4px 0; color: #444; }
.tab { display: inline-block; margin: 8px 8px 0; padding: 2px 10px; border: 1px solid #999;
       border-bottom: none; }
.buttons { display: flex; justify-content: flex-end; gap: 6px; padding: 8px; }
.menu { position: absolute; z-index: 1; background: #fff; border: 1px solid #666;
        box-shadow: 2px 2px 4px rgba(0, 0, 0, 0.3); }
.menu button { display: block; border: none; background: none; padding: 4px 16px;
               font: 13px sans-serif; cursor: pointer; }
.menu button:hover, .menu button:focus { background: rgb(0, 41, 153); color: #fff; }
`;

// One constructed sheet for every element: unlike a <style> element it needs no
// 'unsafe-inline' style policy.
let shadowSheet = null;
function sheet() {
  if (!shadowSheet) {
    shadowSheet = new CSSStyleSheet();
    shadowSheet.replaceSync(STYLE);
  }
  return shadowSheet;
}

// Argument conversion as an automation host does it: a number becomes a 16-bit integer
// (truncated, then taken modulo 2^16 as two's complement); a text must be a string. Anything
// else throws before the control sees the call.
function convertArguments(method, args) {
  return method.args.map((arg, i) => {
    const value = args[i];
    if (arg.type === 'int16') {
      if (typeof value !== 'number' || !Number.isFinite(value)) {
        throw new TypeError(`${method.name}: argument '${arg.name}' must be a finite number`);
      }
      return (value << 16) >> 16;
    }
    if (typeof value !== 'string') {
      throw new TypeError(`${method.name}: argument '${arg.name}' must be a string`);
    }
    return value;
  });
}

function sound({ frequency, duration }) {
  const AudioContextClass = globalThis.AudioContext;
  if (!AudioContextClass) return;
  const audio = new AudioContextClass();
  const oscillator = audio.createOscillator();
  oscillator.frequency.value = frequency;
  oscillator.connect(audio.destination);
  oscillator.onended = () => audio.close();
  oscillator.start();
  oscillator.stop(audio.currentTime + duration / 1000);
}

export class TarnelControl extends HTMLElement {
  #control = null;
  #loading = false;
  #queue = [];
  #ready;
  #resolveReady;
  #rejectReady;
  #settled = false; // ready resolved or rejected
  #surface;
  #replay = null;
  #paintWanted = false;
  #paintTimer = 0;
  #menu = null;
  // Aborted when the element leaves the page, which ends its imports under way.
  #inPage = new AbortController();

  constructor() {
    super();
    const root = this.attachShadow({ mode: 'open' });
    const canvas = document.createElement('canvas');
    canvas.width = CANVAS_WIDTH;
    canvas.height = CANVAS_HEIGHT;
    canvas.setAttribute('part', 'canvas');
    root.adoptedStyleSheets = [sheet()];
    root.append(canvas);
    this.#surface = new CanvasSurface(canvas);
    this.#newReady();
    this.addEventListener('contextmenu', (event) => this.#openMenu(event));
  }

  // Resolves once the core is loaded, this element's control exists and its first paint (the
  // title screen) is drawn. Rejects when the control cannot be built (a RangeError when the
  // module's memory is full; an 'error' event says so too), or with an AbortError when the
  // element leaves the page first; a later return to the page makes a new one.
  get ready() {
    return this.#ready;
  }

  connectedCallback() {
    if (this.#control) return;
    // Back after leaving: a new ready, kept by a load still under way or by the one started here.
    if (this.#settled) this.#newReady();
    if (this.#loading) return;
    this.#loading = true;
    loadCore()
      .then((core) => {
        this.#loading = false;
        if (!this.isConnected) {
          this.#abortReady();
          return;
        }
        this.#control = new CoreControl(core);
        this.#takeTones();
        // A container paints a control as soon as it places it, before any call: the title
        // screen comes first, and ready waits until it is on the canvas.
        this.#paintWanted = true;
        this.#paint(() => {
          const queued = this.#queue;
          this.#queue = [];
          for (const call of queued) call();
          this.#settled = true;
          this.#resolveReady();
          this.dispatchEvent(new Event('load'));
        });
      })
      .catch((error) => {
        this.#loading = false;
        this.#fail(error);
      });
  }

  #newReady() {
    this.#settled = false;
    this.#ready = new Promise((resolve, reject) => {
      this.#resolveReady = resolve;
      this.#rejectReady = reject;
    });
    // A page that never awaits ready is not told of an unhandled rejection.
    this.#ready.catch(() => {});
  }

  // The control could not be built: ready rejects and an 'error' event says why.
  #fail(error) {
    if (this.#settled) return;
    this.#settled = true;
    this.#rejectReady(error);
    this.dispatchEvent(new CustomEvent('error', { detail: error }));
  }

  #abortReady() {
    if (this.#settled) return;
    this.#settled = true;
    this.#rejectReady(new DOMException('the element left the page before it was ready', 'AbortError'));
  }

  // ---- Your own video ---------------------------------------------------------------------

  // Sequence `options.slot` (2 or 3) becomes 25 frames of `source` (a File, Blob or URL) at the
  // slot's rate from `options.start` seconds, with its field searched by `options.search`
  // ("full", "three-step" or "diamond"), for every later call, until another import or
  // restore. `progress` events say how far it is; `options.signal` cancels, as the element's
  // leaving the page does. Rejects, with the control as it was, when the source cannot be
  // imported.
  async importVideo(source, options = {}) {
    if (!this.#control && !this.#loading && !this.isConnected) {
      throw new DOMException('the element is not in a document', 'InvalidStateError');
    }
    await this.ready;
    if (!this.#control) throw new DOMException('the control was released', 'InvalidStateError');
    const signal = options.signal ? AbortSignal.any([options.signal, this.#inPage.signal]) : this.#inPage.signal;
    return importVideo(await loadCore(), this.#control, source, { ...options, signal }, (detail) =>
      this.#emit(new CustomEvent('progress', { detail })));
  }

  // The carried sequences again in both slots.
  restore() {
    if (!this.#control) throw new DOMException('the control is not ready', 'InvalidStateError');
    this.#control.restore();
  }

  // Moving the element within the page keeps its control; removing it releases the control.
  disconnectedCallback() {
    queueMicrotask(() => {
      if (!this.isConnected) this.#release();
    });
  }

  // ---- The automation methods ----------------------------------------------------------

  AboutBox() {
    return new Promise((resolve) => this.#call('AboutBox', [], resolve));
  }

  dalPlay(buff, how) {
    this.#call('dalPlay', [buff, how]);
  }

  dalSetSeq(seq, buff) {
    this.#call('dalSetSeq', [seq, buff]);
  }

  dalCommand(txt) {
    this.#call('dalCommand', [txt]);
  }

  kovCommand(txt) {
    this.#call('kovCommand', [txt]);
  }

  kovin(seq, what) {
    this.#call('kovin', [seq, what]);
  }

  // Calls a method by its dispatch identifier; AboutBox (-552) returns its promise.
  invoke(dispid, ...args) {
    const method = methodsByDispid.get(dispid);
    if (!method) throw new TypeError(`invoke: no method has dispatch identifier ${dispid}`);
    if (args.length !== method.args.length) {
      throw new TypeError(
        `invoke: ${method.name} takes ${method.args.length} argument(s), not ${args.length}`,
      );
    }
    if (method.name === 'AboutBox') return this.AboutBox();
    this.#call(method.name, args);
    return undefined;
  }

  // ---- Read-only state for a page around the control -------------------------------------

  // The 25 frame labels ("" for a frame without one).
  get frameLabels() {
    return Object.freeze(this.#control ? this.#control.labels() : Array(FRAME_COUNT).fill(''));
  }

  // The play positions of display buffers 0 and 1.
  get playPositions() {
    return Object.freeze(this.#control ? [0, 1].map((b) => this.#control.playPosition(b)) : [0, 0]);
  }

  // True while a paint is being replayed on the canvas.
  get playing() {
    return this.#replay !== null;
  }

  // What a kovCommand text would select, read by the control's own grammar; nothing is sent.
  // { buffer, word, mode, takesStep, argument, sequence, step, requestsMode, ignored }.
  readCommand(txt) {
    if (typeof txt !== 'string') throw new TypeError("readCommand: argument 'txt' must be a string");
    if (!this.#control) throw new DOMException('the control is not ready', 'InvalidStateError');
    return Object.freeze(this.#control.readCommand(txt));
  }

  // ---- The coding lab ----------------------------------------------------------------------

  // Quality beside the bits, over this control's sequences (carried or imported): see
  // tarnel-control.d.ts. Each throws before `ready`, and a RangeError for a setting that is
  // not one of its kind; null when a value selects nothing (a frame or block outside).
  labFrames(options) {
    return this.#lab().labFrames(options);
  }

  labSweep(options) {
    return this.#lab().labSweep(options);
  }

  labBlock(options) {
    return this.#lab().labBlock(options);
  }

  labHeatmap(options) {
    return this.#lab().labHeatmap(options);
  }

  #lab() {
    if (!this.#control) throw new DOMException('the control is not ready', 'InvalidStateError');
    return this.#control;
  }

  // ---- Shell: persistence, property page -------------------------------------------------

  // The two persisted values: the version (0x00010000) and the extent in 0.01 mm.
  saveState() {
    if (!this.#control) throw new DOMException('the control is not ready', 'InvalidStateError');
    const width = (this.clientWidth || CANVAS_WIDTH) * HUNDREDTHS_MM_PER_PX;
    const height = (this.clientHeight || CANVAS_HEIGHT) * HUNDREDTHS_MM_PER_PX;
    return this.#control.saveState(Math.round(width), Math.round(height));
  }

  // Takes a state made by saveState; the extent becomes the element's size.
  loadState(state) {
    const { version, extent } = state ?? {};
    const finite = (v) => typeof v === 'number' && Number.isFinite(v);
    if (!finite(version) || !finite(extent?.width) || !finite(extent?.height)) {
      throw new TypeError('loadState: state must be { version, extent: { width, height } }');
    }
    this.#whenReady(() => {
      const loaded = this.#control.loadState(version, extent.width, extent.height);
      this.style.width = `${Math.round(loaded.extent.width / HUNDREDTHS_MM_PER_PX)}px`;
      this.style.height = `${Math.round(loaded.extent.height / HUNDREDTHS_MM_PER_PX)}px`;
    });
  }

  // The Properties verb: the property frame with the control's one page.
  showProperties() {
    this.#closeMenu();
    const state = this.#control ? this.saveState() : null;
    const pixels = { width: this.clientWidth || CANVAS_WIDTH, height: this.clientHeight || CANVAS_HEIGHT };
    return showPropertyFrame(
      this.shadowRoot, typeInfo.controlClass.typeName, typeInfo.propertyPageCaption, state, pixels,
    );
  }

  // ---- Calls, paints and replays ---------------------------------------------------------

  // Converts the arguments now (a bad one throws and nothing happens), then calls the control
  // at once or, before it exists, as soon as it does, in call order.
  #call(name, args, resolveAboutBox) {
    const method = methodsByName.get(name);
    const values = convertArguments(method, args);
    this.#whenReady(() => {
      this.#control.invoke(method.dispid, values);
      if (this.#control.takeRepaints() > 0) this.#requestPaint();
      if (this.#control.takeAboutBoxes() > 0) {
        showAboutBox(this.shadowRoot, aboutBox).then(resolveAboutBox);
      }
    });
  }

  #whenReady(call) {
    if (this.#control) call();
    else this.#queue.push(call);
  }

  // Repaint requests coalesce into one paint; during a replay it waits for the replay's end.
  #requestPaint() {
    this.#paintWanted = true;
    if (!this.#replay && !this.#paintTimer) this.#paintTimer = setTimeout(() => this.#paint(), 0);
  }

  // `drawn` follows the end of this paint's replay, before any paint it held back.
  #paint(drawn) {
    this.#paintTimer = 0;
    if (!this.#control || !this.#paintWanted) return;
    this.#paintWanted = false;
    const control = this.#control;
    let commands;
    try {
      commands = control.paint();
    } catch (error) {
      // Out of memory: nothing was painted, and the element says so.
      if (!(error instanceof RangeError)) throw error;
      if (drawn) this.#fail(error);
      else this.dispatchEvent(new CustomEvent('error', { detail: error }));
      return;
    }
    const pixels = (address) => control.imagePixels(address);
    this.#replay = new Replay(
      commands,
      (step) => {
        if (!this.isConnected) return;
        for (const command of step) this.#surface.draw(command, pixels);
        for (const command of step) {
          if (command.op !== Op.copyImage) continue;
          const detail = { buffer: command.buffer, frame: command.frame };
          if (!this.#emit(new CustomEvent('timeupdate', { detail }))) return;
        }
      },
      () => {
        this.#replay = null;
        if (!this.#emit(new Event('ended'))) return;
        drawn?.();
        if (this.#paintWanted) this.#requestPaint();
      },
    );
    this.#emit(new Event('play'));
    this.#replay.start();
  }

  // A replay's or an import's events reach listeners only while the element is in the page.
  // One that a listener removed says nothing more, although its release (a microtask away, so
  // that a move keeps the control) has not yet stopped them. True while it is in the page.
  #emit(event) {
    if (this.isConnected) this.dispatchEvent(event);
    return this.isConnected;
  }

  #takeTones() {
    for (const tone of this.#control.takeTones()) {
      this.dispatchEvent(new CustomEvent('tone', { detail: tone }));
      sound(tone);
    }
  }

  #release() {
    this.#replay?.stop();
    this.#replay = null;
    clearTimeout(this.#paintTimer);
    this.#paintTimer = 0;
    this.#paintWanted = false;
    this.#closeMenu();
    closeDialogs(this.shadowRoot);
    this.#inPage.abort(new DOMException('the element left the page', 'AbortError'));
    this.#inPage = new AbortController();
    this.#control?.destroy();
    this.#control = null;
    this.#abortReady();
  }

  // ---- Context menu with the Properties verb ---------------------------------------------

  #openMenu(event) {
    // A right-click on an open dialog is the browser's: a menu put behind the modal dialog
    // could take no focus, and would show only once the dialog closed.
    if (event.composedPath().some((node) => node instanceof HTMLDialogElement)) return;
    event.preventDefault();
    this.#closeMenu();
    const menu = document.createElement('div');
    menu.className = 'menu';
    menu.setAttribute('role', 'menu');
    menu.setAttribute('part', 'menu');
    // Where the pointer is, in the element's own pixels: a transformed container scales the
    // element's box on screen, not the lengths inside it.
    const bounds = this.getBoundingClientRect();
    const scaleX = this.offsetWidth ? bounds.width / this.offsetWidth : 1;
    const scaleY = this.offsetHeight ? bounds.height / this.offsetHeight : 1;
    menu.style.left = `${(event.clientX - bounds.left) / scaleX - this.clientLeft}px`;
    menu.style.top = `${(event.clientY - bounds.top) / scaleY - this.clientTop}px`;
    const item = document.createElement('button');
    item.setAttribute('role', 'menuitem');
    item.textContent = 'Properties...';
    item.addEventListener('click', () => this.showProperties());
    menu.append(item);
    menu.addEventListener('keydown', (e) => e.key === 'Escape' && this.#closeMenu());
    // A menu that focus leaves (Tab, another window) closes, as it does on a click elsewhere.
    menu.addEventListener('focusout', (e) => {
      if (!menu.contains(e.relatedTarget)) this.#closeMenu();
    });
    this.shadowRoot.append(menu);
    item.focus();
    const dismiss = (e) => {
      if (!e.composedPath().includes(menu)) this.#closeMenu();
    };
    document.addEventListener('pointerdown', dismiss, { capture: true });
    this.#menu = { menu, dismiss };
  }

  #closeMenu() {
    if (!this.#menu) return;
    const { menu, dismiss } = this.#menu;
    // Cleared first: removing the focused item may report its focus leaving.
    this.#menu = null;
    document.removeEventListener('pointerdown', dismiss, { capture: true });
    menu.remove();
  }
}
