// tools/serve-web.mjs answers every request and stays up: a malformed escape
// is a bad request, a path out of its folder is refused, and the page is
// served after either. Its command line: what it takes, and a line of
// usage or of what went wrong, never a stack trace, for what it does not.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { command, serve } from '../../tools/serve-web.mjs';

const server = fileURLToPath(new URL('../../tools/serve-web.mjs', import.meta.url));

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

test('the command line', () => {
  const cases = [
    [['build/web'], { root: 'build/web', port: 8000 }],
    [['build/web', '8765'], { root: 'build/web', port: 8765 }],
    [['build/web', '--port', '8765'], { root: 'build/web', port: 8765 }],
    [['--port=8765', 'build/web'], { root: 'build/web', port: 8765 }],
    [['build/web', '-p', '0'], { root: 'build/web', port: 0 }],
    [['--help'], 'help'],
    [['build/web', '-h'], 'help'],
    [[], null],
    [['--port', '8765'], null],
    [['build/web', '--port'], null],
    [['build/web', '--bogus'], null],
    [['build/web', '8765', '--port', '8766'], null],
    [['build/web', '8765', 'more'], null],
    [['build/web', 'http'], null],
    [['build/web', '87.5'], null],
    [['build/web', '65536'], null],
    [['build/web', '-1'], null],
  ];
  for (const [args, want] of cases) assert.deepEqual(command(args), want, args.join(' '));
});

// The server run as a person runs it: what it says, and its status; one
// that says it is serving is stopped, and its status is null.
const run = (...args) =>
  new Promise((ok) => {
    const child = spawn(process.execPath, [server, ...args]);
    let out = '';
    let err = '';
    child.stdout.on('data', (d) => {
      out += d;
      if (/^serving .*\n/.test(out)) child.kill();
    });
    child.stderr.on('data', (d) => (err += d));
    child.on('exit', (status) => ok({ status, out, err }));
  });

test('the server says in a line what is wrong with its command line', { timeout: 60_000 }, async () => {
  const root = mkdtempSync(join(tmpdir(), 'cupsize-serve-'));
  const busy = await serve(root);
  const usage = 'usage: node tools/serve-web.mjs PAGE_DIR [PORT | --port PORT]\n';
  try {
    const help = await run('--help');
    assert.equal(help.status, 0);
    assert.ok(help.out.startsWith(usage), help.out);
    for (const args of [[], [root, '--port', 'x'], [root, '--bogus']]) {
      assert.deepEqual(await run(...args), { status: 2, out: '', err: usage }, args.join(' '));
    }
    const missing = await run(join(root, 'missing'));
    assert.deepEqual([missing.status, missing.err.split('\n').length], [2, 2], missing.err);
    const inUse = await run(root, '--port', new URL(busy.origin).port);
    assert.deepEqual([inUse.status, inUse.err.split('\n').length], [1, 2], inUse.err);
    const serving = await run(root, '--port', '0');
    assert.equal(serving.status, null, serving.err);
    assert.match(serving.out, /^serving .* at http:\/\/127\.0\.0\.1:\d+\/ /);
  } finally {
    await busy.close();
    rmSync(root, { recursive: true, force: true });
  }
});
