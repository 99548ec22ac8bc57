#!/usr/bin/env node
// Serves the built page as a static host does: a file's .br or .gz copy where
// the browser accepts it, other text gzipped as it goes out, an ETag on each,
// a folder without its slash redirected, nothing whose real path lies out of
// the folder, and nosniff. For trying the page here, and for the benchmark and
// the tests, which read what was sent:
//   node tools/serve-web.mjs build/web [PORT | --port PORT]
import { createHash } from 'node:crypto';
import { readFileSync, realpathSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { gzipSync } from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.txt': 'text/plain; charset=utf-8',
};
const text = /^(text\/|image\/svg|application\/(manifest\+)?json)/;

// The encodings the browser accepts, of those the host may use.
function accepted(header, encodings) {
  const offered = new Set(
    String(header ?? '')
      .split(',')
      .map((e) => e.trim().split(';'))
      .filter(([, q]) => q?.trim() !== 'q=0')
      .map(([e]) => e.trim()),
  );
  return encodings.filter((e) => offered.has(e));
}

// A server for the folder root on 127.0.0.1. encodings: those it may send,
// in order of preference. Each response is recorded in log: the path, the
// encoding and the bytes of its body.
export async function serve(root, { port = 0, encodings = ['br', 'gzip'] } = {}) {
  root = resolve(root);
  const real = realpathSync(root);
  // The name's real file and stat, or 404 (missing) or 403 (out of the folder).
  const look = (name) => {
    try {
      const file = realpathSync(name);
      if (file !== real && !file.startsWith(real + sep)) return { status: 403 };
      return { file, stat: statSync(file) };
    } catch {
      return { status: 404 };  // missing, a name too long, or a loop of links
    }
  };
  const log = [];
  const server = createServer((req, res) => {
    // Every answer, recorded. nosniff on all but an error, as nginx does: an
    // error names no type, and with nosniff Firefox and WebKitGTK report a
    // failed load of a script otherwise than the page can tell.
    const answer = (path, status, headers = {}, encoding = null, body = undefined) => {
      const nosniff = status < 400 ? { 'x-content-type-options': 'nosniff' } : {};
      res.writeHead(status, { ...nosniff, ...headers }).end(body);
      log.push({ path, status, encoding, bytes: status === 200 ? headers['content-length'] : 0 });
    };
    let url;
    let path;
    try {
      url = new URL(req.url, 'http://host');
      path = decodeURIComponent(url.pathname);
    } catch {
      return answer(req.url, 400);  // a malformed escape such as %zz
    }
    let name = resolve(join(root, path));
    if (name !== root && !name.startsWith(root + sep)) return answer(path, 403);
    if (!['GET', 'HEAD'].includes(req.method)) return answer(path, 404);
    let found = look(name);
    if (found.stat?.isDirectory()) {
      // So that the page's own addresses resolve in its folder; one slash
      // first, so that the address stays on this host.
      const location = `${url.pathname.replace(/^\/+/, '/')}/${url.search}`;
      if (!path.endsWith('/')) return answer(path, 301, { location });
      name = join(name, 'index.html');
      found = look(name);
    }
    if (!found.stat?.isFile()) return answer(path, found.status ?? 404);
    const type = types[extname(name)] ?? 'application/octet-stream';
    let body;
    let encoding = null;
    try {
      body = readFileSync(found.file);
      for (const e of accepted(req.headers['accept-encoding'], encodings)) {
        const copy = look(name + { br: '.br', gzip: '.gz' }[e]);
        if (copy.stat?.isFile()) {
          [body, encoding] = [readFileSync(copy.file), e];
          break;
        }
        if (e === 'gzip' && text.test(type)) {
          [body, encoding] = [gzipSync(body, { level: 6 }), e];
          break;
        }
      }
    } catch {
      return answer(path, 500);  // a file that cannot be read, such as /proc/self/mem
    }
    // Each copy may be kept, and is then checked with the host before use.
    const tag = `"${createHash('sha1').update(body).digest('hex').slice(0, 16)}"`;
    const headers = { 'cache-control': 'no-cache', etag: tag, vary: 'accept-encoding' };
    if (req.headers['if-none-match']?.split(/\s*,\s*/).includes(tag)) return answer(path, 304, headers, encoding);
    Object.assign(headers, { 'content-type': type, 'content-length': body.length });
    if (encoding) headers['content-encoding'] = encoding;
    answer(path, 200, headers, encoding, req.method === 'HEAD' ? undefined : body);
  });
  // A port in use or out of range fails the call, not the process.
  await new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => {
      server.off('error', fail);
      ok();
    });
  });
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    log,
    close: () =>
      new Promise((ok) => {
        server.close(ok);
        server.closeAllConnections();
      }),
  };
}

const usage = 'usage: node tools/serve-web.mjs PAGE_DIR [PORT | --port PORT]';

// The folder and port a command line names (port 8000 unless it says, 0 for
// any free one), 'help' for -h or --help, or null when it is not a command
// line of this server.
export function command(args) {
  let line;
  try {
    const options = { port: { type: 'string', short: 'p' }, help: { type: 'boolean', short: 'h' } };
    line = parseArgs({ args, options, allowPositionals: true });
  } catch {
    return null;  // an unknown option, or --port without a value
  }
  const { values, positionals } = line;
  if (values.help) return 'help';
  const [root, port = values.port ?? '8000', ...rest] = positionals;
  const twice = values.port !== undefined && positionals.length > 1;
  if (!root || rest.length > 0 || twice || !/^\d{1,5}$/.test(port) || Number(port) > 65535) return null;
  return { root, port: Number(port) };
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) {
  const line = command(process.argv.slice(2));
  if (line === 'help') {
    console.log(`${usage}\nServes the folder (make web builds build/web) at 127.0.0.1, port 8000 by default.`);
    process.exit(0);
  }
  if (!line) {
    console.error(usage);
    process.exit(2);
  }
  if (!statSync(line.root, { throwIfNoEntry: false })?.isDirectory()) {
    console.error(`serve-web.mjs: ${line.root} is not a folder (make web builds build/web)`);
    process.exit(2);
  }
  try {
    const { origin } = await serve(line.root, { port: line.port });
    console.log(`serving ${resolve(line.root)} at ${origin}/ (Ctrl+C to stop)`);
  } catch (e) {
    console.error(`serve-web.mjs: cannot serve at port ${line.port}: ${e.code === 'EADDRINUSE' ? 'in use' : e.message}`);
    process.exit(1);
  }
}
