// How the program waits for input: binaryen's Asyncify. An import that
// returns a promise (fd_read) has the module unwind its stack back to the
// export that was called; the export is awaited here, then called again to
// rewind to where it was, and the import gives what the promise gave.
// Asyncify keeps the frames it saves in the memory below the program's own
// data, which wasm-ld puts at END and up, its stack after it: at DATA, where
// they begin and end. web/build.mjs checks the program's data is there.
const DATA = 16;
export const END = 1024;
const UNWOUND = 1;
const REWINDING = 2;

// Instantiates the module's bytes with imports ({ module: { name: function } });
// gives its exports and start(), a promise that _start has returned.
export async function instantiate(bytes, imports) {
  let exports = null;
  let waited = null;  // the promise an import gave, then what it came to
  const wrap = (f) => (...args) => {
    if (exports.asyncify_get_state() === REWINDING) {
      exports.asyncify_stop_rewind();
      return waited;
    }
    const got = f(...args);
    if (!(got instanceof Promise)) return got;
    waited = got;
    exports.asyncify_start_unwind(DATA);
    return 0;
  };
  const wrapped = Object.fromEntries(Object.entries(imports).map(([name, fs]) =>
    [name, Object.fromEntries(Object.entries(fs).map(([f, call]) => [f, wrap(call)]))]));
  ({ exports } = (await WebAssembly.instantiate(bytes, wrapped)).instance);
  new Int32Array(exports.memory.buffer, DATA).set([DATA + 8, END]);
  async function start() {
    exports._start();
    while (exports.asyncify_get_state() === UNWOUND) {
      exports.asyncify_stop_unwind();
      waited = await waited;
      exports.asyncify_start_rewind(DATA);
      exports._start();
    }
  }
  return { exports, start };
}
