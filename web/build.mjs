// Bundles the page into one folder that any static file server can serve,
// and that opens from file:// too: index.html, app.js with the (asyncified)
// program embedded, and app.css.
//   node build.mjs PROGRAM.wasm OUT_DIR
import { copyFileSync, mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import * as esbuild from 'esbuild';

const here = dirname(fileURLToPath(import.meta.url));
const [wasm, out] = process.argv.slice(2).map((p) => resolve(p));
mkdirSync(out, { recursive: true });

// The program, from where the build put it, as bytes inside the bundle.
const program = {
  name: 'program',
  setup(build) {
    build.onResolve({ filter: /^cupsize\.wasm$/ }, () => ({ path: wasm }));
  },
};

await esbuild.build({
  entryPoints: { app: join(here, 'src/main.js') },
  bundle: true,
  format: 'iife',
  target: 'es2020',
  minify: true,
  legalComments: 'linked',
  outdir: out,
  loader: { '.wasm': 'binary', '.css': 'css' },
  plugins: [program],
  logLevel: 'warning',
});
// The page's own styles go after the terminal's; the license goes with it.
copyFileSync(join(here, 'index.html'), join(out, 'index.html'));
copyFileSync(join(here, 'style.css'), join(out, 'style.css'));
copyFileSync(join(here, '../LICENSE'), join(out, 'LICENSE'));
