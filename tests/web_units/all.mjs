// Every unit of this folder in this one process, with the page's packages
// found as hooks.mjs finds them; or only the files named. --except leaves a
// file of the folder out; with --bail, the first test to fail ends the
// process (make mutate-web: a mutant is killed there).
//   node tests/web_units/all.mjs [--bail] [--except NAME.test.mjs]... [FILE.test.mjs...]
// node:test fails the process when a test fails.
import './hooks.mjs';
import { readdirSync } from 'node:fs';
import { afterEach } from 'node:test';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';

const { values, positionals } = parseArgs({
  allowPositionals: true,
  options: { bail: { type: 'boolean' }, except: { type: 'string', multiple: true, default: [] } },
});
if (values.bail) {
  afterEach((t) => {
    if (t.passed) return;
    console.error(`not ok: ${t.fullName}`);
    process.exit(1);
  });
}
const here = new URL('.', import.meta.url);
const files = positionals.length > 0 ? positionals.map((f) => pathToFileURL(f))
  : readdirSync(here).filter((f) => f.endsWith('.test.mjs') && !values.except.includes(f)).sort().map((f) => new URL(f, here));
for (const file of files) await import(file);
