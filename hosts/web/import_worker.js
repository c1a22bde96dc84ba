// The part of an import that takes time (reading a .y4m, the pictures' luma and scaling, the
// motion search), run in a module Worker with an instance of the core of its own so the page's
// main thread stays free. Calls come one at a time as { method, args }; each is answered with
// { value } or { error: { name, message } }. The page ends the worker when the import ends.
import { CoreImport } from './core_import.js';
import createTarnelCore from './tarnel-core.js';

let pending = null;

const methods = {
  // `module` is the page's compiled core (null: this worker fetches and compiles it).
  async begin(module, slot) {
    const compiled = module ??
      (await WebAssembly.compileStreaming(fetch(new URL('tarnel-core.wasm', import.meta.url))));
    const core = await createTarnelCore({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
        return {};
      },
    });
    pending = new CoreImport(core, slot);
  },
  setSearch: (name) => pending.setSearch(name),
  async readY4m(blob, start) {
    pending.readY4m(new Uint8Array(await blob.arrayBuffer()), start);
  },
  putPicture: (k, rgba, width, height) => pending.putPicture(k, rgba, width, height),
  search: (f) => pending.search(f),
  // The only call with an answer: its frames and field are handed over, not copied.
  result: () => ({ frames: pending.frames(), field: pending.field(), report: pending.report() }),
};

self.onmessage = async ({ data: { method, args } }) => {
  try {
    const value = await methods[method](...args);
    const transfer = value ? [value.frames.buffer, value.field.buffer] : [];
    self.postMessage({ value }, transfer);
  } catch (error) {
    self.postMessage({ error: { name: error.name, message: error.message } });
  }
};
