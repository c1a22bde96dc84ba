// Types of the <tarnel-control> element.

/** Detail of a `timeupdate` event: the frame just shown. */
export interface TarnelFrameDetail {
  /** Display buffer 0 or 1. */
  readonly buffer: number;
  /** Frame index 0 ... 24. */
  readonly frame: number;
}

/** Detail of a `tone` event. */
export interface TarnelToneDetail {
  readonly frequency: number;
  readonly duration: number;
}

/** What the control persists: the version entry and its extent in 0.01 mm. */
export interface TarnelState {
  readonly version: number;
  readonly extent: { readonly width: number; readonly height: number };
}

/** What a kovCommand text selects, read by the control's own grammar. */
export interface TarnelCommandReading {
  /** The target buffer the text sets (16 bits), or null when it reads none. */
  readonly buffer: number | null;
  /** The mode word as read. */
  readonly word: string;
  /** The mode 1 ... 9 the word names, 0 for none. */
  readonly mode: number;
  /** The mode's argument is "seq[S],Q" rather than "seq[S]". */
  readonly takesStep: boolean;
  /** The argument as read. */
  readonly argument: string;
  /** The sequence the text sets, or null. */
  readonly sequence: number | null;
  /** The quantizer step the text sets, or null. */
  readonly step: number | null;
  /** The argument matched its form: the text requests `mode`. */
  readonly requestsMode: boolean;
  /** The first word after the argument; nothing reads it. */
  readonly ignored: string;
}

export interface TarnelControlEventMap extends HTMLElementEventMap {
  /** A paint's replay starts. */
  play: Event;
  /** A frame was shown. */
  timeupdate: CustomEvent<TarnelFrameDetail>;
  /** A paint's replay has finished. */
  ended: Event;
  /** The control is ready (see `ready`). */
  load: Event;
  /** The WebAssembly core could not be loaded, or this element's control could not be built
   *  or painted (a RangeError when the module's memory is full); the other elements go on. */
  error: CustomEvent<unknown>;
  /** The control sounded a tone. */
  tone: CustomEvent<TarnelToneDetail>;
  /** An importVideo call read, decoded or searched one more frame. */
  progress: CustomEvent<TarnelImportProgress>;
}

export interface TarnelImportOptions {
  /** 2: in place of claire (352 x 288, 15 fps); 3: in place of basket (176 x 144, 30 fps,
   *  shown in its window). */
  slot: 2 | 3;
  /** Seconds into the clip where the 25 frames start; default 0. */
  start?: number;
  /** How the motion field is found: "full" (default, exact), or "three-step" or "diamond"
   *  (from the zero vector, far fewer candidates). */
  search?: 'full' | 'three-step' | 'diamond';
  /** Aborting cancels the import; the control keeps what it had. */
  signal?: AbortSignal;
}

export interface TarnelImportProgress {
  /** "reading" a .y4m (all 25 frames at once), "decoding" other video frame by frame, then
   *  "searching" frames 1 ... 24 of the field. */
  phase: 'reading' | 'decoding' | 'searching';
  done: number;
  total: number;
}

export interface TarnelImportResult {
  slot: 2 | 3;
  start: number;
  search: 'full' | 'three-step' | 'diamond';
  /** Sum of absolute differences over frames 1 ... 24 with (0, 0) everywhere, and with the
   *  searched field; the gain of the field over zero vectors in per cent. */
  sadWithZero: number;
  sadWithVectors: number;
  gainPercent: number;
  /** SAD computations the search made, and the candidate vectors it considered. */
  evaluations: number;
  candidates: number;
}

export class TarnelControl extends HTMLElement {
  /** Resolves once the control exists and its first paint (the title screen) is drawn; calls
   *  made before are carried out then, in order. Rejects when the control cannot be built (a
   *  RangeError when memory is full), or with an AbortError when the element leaves the page
   *  before; returning to the page later gives a new promise. */
  readonly ready: Promise<void>;
  /** The 25 frame labels ("" for none). */
  readonly frameLabels: readonly string[];
  /** Play positions of display buffers 0 and 1. */
  readonly playPositions: readonly [number, number];
  /** True while a paint is being replayed. */
  readonly playing: boolean;

  /** Shows the About box; resolves when it is closed. */
  AboutBox(): Promise<void>;
  /** Steps or plays a display buffer: how 0 all, 1 next, -1 previous, 100 last, -100 first. */
  dalPlay(buff: number, how: number): void;
  /** Copies sequence seq (1 synthetic, 2 claire, 3 basket) into buffer buff and plays it. */
  dalSetSeq(seq: number, buff: number): void;
  /** "buff[%d] %s %s %s"; the second word "test" plays buffer 0. */
  dalCommand(txt: string): void;
  /** "buffout[%d] %s %s", e.g. "buffout[1] quant seq[2],8"; runs on the next paint. Texts
   *  (here and in dalCommand) are read up to their first 65,536 characters; a RangeError is
   *  thrown, with nothing changed, when the module has no memory left for one. */
  kovCommand(txt: string): void;
  /** Requests mode `what` on sequence `seq` with step 10; runs on the next paint. */
  kovin(seq: number, what: number): void;
  /** Calls a method by dispatch identifier (-552, -560, -561, -562, -563, -564). */
  invoke(dispid: number, ...args: (number | string)[]): Promise<void> | undefined;

  /** What `txt` would select if sent by kovCommand; sends nothing. Throws before `ready`. */
  readCommand(txt: string): TarnelCommandReading;

  /** Sequence `options.slot` becomes 25 frames of `source` (a File, Blob or URL; a .y4m is read
   *  by the module's own reader, any other video decoded by the browser) at the slot's rate
   *  from `options.start`, each frame's luma scaled to cover the slot, with its motion field
   *  searched; every later mode and copy uses it until another import or `restore`. Rejects
   *  with a message naming the problem (too short, not video, malformed, absurd size, bad
   *  slot), or with the signal's reason when aborted; the control then keeps what it had. */
  importVideo(source: Blob | string | URL, options: TarnelImportOptions): Promise<TarnelImportResult>;
  /** The carried sequences again in both slots. Throws before `ready`. */
  restore(): void;

  saveState(): TarnelState;
  /** The extent is cut to 0 ... 16 times the canvas size (0.01 mm); the size follows it. */
  loadState(state: TarnelState): void;
  /** The Properties verb: opens the "General" property page; resolves when it is closed. */
  showProperties(): Promise<void>;

  addEventListener<K extends keyof TarnelControlEventMap>(
    type: K,
    listener: (this: TarnelControl, ev: TarnelControlEventMap[K]) => unknown,
    options?: boolean | AddEventListenerOptions,
  ): void;
  addEventListener(
    type: string,
    listener: EventListenerOrEventListenerObject,
    options?: boolean | AddEventListenerOptions,
  ): void;
  removeEventListener<K extends keyof TarnelControlEventMap>(
    type: K,
    listener: (this: TarnelControl, ev: TarnelControlEventMap[K]) => unknown,
    options?: boolean | EventListenerOptions,
  ): void;
  removeEventListener(
    type: string,
    listener: EventListenerOrEventListenerObject,
    options?: boolean | EventListenerOptions,
  ): void;
}

declare global {
  interface HTMLElementTagNameMap {
    'tarnel-control': TarnelControl;
  }
}
