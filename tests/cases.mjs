// The case table of tests/golden/cases.txt as the pipe tests read it, from
// cases.json, which the build's cases_json writes (tests/cases_json.cpp):
//   import { loadCases } from './cases.mjs';
//   for (const { name, status, input, out } of loadCases()) ...
// input and out are the bytes, as Uint8Array. The file is $CUPSIZE_CASES,
// or else the host build's. piece(NAME) is a piece of the worked example
// that cases_json wrote beside it, as text.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

// Each byte of a field is the character of that code.
const bytes = (field) => Uint8Array.from(Buffer.from(field, 'latin1'));

const casesFile = process.env.CUPSIZE_CASES ?? join(here, '../build/host/cases.json');

export const piece = (name) => readFileSync(join(dirname(casesFile), 'pieces', name), 'utf8');

export function loadCases(file = casesFile) {
  return JSON.parse(readFileSync(file, 'ascii')).map(({ name, status, input, out }) => ({
    name: Buffer.from(name, 'latin1').toString('utf8'),
    status,
    input: bytes(input),
    out: bytes(out),
  }));
}
