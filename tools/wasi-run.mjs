#!/usr/bin/env node
// Runs cupsize.wasm under Node's WASI (preview 1), standard input, output and
// exit status passed through: node tools/wasi-run.mjs build/wasi/cupsize.wasm
import { fstatSync, openSync, readFileSync, readlinkSync } from 'node:fs';

// WASI is marked experimental; the notice would land on the user's screen.
process.removeAllListeners('warning');
const { WASI } = await import('node:wasi');

// A standard descriptor that was closed when node started: node puts
// /dev/null there, open both ways, where a redirection opens it one way.
function closedAtStart(fd) {
  try {
    const flags = /^flags:\s*([0-7]+)$/m.exec(readFileSync(`/proc/self/fdinfo/${fd}`, 'ascii'));
    return readlinkSync(`/proc/self/fd/${fd}`) === '/dev/null' && (parseInt(flags[1], 8) & 3) === 2;
  } catch {
    return false;  // no /proc: taken as open
  }
}

// Node may leave the standard descriptors non-blocking, and a WASI read or
// write does not wait (a full pipe would fail, an empty one look ended):
// those opened afresh block. One closed at start is opened the other way, so
// that the program fails on it as natively. A file stays as it is, since
// opened afresh it would lose its offset and its appending (>>).
function fresh(fd, path, flags) {
  try {
    if (fstatSync(fd).isFile()) return fd;
  } catch {
    // not open: as below
  }
  const [name, way] = closedAtStart(fd) ? ['/dev/null', flags === 'r' ? 'w' : 'r'] : [path, flags];
  try {
    return openSync(name, way);
  } catch {
    return fd;  // nothing to open: as it is
  }
}

const wasi = new WASI({
  version: 'preview1',
  args: ['cupsize'],
  env: {},
  stdin: fresh(0, '/dev/stdin', 'r'),
  stdout: fresh(1, '/dev/stdout', 'w'),
  returnOnExit: true,
});
const module = new WebAssembly.Module(readFileSync(process.argv[2]));
// wasiImport, not getImportObject(): Debian 12's Node.js is 18.
const instance = new WebAssembly.Instance(module, { wasi_snapshot_preview1: wasi.wasiImport });
try {
  process.exitCode = wasi.start(instance);
} catch (e) {
  // A trap (out of memory, say): reported as a native program's abort.
  process.stderr.write(`cupsize: ${e.message}\n`);
  process.exitCode = 134;
}
