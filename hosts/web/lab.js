// The coding lab of the WebAssembly core (lab_bindings.cc), over one control's sequences: runs,
// sweeps, the block inspector and heat maps, as plain objects and typed arrays. Each call runs
// synchronously in the module (a sweep of 64 steps takes about a second); a control keeps its
// last run, so blocks and maps of that run's frames answer at once.

const LOOPS = ['open', 'closed'];
const ESTIMATES = ['demo', 'runlevel'];
const VECTORS = ['carried', 'full', 'three-step', 'diamond'];
const MAPS = ['bits', 'sad', 'error'];
const SEQUENCES = ['synthetic', 'claire', 'basket'];
// The 64-value arrays of a block report.
const BLOCK_ARRAYS = ['source', 'prediction', 'error', 'coefficients', 'levels', 'dequantized',
  'reconstructedError', 'reference', 'decoded'];

function indexOf(list, value, what) {
  const k = list.indexOf(value);
  if (k < 0) throw new RangeError(`tarnel lab: ${what} must be ${list.join(', ')}; not ${String(value)}`);
  return k;
}

// 1 ... 3 or a sequence's name.
function sequenceNumber(sequence) {
  if (typeof sequence === 'string') return indexOf(SEQUENCES, sequence, 'sequence') + 1;
  if (Number.isInteger(sequence) && sequence >= 1 && sequence <= 3) return sequence;
  throw new RangeError(`tarnel lab: sequence must be 1, 2, 3 or ${SEQUENCES.join(', ')}; not ${String(sequence)}`);
}

function stepNumber(step) {
  if (Number.isInteger(step) && step >= -32768 && step <= 32767) return step;
  throw new RangeError(`tarnel lab: step must be a whole number from -32768 to 32767; not ${String(step)}`);
}

// A frame or block position: a whole number, held within the exports' 32-bit range so that one
// far outside still selects nothing rather than wrapping round onto a position inside.
function position(value, what) {
  if (!Number.isInteger(value)) throw new RangeError(`tarnel lab: ${what} must be a whole number; not ${String(value)}`);
  return Math.min(Math.max(value, -0x80000000), 0x7fffffff);
}

// The settings every verb takes, as the exports' numbers.
function settings({ sequence, step = 8, loop = 'open', estimate = 'demo', vectors = 'carried' } = {}) {
  return [sequenceNumber(sequence), stepNumber(step), indexOf(LOOPS, loop, 'loop'),
    indexOf(ESTIMATES, estimate, 'estimate'), indexOf(VECTORS, vectors, 'vectors')];
}

// `bytes` in the module's memory for the length of `call(address)`.
function withBytes(core, bytes, call) {
  const address = core._malloc(Math.max(4, bytes.byteLength));
  if (address === 0) throw new RangeError('tarnel lab: the WebAssembly module has no memory left');
  try {
    core.HEAPU8.set(new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength), address);
    return call(address);
  } finally {
    core._free(address);
  }
}

// `call(address)` with what the answer calls sequence `sequence` as a zero-ended UTF-8 text:
// its carried name, or for a slot in `imported` (slot -> name) the clip's name; address 0 for
// a clip imported without one.
function withName(core, imported, sequence, call) {
  const name = imported.has(sequence) ? imported.get(sequence) : SEQUENCES[sequence - 1];
  if (name === null) return call(0);
  return withBytes(core, new TextEncoder().encode(`${name}\0`), call);
}

// The JSON text an export answered with, parsed; null for an answer of 0 (nothing selected).
function parse(core, address) {
  if (address === 0) return null;
  const heap = core.HEAPU8;
  const end = heap.indexOf(0, address);
  return JSON.parse(new TextDecoder().decode(heap.subarray(address, end)));
}

export function frames(core, handle, imported, options) {
  const chosen = settings(options);
  return withName(core, imported, chosen[0], (name) =>
    parse(core, core._tarnel_lab_frames(handle, ...chosen, name)));
}

export function sweep(core, handle, {
  sequence, steps, loops = ['open'], estimates = ['demo'], vectors = 'carried',
} = {}) {
  const list = Array.from(steps ?? [], stepNumber);
  const bits = (chosen, names, what) =>
    [...new Set(chosen)].reduce((mask, name) => mask | (1 << indexOf(names, name, what)), 0);
  const loopBits = bits(loops, LOOPS, 'loop');
  const estimateBits = bits(estimates, ESTIMATES, 'estimate');
  if (loopBits === 0 || estimateBits === 0) throw new RangeError('tarnel lab: a sweep needs a loop and an estimate');
  const vectorsIndex = indexOf(VECTORS, vectors, 'vectors');
  return withBytes(core, Int32Array.from(list), (address) =>
    parse(core, core._tarnel_lab_sweep(handle, sequenceNumber(sequence), address, list.length,
      loopBits, estimateBits, vectorsIndex)));
}

export function block(core, handle, imported, { frame, block: [col, row] = [], ...rest } = {}) {
  const chosen = settings(rest);
  const where = [position(frame, 'frame'), position(col, 'block column'), position(row, 'block row')];
  const answer = withName(core, imported, chosen[0], (name) =>
    parse(core, core._tarnel_lab_block(handle, ...chosen, ...where, name)));
  if (answer) for (const name of BLOCK_ARRAYS) answer[name] = Int32Array.from(answer[name]);
  return answer;
}

export function heatmap(core, handle, imported, { frame, of = 'bits', ...rest } = {}) {
  const chosen = settings(rest);
  const where = [position(frame, 'frame'), indexOf(MAPS, of, 'of')];
  const answer = withName(core, imported, chosen[0], (name) =>
    parse(core, core._tarnel_lab_heatmap(handle, ...chosen, ...where, name)));
  if (answer) answer.values = Float64Array.from(answer.values);
  return answer;
}
