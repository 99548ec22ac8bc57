#!/usr/bin/env node
// Runs cupsize.wasm under Node's WASI (preview 1), with standard input,
// standard output and the exit status passed straight through:
//   node tools/wasi-run.mjs build/wasi/cupsize.wasm
import { openSync, readFileSync } from 'node:fs';

// WASI is marked experimental; the notice would land on the user's screen.
process.removeAllListeners('warning');
const { WASI } = await import('node:wasi');

// Node may leave the standard descriptors non-blocking, and a WASI read or
// write does not wait: a full pipe would fail the write and an empty one
// would look like the end of input. Descriptors opened afresh block.
function fresh(path, flags, fd) {
  try {
    return openSync(path, flags);
  } catch {
    return fd;  // closed, or nothing to open: as it is
  }
}

const wasi = new WASI({
  version: 'preview1',
  args: ['cupsize'],
  env: {},
  stdin: fresh('/dev/stdin', 'r', 0),
  stdout: fresh('/dev/stdout', 'w', 1),
  returnOnExit: true,
});
const module = new WebAssembly.Module(readFileSync(process.argv[2]));
const instance = new WebAssembly.Instance(module, wasi.getImportObject());
try {
  process.exitCode = wasi.start(instance);
} catch (e) {
  // A trap: the program aborted, out of memory say. Report it as a native
  // program's abort would be.
  process.stderr.write(`cupsize: ${e.message}\n`);
  process.exitCode = 134;
}
