// The case table of tests/golden/cases.txt, read as tests/transcript.cpp
// reads it (that file says how it is written):
//   import { loadCases } from './cases.mjs';
//   for (const { name, status, input, out } of loadCases(goldenDir)) ...
// input and out are the bytes, as Uint8Array.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

const SPACE = 0x20;
const BAR = 0x7c;
const BACKSLASH = 0x5c;
const OPEN = 0x7b;
const CLOSE = 0x7d;

function bad(what) {
  throw new Error(`cases.txt: ${what}`);
}

const text = (bytes) => Buffer.from(bytes).toString('latin1');

function number(bytes, radix = 10) {
  const s = text(bytes);
  const digits = radix === 16 ? /^[0-9a-fA-F]+$/ : /^[0-9]+$/;
  if (!digits.test(s)) bad(`not a number: ${s}`);
  return parseInt(s, radix);
}

// The lines of bytes (a Buffer or Uint8Array), without their line ends.
function lines(bytes) {
  const out = [];
  let start = 0;
  for (let i = 0; i <= bytes.length; ++i) {
    if (i === bytes.length || bytes[i] === 0x0a) {
      if (i > start || i < bytes.length) out.push(bytes.subarray(start, i));
      start = i + 1;
    }
  }
  return out;
}

// The fields of a line, split at the bars that are not escaped and stripped
// of the spaces around them.
function fields(line) {
  const out = [[]];
  for (let i = 0; i < line.length; ++i) {
    if (line[i] === BAR) {
      out.push([]);
      continue;
    }
    if (line[i] === BACKSLASH && i + 1 < line.length) out.at(-1).push(line[i++]);
    out.at(-1).push(line[i]);
  }
  return out.map((f) => {
    let a = 0;
    let b = f.length;
    while (a < b && f[a] === SPACE) ++a;
    while (b > a && f[b - 1] === SPACE) --b;
    return Uint8Array.from(f.slice(a, b));
  });
}

function readTable(goldenDir) {
  const table = { goldenDir, pieces: new Map(), cases: [] };
  lines(readFileSync(join(goldenDir, 'cases.txt'))).forEach((line, i) => {
    if (line.length === 0 || line[0] === 0x23) return;
    const s = text(line);
    const eq = s.indexOf(' = ');
    if (s.startsWith('case ')) {
      const f = fields(line.subarray(5));
      if (f.length !== 4) bad(`line ${i + 1}: not four fields`);
      table.cases.push(f);
    } else if (eq >= 0) {
      table.pieces.set(s.slice(0, eq), line.subarray(eq + 3));
    } else {
      bad(`line ${i + 1}: neither a piece nor a case`);
    }
  });
  return table;
}

function utf8(out, c) {
  out.push(...Buffer.from(String.fromCharCode(c), 'utf8'));
}

const ESCAPES = new Map(
  [...'nrt0\\|{}'].map((c, i) => [c.charCodeAt(0), '\n\r\t\0\\|{}'.charCodeAt(i)]),
);

// The escape at src.pos, after its backslash, taken off.
function unescape(out, src) {
  if (src.pos >= src.bytes.length) bad('a backslash at the end');
  const c = src.bytes[src.pos];
  const hex = (digits) => {
    const h = src.bytes.subarray(src.pos + 1, src.pos + 1 + digits);
    if (h.length !== digits) bad(`a bad escape: \\${text(h)}`);
    src.pos += digits;
    return number(h, 16);
  };
  if (c === 0x78) {
    out.push(hex(2));
  } else if (c === 0x75) {
    utf8(out, hex(4));
  } else if (ESCAPES.has(c)) {
    out.push(ESCAPES.get(c));
  } else {
    bad(`an unknown escape: \\${String.fromCharCode(c)}`);
  }
  src.pos += 1;
}

// The text that a reference names, with its arguments a.
function resolve(table, name, a, args) {
  if (/^[0-9]+$/.test(name)) {
    const n = Number(name);
    if (n < 1 || n > args.length) bad(`no argument ${name}`);
    return args[n - 1];
  }
  if (name === 'repeat' && a.length === 2) {
    const out = [];
    for (let i = number(a[0]); i > 0; --i) out.push(...a[1]);
    return out;
  }
  if (name.length > 4 && name.endsWith('.txt') && a.length <= 1) {
    const file = readFileSync(join(table.goldenDir, name));
    if (a.length === 0) return [...file];
    const line = lines(file)[number(a[0]) - 1];
    if (line === undefined) bad(`no line ${text(a[0])} in ${name}`);
    return [...line];
  }
  const body = table.pieces.get(name);
  if (body === undefined) bad(`no piece ${name}`);
  return expand(table, { bytes: body, pos: 0 }, a, false);
}

// The bytes that src stands for, read from src.pos: all of it, or as an
// argument up to the space or brace that ends it.
function expand(table, src, args, argument) {
  const out = [];
  while (src.pos < src.bytes.length) {
    const c = src.bytes[src.pos];
    if (argument && (c === SPACE || c === CLOSE)) break;
    src.pos += 1;
    if (c === BACKSLASH) {
      unescape(out, src);
    } else if (c === OPEN) {
      let end = src.pos;
      while (end < src.bytes.length && src.bytes[end] !== SPACE && src.bytes[end] !== CLOSE) ++end;
      if (end === src.bytes.length) bad('an open brace');
      const name = text(src.bytes.subarray(src.pos, end));
      src.pos = end;
      const a = [];
      while (src.pos < src.bytes.length && src.bytes[src.pos] === SPACE) {
        src.pos += 1;
        a.push(expand(table, src, args, true));
      }
      if (src.pos === src.bytes.length) bad('an open brace');
      src.pos += 1;
      for (const b of resolve(table, name, a, args)) out.push(b);
    } else {
      out.push(c);
    }
  }
  return out;
}

export function loadCases(goldenDir) {
  const table = readTable(goldenDir);
  const bytes = (field) => Uint8Array.from(expand(table, { bytes: field, pos: 0 }, [], false));
  return table.cases.map(([name, input, status, out]) => ({
    name: Buffer.from(name).toString('utf8'),
    status: number(status),
    input: bytes(input),
    out: bytes(out),
  }));
}
