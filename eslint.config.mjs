// ESLint over the JavaScript: the page (web/), its build and the scripts in
// tools/, the tests and the web benchmark; ESLint's recommended rules, and
// no finding allowed (make tidy). The packages come from the build's folder
// for them, CUPSIZE_WEB_DEPS, as everywhere else (tools/lifecycle.py).
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = fileURLToPath(new URL('.', import.meta.url));
const require = createRequire(join(resolve(process.env.CUPSIZE_WEB_DEPS ?? join(here, 'web')), 'package.json'));
const js = require('@eslint/js');
const globals = require('globals');

export default [
  { ignores: ['**/node_modules/', 'build/'] },
  js.configs.recommended,
  {
    files: ['**/*.js', '**/*.mjs'],
    languageOptions: { ecmaVersion: 2022, sourceType: 'module' },
  },
  // The page runs in the browser.
  { files: ['web/**/*.js'], languageOptions: { globals: globals.browser } },
  // The service worker, with what build.mjs fills in.
  {
    files: ['web/pwa/sw.js'],
    languageOptions: { globals: { ...globals.serviceworker, CACHE: 'readonly', FILES: 'readonly' } },
  },
  // Node scripts; the tests and the benchmark also hand functions to the page.
  { files: ['**/*.mjs'], languageOptions: { globals: globals.node } },
  { files: ['tests/**/*.mjs', 'bench/**/*.mjs'], languageOptions: { globals: globals.browser } },
];
