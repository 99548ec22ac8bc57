// The page's modules (web/src) import one another without a circle: no two
// of them import each other, directly or round others. A circle names the
// modules on it.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { test } from 'node:test';

const src = new URL('../../web/src/', import.meta.url);

// The modules of the folder each of web/src's modules imports (or exports
// from), by file name.
function graph() {
  const files = readdirSync(src).filter((f) => f.endsWith('.js'));
  return Object.fromEntries(files.map((f) => {
    const text = readFileSync(new URL(f, src), 'utf8');
    const named = [...text.matchAll(/^(?:import|export)\b[^;]*?\bfrom\s+'\.\/([^']+)'|^import\s+'\.\/([^']+)'/gms)];
    return [f, named.map((m) => m[1] ?? m[2])];
  }));
}

// A circle of imports in edges, as the modules on it, the first again at the
// end; null where there is none.
function circle(edges) {
  const state = {};  // 'open' while a module's imports are walked, then 'done'
  const path = [];
  function walk(m) {
    if (state[m] === 'open') return [...path.slice(path.indexOf(m)), m];
    if (state[m] === 'done') return null;
    state[m] = 'open';
    path.push(m);
    for (const next of edges[m] ?? []) {
      const found = walk(next);
      if (found) return found;
    }
    path.pop();
    state[m] = 'done';
    return null;
  }
  for (const m of Object.keys(edges)) {
    const found = walk(m);
    if (found) return found;
  }
  return null;
}

test('what finds a circle of imports finds one, and only one', () => {
  const cases = [
    [{ 'a.js': ['b.js'], 'b.js': ['a.js'] }, ['a.js', 'b.js', 'a.js']],
    [{ 'a.js': ['b.js'], 'b.js': ['c.js'], 'c.js': ['d.js', 'b.js'], 'd.js': [] }, ['b.js', 'c.js', 'b.js']],
    [{ 'a.js': ['a.js'] }, ['a.js', 'a.js']],
    [{ 'a.js': ['b.js', 'c.js'], 'b.js': ['c.js'], 'c.js': [] }, null],
  ];
  for (const [edges, found] of cases) assert.deepEqual(circle(edges), found, JSON.stringify(edges));
});

test('no circle of imports among the page\'s modules', () => {
  const edges = graph();
  assert.ok(edges['main.js'].includes('run.js') && edges['view.js'].includes('screen.js'), JSON.stringify(edges));
  assert.equal(circle(edges)?.join(' -> ') ?? null, null);
});
