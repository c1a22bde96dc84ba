// The core's WebAssembly module, fetched as soon as this file runs and compiled as it streams
// in (the server sends it as application/wasm). A page that loads this file first (<script
// type="module" async> in its head) compiles the core while the rest of it loads; core.js
// takes the module from here. Null without a document (under Node the caller hands over the
// bytes) or without streaming compilation.
export const compiledCore =
  typeof document !== 'undefined' && typeof WebAssembly.compileStreaming === 'function'
    ? WebAssembly.compileStreaming(fetch(new URL('tarnel-core.wasm', import.meta.url), { credentials: 'same-origin' }))
    : null;
compiledCore?.catch(() => {}); // reported through loadCore
