// The page's modules under node, as the bundler sees them: a package's name
// is looked up in the build's folder of the page's packages, CUPSIZE_WEB_DEPS
// (else build/web-deps), and gives the package's ES module, its "module" (or,
// where that names no file, as @xterm/headless's does, the .mjs beside its
// "main"); a style sheet is an empty module. The tests import packages by
// name too. Imported first (node --import), it registers itself.
import { existsSync, readFileSync } from 'node:fs';
import { isBuiltin, register } from 'node:module';
import { resolve as absolute } from 'node:path';
import { pathToFileURL } from 'node:url';
import { isMainThread } from 'node:worker_threads';

const deps = process.env.CUPSIZE_WEB_DEPS ? pathToFileURL(`${absolute(process.env.CUPSIZE_WEB_DEPS)}/`)
  : new URL('../../build/web-deps/', import.meta.url);

export function resolve(specifier, context, next) {
  if (specifier.endsWith('.css')) return { url: 'data:text/javascript,', shortCircuit: true };
  if (/^[./#]|^[a-z]+:/.test(specifier) || isBuiltin(specifier) || context.parentURL?.includes('/node_modules/')) {
    return next(specifier, context);
  }
  const dir = new URL(`node_modules/${specifier}/`, deps);
  const json = new URL('package.json', dir);
  const pkg = existsSync(json) ? JSON.parse(readFileSync(json, 'utf8')) : {};
  const esm = pkg.exports ? undefined : [pkg.module, pkg.main?.replace(/\.js$/, '.mjs')]
    .map((file) => file && new URL(file, dir)).find((url) => url && existsSync(url));
  return esm ? { url: esm.href, shortCircuit: true } : next(specifier, { ...context, parentURL: json.href });
}

if (isMainThread) register(import.meta.url);
