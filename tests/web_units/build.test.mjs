// tools/build-web.sh without what it needs: one line that names what is
// missing, and status 1; with --or-skip a skip instead, whose reason is
// skipped.txt, all that is left in the output folder. web/build.mjs with a
// program that imports what the page's WASI host lacks: the same.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const script = fileURLToPath(new URL('../../tools/build-web.sh', import.meta.url));
const bundler = fileURLToPath(new URL('../../web/build.mjs', import.meta.url));

test('a build that lacks a tool or the program says so in a line', () => {
  const dir = mkdtempSync(join(tmpdir(), 'cupsize-build-'));
  // A PATH with the few commands the script runs before its checks, and no node.
  const bin = join(dir, 'bin');
  mkdirSync(bin);
  for (const tool of ['dirname', 'mkdir', 'rm']) symlinkSync(`/usr/bin/${tool}`, join(bin, tool));
  const wasm = join(dir, 'cupsize.wasm');
  writeFileSync(wasm, '');
  const out = join(dir, 'web');
  const build = (args, env = {}) => {
    const r = spawnSync('/bin/sh', [script, ...args, out, '1.0'], { env: { PATH: bin, ...env }, encoding: 'utf8' });
    return { status: r.status, err: r.stderr };
  };
  try {
    const cases = [
      [[join(dir, 'none.wasm')], {}, 1, `${join(dir, 'none.wasm')} not found (make wasi builds it)`],
      [[wasm], {}, 1, 'node not found (Debian package nodejs)'],
      [['--or-skip', wasm], { CUPSIZE_REQUIRE_WEB: '1' }, 1, 'node not found (Debian package nodejs)'],
    ];
    for (const [args, env, status, why] of cases) {
      assert.deepEqual(build(args, env), { status, err: `${script}: ${why}\n` }, args.join(' '));
    }
    writeFileSync(join(out, 'index.html'), 'a page built before');
    assert.equal(build(['--or-skip', wasm]).status, 0);
    assert.deepEqual(readdirSync(out), ['skipped.txt']);
    assert.equal(readFileSync(join(out, 'skipped.txt'), 'utf8'),
      'the web page is not built: node not found (Debian package nodejs)\n');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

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
      [['fd_write', 'fd_fdstat_get', 'proc_exit'], `esbuild is not in ${join(dir, 'node_modules')} (tools/build-web.sh installs it there)`],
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
