// The answer field's text as keys for the line discipline.

// The keys that turn the text was, as the line holds it, into now: a
// Backspace for each character after what the two share, then the rest of
// now. Characters, not UTF-16 units: a Backspace takes back a whole one.
export function keys(was, now) {
  const a = [...was];
  const b = [...now];
  let same = 0;
  // Past the end of now, b[same] is undefined, which no character equals.
  while (same < a.length && a[same] === b[same]) same++;
  return '\x7f'.repeat(a.length - same) + b.slice(same).join('');
}

// Text pasted over the selection from start to end of value, where it holds a
// line end (LF, CR LF or a CR alone): the lines to send, each as if typed and
// ended with Enter, and what stays in the field after the last line end.
// null for text without a line end, which the field takes as it is.
export function pasted(value, start, end, text) {
  if (!/[\r\n]/.test(text)) return null;
  const lines = (value.slice(0, start) + text + value.slice(end)).split(/\r\n|\r|\n/);
  const rest = lines.pop();
  return { lines, rest };
}
