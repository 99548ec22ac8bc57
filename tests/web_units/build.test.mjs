// web/build.mjs with a program that imports what the page's WASI host lacks:
// one line that names it, and status 1.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const bundler = fileURLToPath(new URL('../../web/build.mjs', import.meta.url));

// A module of WASI imports (functions of no arguments), in the binary format.
function importing(names) {
  const name = (text) => [text.length, ...Buffer.from(text)];
  const entries = names.flatMap((n) => [...name('wasi_snapshot_preview1'), ...name(n), 0, 0]);
  return Uint8Array.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 1, 4, 1, 0x60, 0, 0, 2, entries.length + 1, names.length, ...entries]);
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
