// What a first visit to the page weighs, as a host that compresses on the fly
// sends it: each file the visit fetched (the service worker's fetches for
// offline use among them), gzipped at level 9. The page's bound is 120 KB.
//   firstVisit(pageDir, host.log.slice(from)) -> { total, sizes: [[path, bytes]] }
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

export const FIRST_VISIT_BOUND = 120000;

// log: the server's responses of the visit (tools/serve-web.mjs).
export function firstVisit(dir, log) {
  const paths = new Set(log.filter((r) => r.status === 200).map((r) => r.path.replace(/\/$/, '/index.html')));
  const sizes = [...paths].map((p) => [p, gzipSync(readFileSync(join(dir, p)), { level: 9 }).length]);
  return { total: sizes.reduce((n, [, b]) => n + b, 0), sizes };
}
