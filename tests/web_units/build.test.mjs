// tools/build-web.sh without what it needs: one line that names what is
// missing, and status 1; with --or-skip a skip instead, whose reason is
// skipped.txt, all that is left in the output folder.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const script = fileURLToPath(new URL('../../tools/build-web.sh', import.meta.url));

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
