// tests/cases.mjs reads the case table byte for byte as the pipe tests do:
// the digest of each case, checked against their own reading.
//   node tests/cases_test.mjs DIALOGUE_TESTS GOLDEN_DIR
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { test } from 'node:test';
import { loadCases } from './cases.mjs';

const [dialogueTests, golden] = process.argv.slice(2);

// FNV-1a, 32 bits, of a case: its name, status (in decimal), input and
// output, each after a NUL but the first (as tests/pipe_test.cpp has it).
function digest({ name, status, input, out }) {
  let h = 2166136261;
  const parts = [Buffer.from(name), Buffer.from(String(status)), input, out];
  parts.forEach((part, i) => {
    for (const b of i === 0 ? part : [0, ...part]) h = Math.imul(h ^ b, 16777619) >>> 0;
  });
  return h.toString(16);
}

test('the pipe tests read the table alike', () => {
  const cases = loadCases(golden);
  assert.ok(cases.length > 0);
  const run = spawnSync(dialogueTests, ['--gtest_filter=Cases.ReadAlikeForTheWebPage'], {
    env: { ...process.env, CUPSIZE_CASES_DIGESTS: cases.map(digest).join(' ') },
    encoding: 'utf8',
  });
  assert.equal(run.status, 0, run.stdout + run.stderr);
  assert.match(run.stdout, /\[ {7}OK \] Cases\.ReadAlikeForTheWebPage/, 'ran, not skipped');
});
