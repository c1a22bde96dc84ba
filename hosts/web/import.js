// Importing a clip into a control: a .y4m is read by the module's own reader (so the page and
// the command line get the same frames and field); any other video is decoded by the browser,
// seeked frame time by frame time and drawn to a canvas, its luma taken in the module. The
// reading, the luma and the search run in a Worker (worker_import.js), so the page answers
// throughout; the page's own module only takes the result. The control takes the sequence only
// when everything succeeded; an abort leaves it as it was.
import { CoreImport, IMPORT_SLOTS, SEARCHED_FRAMES } from './core_import.js';
import { cancelled, WorkerImport } from './worker_import.js';

const FRAME_COUNT = 25;
const MAX_SIDE = 8192;
const Y4M_MAGIC = 'YUV4MPEG2';

function seconds(s) {
  return `${Number(s.toPrecision(3))} s`;
}

function checkSignal(signal) {
  if (signal?.aborted) throw cancelled(signal);
}

// Resolves with the event named `ok`, rejects on `failed` or an abort.
function waitFor(target, ok, failed, signal, failure) {
  return new Promise((resolve, reject) => {
    const done = () => {
      target.removeEventListener(ok, onOk);
      target.removeEventListener(failed, onFailed);
      signal?.removeEventListener('abort', onAbort);
    };
    const onOk = (event) => { done(); resolve(event); };
    const onFailed = () => { done(); reject(new Error(failure)); };
    const onAbort = () => { done(); reject(cancelled(signal)); };
    target.addEventListener(ok, onOk);
    target.addEventListener(failed, onFailed);
    signal?.addEventListener('abort', onAbort);
  });
}

async function sourceBlob(source, signal) {
  if (source instanceof Blob) return source;
  if (typeof source === 'string' || source instanceof URL) {
    const response = await fetch(source, { signal });
    if (!response.ok) throw new Error(`cannot fetch ${source}: ${response.status} ${response.statusText}`);
    return response.blob();
  }
  throw new TypeError('the source must be a File, a Blob or a URL');
}

// What the lab calls the clip: a File's name, or the last part of a URL's path, as the file
// it names; null for a Blob, which has none.
function clipName(source) {
  if (source instanceof Blob) return source instanceof File ? source.name : null;
  const last = new URL(source, document.baseURI).pathname.split('/').pop();
  try {
    return decodeURIComponent(last) || null;
  } catch {
    return last || null;  // a stray '%'
  }
}

async function isY4m(blob) {
  const head = new Uint8Array(await blob.slice(0, Y4M_MAGIC.length).arrayBuffer());
  return String.fromCharCode(...head) === Y4M_MAGIC;
}

// The 25 pictures at start + k / rate, through an HTMLVideoElement.
async function decodePictures(blob, slot, start, pending, signal, progress) {
  const url = URL.createObjectURL(blob);
  const video = document.createElement('video');
  video.muted = true;
  video.preload = 'auto';
  video.playsInline = true;
  try {
    const loaded = waitFor(video, 'loadedmetadata', 'error', signal,
      'not a video file this browser decodes');
    video.src = url;
    await loaded;
    const { videoWidth: width, videoHeight: height, duration } = video;
    if (!width || !height) throw new Error('the file holds no video picture');
    if (width > MAX_SIDE || height > MAX_SIDE) {
      throw new Error(`absurd frame size ${width}x${height} (sides up to ${MAX_SIDE})`);
    }
    const last = start + (FRAME_COUNT - 1) / slot.rate;
    if (!(duration > last)) {
      throw new Error(`the clip is too short: 25 frames at ${slot.rate} fps from ${seconds(start)} ` +
        `need ${seconds(last)}, it lasts ${seconds(duration)}`);
    }
    const canvas = typeof OffscreenCanvas === 'function'
      ? new OffscreenCanvas(width, height)
      : Object.assign(document.createElement('canvas'), { width, height });
    const context = canvas.getContext('2d', { willReadFrequently: true });
    for (let k = 0; k < FRAME_COUNT; k++) {
      checkSignal(signal);
      const seeked = waitFor(video, 'seeked', 'error', signal, 'the video cannot be seeked');
      // Just past the frame time, so a frame starting exactly then is the one shown.
      video.currentTime = start + k / slot.rate + 1e-4;
      await seeked;
      context.drawImage(video, 0, 0, width, height);
      await pending.putPicture(k, context.getImageData(0, 0, width, height).data, width, height);
      progress({ phase: 'decoding', done: k + 1, total: FRAME_COUNT });
    }
  } finally {
    video.removeAttribute('src');
    video.load();
    URL.revokeObjectURL(url);
  }
}

function checkOptions({ slot, start = 0, search = 'full' }) {
  const layout = IMPORT_SLOTS[slot];
  if (!layout) throw new RangeError(`the slot must be 2 (CIF, claire) or 3 (QCIF, basket), not ${slot}`);
  if (typeof start !== 'number' || !Number.isFinite(start) || start < 0) {
    throw new RangeError(`the start time must be 0 or more seconds, not ${start}`);
  }
  if (!['full', 'three-step', 'diamond'].includes(search)) {
    throw new RangeError(`the search is full, three-step or diamond, not ${search}`);
  }
  return { layout, start, search };
}

// Imports `source` into `control` (a CoreControl of `core`); `progress` gets { phase, done,
// total } after each frame read, decoded or searched. Resolves with what was imported and what
// the search found.
export async function importVideo(core, control, source, options, progress) {
  const { layout, start, search } = checkOptions(options);
  const { signal } = options;
  checkSignal(signal);
  const blob = await sourceBlob(source, signal);
  checkSignal(signal);
  const pending = new WorkerImport(signal);
  try {
    await pending.begin(options.slot);
    await pending.setSearch(search);
    if (await isY4m(blob)) {
      checkSignal(signal);
      await pending.readY4m(blob, start);
      progress({ phase: 'reading', done: FRAME_COUNT, total: FRAME_COUNT });
    } else {
      await decodePictures(blob, layout, start, pending, signal, progress);
    }
    for (let f = 1; f <= SEARCHED_FRAMES; f++) {
      checkSignal(signal);
      await pending.search(f);
      progress({ phase: 'searching', done: f, total: SEARCHED_FRAMES });
    }
    checkSignal(signal);
    const { frames, field, report } = await pending.result();
    checkSignal(signal);
    const taken = new CoreImport(core, options.slot);
    try {
      taken.put(frames, field);
      control.importSequence(taken, clipName(source));
    } finally {
      taken.end();
    }
    return Object.freeze({ slot: options.slot, start, search, ...report });
  } finally {
    pending.end();
  }
}
