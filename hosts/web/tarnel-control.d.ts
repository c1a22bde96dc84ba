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

/** A sequence: 1 synthetic, 2 claire, 3 basket (or what was imported into 2 or 3). */
export type TarnelLabSequence = 1 | 2 | 3 | 'synthetic' | 'claire' | 'basket';
/** open: the error is formed against the previous source frame and added to the previous
 *  decoded frame, as the control does (reconstruction errors accumulate); closed: against the
 *  previous decoded frame (they do not). */
export type TarnelLabLoop = 'open' | 'closed';
/** demo: the control's estimate (vector bits + Huffman bits of the frame's level picture);
 *  runlevel: (run, level, last) events of each 8x8 block in zig-zag order under a Huffman code
 *  of the frame's events, plus one coded-block flag bit per block. */
export type TarnelLabEstimate = 'demo' | 'runlevel';
/** carried: the sequence's own field (the carried one, or what an import searched); full,
 *  three-step, diamond: a field searched on the sequence's source frames by that method under
 *  the carried fields' rules (8x8 blocks over the canvas with -16 ... 15 for 1 and 2, 4x4 over
 *  basket's window with -8 ... 7 for 3), when the run is made (full search adds about 0.2 s
 *  on claire, the others a few milliseconds). */
export type TarnelLabVectors = 'carried' | 'full' | 'three-step' | 'diamond';

export interface TarnelLabSettings {
  readonly sequence: TarnelLabSequence;
  /** Quantizer step -32768 ... 32767; default 8. */
  readonly step?: number;
  /** Default 'open'. */
  readonly loop?: TarnelLabLoop;
  /** Default 'demo'. */
  readonly estimate?: TarnelLabEstimate;
  /** Default 'carried'. */
  readonly vectors?: TarnelLabVectors;
}

/** One frame of a run. Frame 0 is sent as its samples: no levels, no blocks, MSE 0. */
export interface TarnelLabFrame {
  readonly frame: number;
  readonly vectorBits: number;
  readonly levelBits: number;
  readonly totalBits: number;
  /** Of the decoded frame against the source, over the sequence's own area (352 x 288, or
   *  basket's 176 x 144 window). */
  readonly mse: number;
  /** 10 log10(255^2 / mse) in dB; null when the frame is lossless. */
  readonly psnr: number | null;
  /** True exactly when mse is 0. */
  readonly lossless: boolean;
  readonly nonZeroLevels: number;
  /** 8x8 blocks with a non-zero level, and the others. */
  readonly blocksCoded: number;
  readonly blocksSkipped: number;
}

export interface TarnelLabTotals {
  readonly vectorBits: number;
  readonly levelBits: number;
  readonly totalBits: number;
  /** Mean PSNR over frames 1 ... 24 and over all 25, lossless frames left out (frame 0 always
   *  is); null when every frame of the range is lossless. */
  readonly meanPsnr: number | null;
  readonly meanPsnrAll: number | null;
  /** totalBits over the samples of the 25 frames' area. */
  readonly bitsPerSample: number;
}

export interface TarnelLabRunSettings {
  readonly sequence: 1 | 2 | 3;
  /** What was coded: 'synthetic', 'claire' or 'basket', or for a slot this element imported a
   *  clip into (until restore), the clip's file name: a File's name, or the last part of a
   *  URL's path ('lesson.y4m'); null for a Blob, which has no name. `sequence` stays the slot. */
  readonly sequenceName: string | null;
  readonly step: number;
  readonly loop: TarnelLabLoop;
  readonly estimate: TarnelLabEstimate;
  readonly vectors: TarnelLabVectors;
}

/** labFrames: with loop 'open' and estimate 'demo' the numbers and decoded frames are the
 *  control's: totalBits = mode 9's label, vectorBits = mode 7's, levelBits = mode 8's. */
export interface TarnelLabRun extends TarnelLabRunSettings {
  readonly frames: readonly TarnelLabFrame[];
  readonly totals: TarnelLabTotals;
}

export interface TarnelLabSweepRun extends TarnelLabTotals {
  readonly step: number;
  readonly loop: TarnelLabLoop;
  readonly estimate: TarnelLabEstimate;
  readonly vectors: TarnelLabVectors;
}

