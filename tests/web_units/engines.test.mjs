// tests/engines.mjs with a Firefox too old for puppeteer-core's driver: one
// skip that names the version needed, or, where the page tests are
// required, one failure that says so; the browser closed either way.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { test } from 'node:test';
import { FIREFOX_NEEDED, tooOld } from '../engines.mjs';

test('the Firefox versions too old for the driver', () => {
  for (const [version, old] of [
    ['140.5.0esr', true],
    ['143.0.4', true],
    ['99.0', true],
    ['144.0', false],
    ['153.9.0', false],
    ['1000.0', false],
    ['', false],
  ]) {
    const why = tooOld(version);
    assert.equal(why !== null, old, version);
    if (old) assert.match(why, new RegExp(`^Firefox ${version} .*needs Firefox ${FIREFOX_NEEDED} or later`));
  }
});

// launch() of a Firefox of the version, puppeteer-core's launch a stand-in.
function launchOld(version, env) {
  const script = `
    import { launch } from ${JSON.stringify(new URL('../engines.mjs', import.meta.url).href)};
    const browser = { version: async () => 'firefox/${version}', close: async () => process.stdout.write('closed\\n') };
    await launch(() => ({ launch: async () => browser }));
    console.log('launched');`;
  const all = { ...process.env, ...env, CUPSIZE_WEB_ENGINE: 'firefox' };
  if (!env.CUPSIZE_REQUIRE) delete all.CUPSIZE_REQUIRE;
  const r = spawnSync(process.execPath, ['--input-type=module', '-e', script], { env: all, encoding: 'utf8' });
  return { status: r.status, out: r.stdout, err: r.stderr };
}

test('a Firefox too old is one skip, or one failure where the page tests are required', () => {
  const why = tooOld('140.5.0esr');
  assert.deepEqual(launchOld('140.5.0esr', {}), { status: 77, out: `closed\nskipped: ${why}\n`, err: '' });
  assert.deepEqual(launchOld('140.5.0esr', { CUPSIZE_REQUIRE: '1' }),
    { status: 1, out: 'closed\n', err: `FAIL: ${why}; the page tests are required (CUPSIZE_REQUIRE)\n` });
});
