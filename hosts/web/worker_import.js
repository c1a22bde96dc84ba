// An import whose frames and field are made in a Worker (import_worker.js): the steps of a
// CoreImport, each answered asynchronously. An abort of the signal ends the worker at once and
// rejects the step under way with the signal's reason.
import { compiledCore } from './core_fetch.js';

const ERROR_TYPES = { Error, RangeError, TypeError };

export function cancelled(signal) {
  return signal.reason ?? new DOMException('the import was cancelled', 'AbortError');
}

export class WorkerImport {
  #worker;
  #signal;

  constructor(signal) {
    this.#signal = signal;
    this.#worker = new Worker(new URL('./import_worker.js', import.meta.url), { type: 'module', name: 'tarnel import' });
  }

  // Slot 2 or 3 (the caller has checked it).
  async begin(slot) {
    return this.#call('begin', [await compiledCore?.catch(() => null) ?? null, slot]);
  }

  setSearch(name) {
    return this.#call('setSearch', [name]);
  }

  readY4m(blob, start) {
    return this.#call('readY4m', [blob, start]);
  }

  // `rgba` is handed over: the caller no longer has it.
  putPicture(k, rgba, width, height) {
    return this.#call('putPicture', [k, rgba, width, height], [rgba.buffer]);
  }

  search(f) {
    return this.#call('search', [f]);
  }

  // After frame 24: { frames, field, report }, as CoreImport gives them.
  result() {
    return this.#call('result', []);
  }

  end() {
    this.#worker.terminate();
  }

  #call(method, args, transfer = []) {
    return new Promise((resolve, reject) => {
      const worker = this.#worker;
      const signal = this.#signal;
      const done = () => {
        worker.removeEventListener('message', onMessage);
        worker.removeEventListener('error', onError);
        signal?.removeEventListener('abort', onAbort);
      };
      const onMessage = ({ data }) => {
        done();
        if (!data.error) return resolve(data.value);
        reject(new (ERROR_TYPES[data.error.name] ?? Error)(data.error.message));
      };
      const onError = (event) => {
        done();
        event.preventDefault();
        reject(new Error(`the import cannot run: ${event.message || 'its worker did not start'}`));
      };
      const onAbort = () => {
        done();
        worker.terminate();
        reject(cancelled(signal));
      };
      if (signal?.aborted) return onAbort();
      worker.addEventListener('message', onMessage);
      worker.addEventListener('error', onError);
      signal?.addEventListener('abort', onAbort);
      worker.postMessage({ method, args }, transfer);
    });
  }
}
