// tools/serve-web.mjs answers every request and stays up: a malformed escape
// is a bad request, a path out of its folder is refused, and so is a link
// that leads out of it; a file that cannot be read is an error; a folder
// without its slash is redirected; and the page is served after any of them.
// Every answer but an error forbids the browser to guess a type. Its command
// line: what it takes, and a line of usage or of what went wrong, never a
// stack trace, for what it does not.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { command, serve } from '../../tools/serve-web.mjs';

const server = fileURLToPath(new URL('../../tools/serve-web.mjs', import.meta.url));

// The answer to a GET of path, sent as it stands (fetch would normalise it).
const get = (origin, path) =>
  new Promise((ok, fail) => {
    const { hostname, port } = new URL(origin);
    request({ hostname, port, path }, (res) => ok(res.resume())).on('error', fail).end();
  });
const status = async (origin, path) => (await get(origin, path)).statusCode;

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

// Each answer: its status, its redirect, and whether it forbids sniffing.
async function answers(origin, rows) {
  for (const [path, want, location] of rows) {
    const { statusCode, headers } = await get(origin, path);
    const nosniff = want < 400 ? 'nosniff' : undefined;
    assert.deepEqual([statusCode, headers.location, headers['x-content-type-options']], [want, location, nosniff], path);
  }
}

test('links out of the folder are refused, a folder gets its slash', async () => {
  const root = mkdtempSync(join(tmpdir(), 'cupsize-serve-'));
  writeFileSync(join(root, 'index.html'), '<!doctype html>');
  mkdirSync(join(root, 'web'));
  writeFileSync(join(root, 'web', 'index.html'), '<!doctype html>');
  mkdirSync(join(root, 'leak'));
  symlinkSync('/etc/passwd', join(root, 'leak', 'index.html'));
  symlinkSync('/etc/passwd', join(root, 'passwd'));
  symlinkSync('/proc/self/mem', join(root, 'mem'));
  symlinkSync('/etc', join(root, 'etc'));
  symlinkSync('web/index.html', join(root, 'page.html'));
  const host = await serve(root);
  try {
    await answers(host.origin, [
      ['/passwd', 403],
      ['/mem', 403],
      ['/etc/passwd', 403],
      ['/etc', 403],
      ['/leak/', 403],
      ['/page.html', 200],
      ['/web', 301, '/web/'],
      ['/web?a=1&b', 301, '/web/?a=1&b'],
      ['/x/..//web', 301, '/web/'],
      ['/web/', 200],
      ['/web/missing', 404],
      ['/', 200],
    ]);
  } finally {
    await host.close();
    rmSync(root, { recursive: true, force: true });
  }
});

test('a file that cannot be read is an error, and the server goes on', async () => {
  const host = await serve('/proc/self');
  try {
    await answers(host.origin, [
      ['/mem', 500],
      ['/status', 200],
    ]);
  } finally {
    await host.close();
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
