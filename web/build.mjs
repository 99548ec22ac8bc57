// Bundles the page into one folder that any static server can serve, and
// that opens from file:// too: index.html with the styles and its content
// policy inline; app.js, the page's code with the program inside it; term.js,
// the terminal (xterm.js); the manifest, the icons and sw.js, for installing
// and offline use; and beside each text file its .gz and .br. The files are
// the table's (targets.json, holds, page), no more and no less.
//   node build.mjs PROGRAM.wasm OUT_DIR VERSION
// cmake/page.cmake calls it, with the npm packages in CUPSIZE_WEB_DEPS.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { brotliCompressSync, constants } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));
const [wasm, out] = process.argv.slice(2, 4).map((p) => resolve(p));
const version = process.argv[4];
function fail(why) {
  console.error(`build.mjs: ${why}`);
  process.exit(1);
}
// Every function the program imports, the page's WASI host gives: a program
// that asks for another fails here, not in the browser.
const { wasi, Exit } = await import('./src/wasi.js');
const bytes = readFileSync(wasm);
const given = Object.keys(wasi({}));
const lacking = WebAssembly.Module.imports(new WebAssembly.Module(bytes))
  .filter((i) => i.module !== 'wasi_snapshot_preview1' || !given.includes(i.name)).map((i) => `${i.module}.${i.name}`);