/** labSweep: one run per step x loop x estimate, steps outer, then loops (open, closed), then
 *  estimates (demo, runlevel), one after another in the module. */
export interface TarnelLabSweep {
  readonly sequence: 1 | 2 | 3;
  readonly runs: readonly TarnelLabSweepRun[];
}

/** labBlock: one 8x8 block of frame 1 ... 24 as the coder took it. The 64-value arrays are
 *  row-major. The run's vectors setting is `field` here: `vectors` holds the block's own. */
export interface TarnelLabBlock extends Omit<TarnelLabRunSettings, 'vectors'> {
  readonly field: TarnelLabVectors;
  readonly frame: number;
  /** Column and row of 8x8 blocks of the sequence's area (basket: of its window). */
  readonly block: readonly [number, number];
  /** [dx, dy]: one for an 8x8 grid, basket's four 4x4 vectors in raster order. */
  readonly vectors: readonly (readonly [number, number])[];
  /** |source - prediction| summed over the block. */
  readonly sad: number;
  /** The block's share of the frame's vector bits. */
  readonly vectorBits: number;
  /** The block's level bits under the frame's code (with its flag in the run-level estimate). */
  readonly levelBits: number;
  /** Coded as zero without a transform. */
  readonly screened: boolean;
  readonly source: Int32Array;
  /** What the error is formed against: the displaced previous source block (open loop) or
   *  the displaced previous decoded block (closed loop). */
  readonly prediction: Int32Array;
  readonly error: Int32Array;
  readonly coefficients: Int32Array;
  readonly levels: Int32Array;
  readonly dequantized: Int32Array;
  readonly reconstructedError: Int32Array;
  /** The displaced previous decoded block the reconstruction is added to. */
  readonly reference: Int32Array;
  readonly decoded: Int32Array;
}

/** labHeatmap: one value per 8x8 block of frame 1 ... 24, cols x rows in raster order. */
export interface TarnelLabHeatmap extends TarnelLabRunSettings {
  readonly frame: number;
  readonly of: 'bits' | 'sad' | 'error';
  /** 44 x 36 (basket: 22 x 18). */
  readonly cols: number;
  readonly rows: number;
  /** Level bits, SAD or squared error (decoded - source)^2 of each block. */
  readonly values: Float64Array;
}

/** The element's events over an element's own; its `error` and `progress` are CustomEvents
 *  rather than the ErrorEvent and ProgressEvent of media and images. */
export interface TarnelControlEventMap extends Omit<HTMLElementEventMap, 'error' | 'progress'> {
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
   *  slot), or with the signal's reason when aborted (an AbortError when the element leaves
   *  the page first); the control then keeps what it had. */
  importVideo(source: Blob | string | URL, options: TarnelImportOptions): Promise<TarnelImportResult>;
  /** The carried sequences again in both slots. Throws before `ready`. */
  restore(): void;

  /** The coding lab over this control's sequences: per-frame bits, MSE and PSNR of a run.
   *  These four throw before `ready`, throw a RangeError for a setting that is none of its
   *  kind, and return null when a frame or block lies outside; each runs synchronously (a run
   *  takes milliseconds; the control keeps its last run, so labBlock and labHeatmap on its
   *  frames answer at once). */
  labFrames(settings: TarnelLabSettings): TarnelLabRun;
  /** Run totals for every step x loop x estimate: the rate-distortion table. */
  labSweep(settings: {
    readonly sequence: TarnelLabSequence;
    readonly steps: Iterable<number>;
    /** Default ['open']. */
    readonly loops?: readonly TarnelLabLoop[];
    /** Default ['demo']. */
    readonly estimates?: readonly TarnelLabEstimate[];
    /** Default 'carried'; a searched field is searched once for the whole sweep. */
    readonly vectors?: TarnelLabVectors;
  }): TarnelLabSweep;
  /** The block inspector: block [column, row] of frame 1 ... 24. */
  labBlock(settings: TarnelLabSettings & {
    readonly frame: number;
    readonly block: readonly [number, number];
  }): TarnelLabBlock | null;
  /** A heat map of frame 1 ... 24: level bits (default), SAD or squared error per block. */
  labHeatmap(settings: TarnelLabSettings & {
    readonly frame: number;
    readonly of?: 'bits' | 'sad' | 'error';
  }): TarnelLabHeatmap | null;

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
