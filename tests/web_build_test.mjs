// web/build.mjs against the table: the page holds every file targets.json
// lists (holds, page), a .gz or .br copy even where it is no smaller than its
// file, and a page of one file more and one less than the table stops the
// build, which names both.
//   node tests/web_build_test.mjs PROGRAM.wasm
// The npm packages are taken from CUPSIZE_WEB_DEPS/node_modules.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const [wasm] = process.argv.slice(2);
if (!wasm) {
  console.error('usage: node tests/web_build_test.mjs PROGRAM.wasm');
  process.exit(2);
}
const repo = fileURLToPath(new URL('..', import.meta.url));
const table = JSON.parse(readFileSync(join(repo, 'targets.json'), 'utf8'));

// The page's source in dir, with a manifest so short that neither copy of it
// is smaller, and a table whose page holds the files given.
function source(dir, page) {
  cpSync(join(repo, 'web'), join(dir, 'web'), { recursive: true, filter: (f) => !f.includes('node_modules') });
  copyFileSync(join(repo, 'LICENSE'), join(dir, 'LICENSE'));
  writeFileSync(join(dir, 'web/pwa/manifest.webmanifest'), '{}\n');
  writeFileSync(join(dir, 'targets.json'), JSON.stringify({ ...table, holds: { ...table.holds, page } }));
}

test('the page holds the files the table lists, no more and no less', () => {
  const listed = table.holds.page;
  const cases = [
    [listed, ''],
    [[...listed.filter((f) => f !== 'icon-192.png'), 'extra.txt'], 'icon-192.png is not listed, extra.txt is missing'],
  ];
  for (const [page, wrong] of cases) {
    const dir = mkdtempSync(join(tmpdir(), 'cupsize-page-'));
    const out = join(dir, 'page');
    try {
      source(dir, page);
      const r = spawnSync(process.execPath, [join(dir, 'web/build.mjs'), wasm, out, '1.0'], { encoding: 'utf8' });
      if (wrong) {
        assert.deepEqual({ status: r.status, err: r.stderr },
          { status: 1, err: `build.mjs: ${out} is not as targets.json lists it (holds, page): ${wrong}\n` });
        continue;
      }
      assert.equal(r.status, 0, r.stderr);
      assert.deepEqual(readdirSync(out).sort(), [...page].sort());
      const size = (f) => statSync(join(out, f)).size;
      for (const copy of ['manifest.webmanifest.gz', 'manifest.webmanifest.br']) {
        assert.ok(size(copy) >= size('manifest.webmanifest'), `${copy} is no smaller than its file`);
      }
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  }
});
