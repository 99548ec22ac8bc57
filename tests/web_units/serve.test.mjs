// tools/serve-web.mjs answers every request and stays up: a malformed escape
// is a bad request, a path out of its folder is refused, and the page is
// served after either.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { serve } from '../../tools/serve-web.mjs';

// The status of a GET of path, sent as it stands (fetch would normalise it).
const status = (origin, path) =>
  new Promise((ok, fail) => {
    const { hostname, port } = new URL(origin);
    request({ hostname, port, path }, (res) => ok(res.resume().statusCode)).on('error', fail).end();
  });

test('odd requests get an answer, and the page is served after them', async () => {
  const root = mkdtempSync(join(tmpdir(), 'cupsize-serve-'));
  writeFileSync(join(root, 'index.html'), '<!doctype html>');
  const host = await serve(root);
  try {
    for (const [path, want] of [
      ['/%zz', 400],
      ['/%E0%A4%A', 400],
      ['/..%2f..%2fetc%2fpasswd', 403],
      ['/missing.js', 404],
      ['/', 200],
    ]) {
      assert.equal(await status(host.origin, path), want, path);
    }
  } finally {
    await host.close();
    rmSync(root, { recursive: true, force: true });
  }
});
