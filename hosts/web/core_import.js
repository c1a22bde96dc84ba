// One import in the module, step by step: the frames (a whole .y4m, or decoded pictures one
// at a time), the field searched frame by frame, its report, then a control takes it.
export const IMPORT_SLOTS = Object.freeze({
  2: Object.freeze({ width: 352, height: 288, rate: 15 }),
  3: Object.freeze({ width: 176, height: 144, rate: 30 }),
});
export const SEARCHED_FRAMES = 24;  // frames 1 ... 24 of the field
const FIELD_BYTES = 316800;

export class CoreImport {
  #core;
  #address;
  #slot;
  #number;

  // Slot 2 or 3; a RangeError for any other.
  constructor(core, slot) {
    this.#slot = IMPORT_SLOTS[slot];
    if (!this.#slot) throw new RangeError(`the slot must be 2 (CIF, claire) or 3 (QCIF, basket), not ${slot}`);
    this.#number = Number(slot);  // "2" names slot 2 too, as the layout lookup takes it
    this.#core = core;
    this.#address = core._tarnel_import_begin(slot);
  }

  get address() {
    return this.#address;
  }

  get slot() {
    return this.#number;
  }

  // "full", "three-step" or "diamond".
  setSearch(name) {
    this.#withBytes(new TextEncoder().encode(String(name)), (at, length) =>
      this.#check(this.#core._tarnel_import_method(this.#address, at, length)));
  }

  // The 25 frames from the bytes of a whole .y4m file, `start` seconds in.
  readY4m(bytes, start) {
    this.#withBytes(bytes, (at, length) =>
      this.#check(this.#core._tarnel_import_y4m(this.#address, at, length, start)));
  }

  // Frame k from width x height R, G, B, A pixels.
  putPicture(k, rgba, width, height) {
    this.#withBytes(rgba, (at) =>
      this.#check(this.#core._tarnel_import_rgba(this.#address, k, at, width, height)));
  }

  // Frame f (1 ... 24) of the field.
  search(f) {
    this.#check(this.#core._tarnel_import_search(this.#address, f));
  }

  // After frame 24: the SAD with zero vectors and with the field, the work of the search.
  report() {
    const at = this.#core._tarnel_import_report(this.#address) >> 3;
    const [sadWithZero, sadWithVectors, evaluations, candidates] = this.#core.HEAPF64.slice(at, at + 4);
    const gainPercent = sadWithZero > 0 ? 100 * (1 - sadWithVectors / sadWithZero) : 0;
    return { sadWithZero, sadWithVectors, gainPercent, evaluations, candidates };
  }

  // Copies of the frames (25 x the slot's size) and of the field (the carried layout).
  frames() {
    const at = this.#core._tarnel_import_frames(this.#address);
    return this.#core.HEAPU8.slice(at, at + 25 * this.#slot.width * this.#slot.height);
  }

  field() {
    const at = this.#core._tarnel_import_field(this.#address);
    return this.#core.HEAPU8.slice(at, at + FIELD_BYTES);
  }

  // Frames and field as frames() and field() give them, made elsewhere (another instance of
  // the core) from the same clip.
  put(frames, field) {
    const size = 25 * this.#slot.width * this.#slot.height;
    if (frames.length !== size || field.length !== FIELD_BYTES) {
      throw new RangeError(`an import is ${size} bytes of frames and ${FIELD_BYTES} of field`);
    }
    this.#core.HEAPU8.set(frames, this.#core._tarnel_import_frames(this.#address));
    this.#core.HEAPU8.set(field, this.#core._tarnel_import_field(this.#address));
  }

  // The control behind `handle` takes the frames and field.
  commit(handle) {
    this.#check(this.#core._tarnel_import_commit(handle, this.#address));
  }

  end() {
    if (this.#address) this.#core._tarnel_import_end(this.#address);
    this.#address = 0;
  }

  #check(ok) {
    if (ok) return;
    const heap = this.#core.HEAPU8;
    const at = this.#core._tarnel_import_error(this.#address);
    let end = at;
    while (heap[end] !== 0) end++;
    throw new Error(new TextDecoder().decode(heap.subarray(at, end)));
  }

  #withBytes(bytes, use) {
    const at = this.#core._malloc(Math.max(1, bytes.length));
    if (!at) throw new RangeError(`no room for ${bytes.length} bytes in the module`);
    try {
      this.#core.HEAPU8.set(bytes, at);
      return use(at, bytes.length);
    } finally {
      this.#core._free(at);
    }
  }
}