if (lacking.length > 0) fail(`${wasm} imports ${lacking.join(', ')}, which the page's WASI host (src/wasi.js) lacks`);
// The memory below END is Asyncify's (src/asyncify.js): the program's data
// begins at END, where wasm-ld puts it, and its stack (wasm-ld's first global,
// __stack_pointer) after the data, not before it as with --stack-first. Both
// are read from binaryen's wasm-dis: the lowest start of an active data
// segment, and the first global's start, each where it is a constant.
const { END, instantiate } = await import('./src/asyncify.js');
let text;
try {
  text = execFileSync('wasm-dis', [wasm], { encoding: 'utf8', maxBuffer: 2 ** 28 });
} catch (e) {
  fail(`wasm-dis (Debian package binaryen) cannot read ${wasm}: ${e.message}`);
}
const starts = [...text.matchAll(/^ \(data (?:\$\S+ )?\(i32\.const (-?\d+)\)/gm)].map((m) => Number(m[1]));
const data = starts.length > 0 ? Math.min(...starts) : undefined;
const firstGlobal = /^ \(global .*$/m.exec(text)?.[0] ?? '';
const stack = /^ \(global \S+ \((?:mut )?i32\) \(i32\.const (-?\d+)\)\)$/.exec(firstGlobal)?.[1];
if (data !== END || !(Number(stack) > data)) {
  fail(`${wasm} has its data at ${data ?? 'none'} and its stack at ${stack ?? 'none'}: src/asyncify.js needs the data at ${END}, the stack above it`);
}
const deps = resolve(process.env.CUPSIZE_WEB_DEPS ?? here);
const nodeModules = join(deps, 'node_modules');
const require = createRequire(join(deps, 'package.json'));
function load(name) {
  try {
    return import(pathToFileURL(require.resolve(name)).href);
  } catch {
    return fail(`${name} is not in ${nodeModules} (tools/lifecycle.py installs it there)`);
  }
}
const esbuild = await load('esbuild');
const { minify } = await load('terser');
// zopfli writes gzip that any browser reads, 5% smaller than zlib's best.
const zopfli = await load('@gfx/zopfli');
mkdirSync(out, { recursive: true });

// The program deflated, in base64, as program.js unpacks it.
const program = Buffer.from(await zopfli.zlibAsync(bytes, { numiterations: 15 }));

// The page's code, with pwa/register.js; the terminal, which the page finds
// as window.cupsizeTerminal.
const bundles = [];
for (const [name, contents, globalName] of [
  ['app', "import './src/main.js';\nimport './pwa/register.js';\n"],
  ['term', "export * from './src/terminal.js';\n", 'cupsizeTerminal'],
]) {
  bundles.push(await esbuild.build({
    stdin: { contents, resolveDir: here, sourcefile: `${name}.js` },
    bundle: true,
    format: 'iife',
    globalName,
    target: 'es2021',
    minify: true,
    legalComments: 'linked',
    outdir: out,
    entryNames: name,
    nodePaths: [nodeModules],
    loader: { '.css': 'css' },
    define: { PROGRAM_BASE64: JSON.stringify(program.toString('base64')) },
    logLevel: 'warning',
    metafile: true,
    write: false,
  }));
}
const outputs = bundles.flatMap((b) => b.outputFiles);
const output = (name) => outputs.find((f) => f.path === join(out, name));
const write = (name, data) => writeFileSync(join(out, name), data);
// esbuild gathers only the licence comments in the code: app.js.LEGAL.txt also
// gets the whole licence of every package bundled, and a package without one
// stops the build.
const packages = new Set();
for (const input of bundles.flatMap((b) => Object.keys(b.metafile.inputs))) {
  const m = /^.*node_modules\/(?:@[^/]+\/)?[^/]+\//.exec(input);
  if (m) packages.add(resolve(m[0]));
}
const licences = [...packages]
  .map((dir) => {
    const { name, version: v, license } = JSON.parse(readFileSync(join(dir, 'package.json'), 'utf8'));
    const file = readdirSync(dir).find((f) => /^licen[cs]e/i.test(f));
    if (!file) fail(`${name}: no licence file to ship with app.js`);
    return `${name} ${v} (${license}), ${file}:\n\n${readFileSync(join(dir, file), 'utf8').trim()}\n`;
  })
  .sort();
for (const f of outputs) {
  if (f.path.endsWith('.LEGAL.txt') && f !== output('app.js.LEGAL.txt')) writeFileSync(f.path, f.contents);
}
write('app.js.LEGAL.txt',
  `${output('app.js.LEGAL.txt')?.text ?? ''}\nThe licences of the packages in app.js and term.js:\n\n${licences.join('\n')}`);
// terser, after esbuild, takes another 6% off the gzipped scripts. In
// term.js it also shortens xterm.js's private members, the names that begin
// with _, 5% more: term.js holds every module that uses them (xterm.js and
// its fit), and no name of its exports, of the page's or of the browser's
// begins so.
for (const name of ['app.js', 'term.js']) {
  const mangle = name === 'term.js' ? { properties: { regex: /^_/ } } : true;
  const script = await minify(output(name).text, { compress: { passes: 3 }, mangle, ecma: 2020 });
  write(name, script.code);
}

// The styles inline: the page's first paint waits for no other file.
const style = await esbuild.build({
  stdin: { contents: (output('term.css')?.text ?? '') + readFileSync(join(here, 'style.css'), 'utf8'), loader: 'css' },
  minify: true,
  legalComments: 'inline',
  write: false,
  logLevel: 'warning',
});
let html = readFileSync(join(here, 'index.html'), 'utf8');
// The field's label is the program's first prompt before the program runs
// (the page then labels it with each prompt it waits at): the program's own,
// what the screen has of the line it first waits at, as the page labels it
// (run.js), run here with no input.
const { screen } = await import('./src/screen.js');
const shown = screen(() => {}, 1);
let prompt = null;
const decoder = new TextDecoder();
const host = wasi({
  memory: () => run.exports.memory,
  read: async () => {
    shown.ask();
    prompt ??= shown.asked;
    return new Uint8Array(0);
  },
  write: (b) => shown.write(decoder.decode(b, { stream: true })),
});
const run = await instantiate(bytes, { wasi_snapshot_preview1: host });
await run.start().catch((e) => {
  if (!(e instanceof Exit)) throw e;
});
const label = '<label id="field-label" for="field"></label>';
if (!prompt || !html.includes(label)) fail(`index.html: no ${label} for the program's first prompt (${prompt})`);
html = html.replace(label, () => label.replace('></', `>${prompt.replace(/[&<>]/g, (c) => `&#${c.charCodeAt(0)};`)}</`));
const links = /[ \t]*<link rel="stylesheet" href="term\.css">\n[ \t]*<link rel="stylesheet" href="style\.css">\n/;
if (!links.test(html)) fail('index.html: the two stylesheet links are not where the build inlines them');
html = html.replace(links, () => `<style>${style.outputFiles[0].text.trim()}</style>\n`);
write('index.html', html);

// Icons: the SVG for the page, PNGs for the manifest and for iOS.
copyFileSync(join(here, 'pwa/icon.svg'), join(out, 'icon.svg'));
for (const [svg, size, png] of [
  ['icon.svg', 192, 'icon-192.png'],
  ['icon.svg', 512, 'icon-512.png'],
  ['icon-maskable.svg', 512, 'icon-maskable-512.png'],
  ['icon-maskable.svg', 180, 'apple-touch-icon.png'],
]) {
  execFileSync('rsvg-convert', ['-w', size, '-h', size, '-o', join(out, png), join(here, 'pwa', svg)]);
}
copyFileSync(join(here, 'pwa/manifest.webmanifest'), join(out, 'manifest.webmanifest'));
copyFileSync(join(here, '../LICENSE'), join(out, 'LICENSE'));

// The service worker keeps what the page needs to run (the launcher's icons
// are the system's once installed), the page as ./, the URL it was loaded
// from. Its first line and its cache name the digest of those files, so that
// any change to them is a new worker to the browser.
const files = ['./', 'app.js', 'term.js', 'icon.svg', 'manifest.webmanifest'];
const hash = createHash('sha256');
for (const f of files) hash.update(readFileSync(join(out, f === './' ? 'index.html' : f)));
const digest = hash.digest('hex').slice(0, 16);
const worker = await esbuild.build({
  entryPoints: [join(here, 'pwa/sw.js')],
  bundle: true,
  format: 'iife',
  target: 'es2020',
  minify: true,
  define: { CACHE: JSON.stringify(`cupsize-${digest}`), FILES: JSON.stringify(files) },
  banner: { js: `// cupsize ${version}, files ${digest}` },
  write: false,
  logLevel: 'warning',
});
write('sw.js', worker.outputFiles[0].contents);

// The precompressed copies the table lists, each even where it is no smaller:
// the table, not the size, says what the page holds. Then the page is to hold
// no file more and none less than the table lists.
const listed = JSON.parse(readFileSync(join(here, '../targets.json'), 'utf8')).holds.page;
for (const f of listed.filter((name) => /\.(gz|br)$/.test(name) && existsSync(join(out, name.slice(0, -3))))) {
  const body = readFileSync(join(out, f.slice(0, -3)));
  write(f, f.endsWith('.gz') ? Buffer.from(await zopfli.gzipAsync(body, { numiterations: 5 }))
    : brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }));
}
const made = readdirSync(out);
const wrong = [...made.filter((f) => !listed.includes(f)).map((f) => `${f} is not listed`),
  ...listed.filter((f) => !made.includes(f)).map((f) => `${f} is missing`)];
if (wrong.length > 0) fail(`${out} is not as targets.json lists it (holds, page): ${wrong.join(', ')}`);
