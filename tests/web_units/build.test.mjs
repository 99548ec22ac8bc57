// web/build.mjs with a program that imports what the page's WASI host lacks,
// or whose memory is laid out otherwise than src/asyncify.js needs: one line
// that names it, and status 1.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const bundler = fileURLToPath(new URL('../../web/build.mjs', import.meta.url));

// A module of WASI imports (functions of no arguments), in the binary format,
// with a memory, a first global (the stack pointer) that starts at stack and
// a data segment of a byte at each of data, as wasm-ld lays a program out.
function importing(names, { data = [1024], stack = 66560 } = {}) {
  const name = (text) => [text.length, ...Buffer.from(text)];
  const sleb = (n) => (n >= -64 && n < 64 ? [n & 0x7f] : [(n & 0x7f) | 0x80, ...sleb(n >> 7)]);
  const section = (id, body) => [id, body.length, ...body];
  const entries = names.flatMap((n) => [...name('wasi_snapshot_preview1'), ...name(n), 0, 0]);
  return Uint8Array.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, ...section(1, [1, 0x60, 0, 0]),
    ...section(2, [names.length, ...entries]), ...section(5, [1, 0, 2]),
    ...section(6, [1, 0x7f, 1, 0x41, ...sleb(stack), 0x0b]),
    ...section(11, [data.length, ...data.flatMap((at) => [0, 0x41, ...sleb(at), 0x0b, 1, 0])])]);
}

test('a program that imports what the page cannot give stops the build, which names it', () => {
  const dir = mkdtempSync(join(tmpdir(), 'cupsize-bundle-'));
  const wasm = join(dir, 'cupsize.wasm');
  try {
    const cases = [
      [['fd_write', 'random_get', 'environ_get'], `${wasm} imports wasi_snapshot_preview1.random_get, wasi_snapshot_preview1.environ_get, which the page's WASI host (src/wasi.js) lacks`],
      // The host's own imports pass, and the build goes on to what it lacks next.
      [['fd_write', 'fd_fdstat_get', 'proc_exit'], `esbuild is not in ${join(dir, 'node_modules')} (tools/lifecycle.py installs it there)`],
    ];
    for (const [names, why] of cases) {
      writeFileSync(wasm, importing(names));
      const r = spawnSync(process.execPath, [bundler, wasm, join(dir, 'web'), '1.0'],
        { env: { ...process.env, CUPSIZE_WEB_DEPS: dir }, encoding: 'utf8' });
      assert.deepEqual({ status: r.status, err: r.stderr }, { status: 1, err: `build.mjs: ${why}\n` }, names.join(' '));
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

// Asyncify's frames (web/src/asyncify.js) go below 1024: a program whose data
// or stack is there stops the build, which says where they are.
test('a program whose data is not at 1024, its stack after it, stops the build', () => {
  const dir = mkdtempSync(join(tmpdir(), 'cupsize-bundle-'));
  const wasm = join(dir, 'cupsize.wasm');
  const names = ['fd_write'];
  const needs = 'src/asyncify.js needs the data at 1024, the stack above it';
  try {
    const cases = [
      [{ data: [512, 1024] }, `${wasm} has its data at 512 and its stack at 66560: ${needs}`],
      [{ data: [2048] }, `${wasm} has its data at 2048 and its stack at 66560: ${needs}`],
      [{ data: [] }, `${wasm} has its data at none and its stack at 66560: ${needs}`],
      // --stack-first: the stack below the data, down to 0.
      [{ data: [66560], stack: 65536 }, `${wasm} has its data at 66560 and its stack at 65536: ${needs}`],
      [{ stack: 1024 }, `${wasm} has its data at 1024 and its stack at 1024: ${needs}`],
      [{ data: [1024, 1100] }, `esbuild is not in ${join(dir, 'node_modules')} (tools/lifecycle.py installs it there)`],
    ];
    for (const [how, why] of cases) {
      writeFileSync(wasm, importing(names, how));
      const r = spawnSync(process.execPath, [bundler, wasm, join(dir, 'web'), '1.0'],
        { env: { ...process.env, CUPSIZE_WEB_DEPS: dir }, encoding: 'utf8' });
      assert.deepEqual({ status: r.status, err: r.stderr }, { status: 1, err: `build.mjs: ${why}\n` }, JSON.stringify(how));
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
