// Every unit of this folder in this one process, with the page's packages
// found as hooks.mjs finds them; or only the files named.
//   node tests/web_units/all.mjs [FILE.test.mjs...]
// node:test fails the process when a test fails.
import './hooks.mjs';
import { readdirSync } from 'node:fs';
import { pathToFileURL } from 'node:url';

const here = new URL('.', import.meta.url);
const files = process.argv.length > 2 ? process.argv.slice(2).map((f) => pathToFileURL(f))
  : readdirSync(here).filter((f) => f.endsWith('.test.mjs')).sort().map((f) => new URL(f, here));
for (const file of files) await import(file);
