// Typing: into a real text field below the screen on a touch screen, or
// where the screen is the view; its keyboard, composition, autocorrection and
// paste are the browser's own. With a mouse and keyboard, into the terminal
// itself, as in a console.
import { keys, pasted } from './field.js';
import { unescaped } from './line.js';

export const usesField = (page) => page.touch.matches || page.mode === 'text';

// The key a Ctrl+ key in the field sends: Ctrl+D the end of the line or of
// input, Ctrl+C an interrupt where no text is selected (else it copies);
// null for any other key.
export function control(e, selected) {
  if (e.isComposing || !e.ctrlKey || e.altKey || e.metaKey) return null;
  const k = e.key.toLowerCase();
  if (k === 'd') return '\x04';
  if (k === 'c' && !selected) return '\x03';
  return null;
}

// Whether a prompt asks yes or no.
export const question = (prompt) => /\(y\/n\)\s*$/.test(prompt);

// Where the keys go: the field, shown while the program reads, holds what is
// typed of the line; focus moves with the keys. The terminal is in the order
// of Tab only while it takes them, and the note of how to leave it
// (Shift+Tab) shows then.
export function choose(page, focused = document.activeElement) {
  const on = usesField(page);
  const { term, input, field } = page;
  document.body.dataset.typing = on ? 'field' : 'terminal';
  if (term) {
    term.textarea.setAttribute('inputmode', on ? 'none' : 'text');
    term.textarea.tabIndex = on || !input ? -1 : 0;
  }
  page.leave.hidden = on || !input;
  page.form.hidden = !on || !input;
  field.value = on && input ? input.typed() : '';
  if (input && focused === term?.textarea && on) field.focus();
  else if (input && focused === field && !on) term?.focus();
}

// The prompt the program waits at labels the field and the terminal's own
// text field, and decides the keyboard: a number pad for a girth, letters
// and the two answers as buttons for a question of yes or no.
export function asked(page, text) {
  // Stryker disable next-line ConditionalExpression,LogicalOperator: each read of this program follows its prompt, and labelling with the same prompt again changes nothing
  if (!text || text === page.prompt) return;
  page.prompt = text;
  const yes = question(text);
  page.label.textContent = text;
  page.term?.textarea.setAttribute('aria-label', text);
  page.field.inputMode = yes ? 'text' : 'decimal';
  page.field.enterKeyHint = yes ? 'done' : 'next';
  page.yesno.hidden = !yes;
}

// The run ended: no prompt waits, and the keys go where the screen takes them.
export function ended(page) {
  page.prompt = '';
  choose(page);
}

export function listen(page) {
  const { field } = page;
  // The field's text, as the line discipline takes it: what changed since
  // the line was typed is taken back and typed again, by characters; an
  // escape sequence pasted into it, as the terminal's, is left out whole.
  function sync() {
    // eslint-disable-next-line no-control-regex
    const value = unescaped(field.value).replace(/[\x00-\x08\x0a-\x1f\x7f]/g, '');
    if (value !== field.value) field.value = value;
    page.input?.input(keys(page.input.typed(), value));
  }
  // Sends the line with the key given (Enter, Ctrl+D, Ctrl+C); the field
  // starts empty again.
  function send(key) {
    sync();
    field.value = '';
    page.input?.input(key);
  }

  page.touch.addEventListener('change', () => choose(page));
  // A tap on the screen types into the field where it is shown, and into
  // the terminal otherwise.
  page.scroller.addEventListener('click', () => (usesField(page) ? field.focus() : page.term?.focus()));
  field.addEventListener('input', sync);
  // The form's buttons answer, and the field keeps the focus: a press in the
  // form but on the field leaves it where it is, and an answer (by a key on a
  // button too) gives it back, so that a phone's keyboard stays open and the
  // next answer goes where the last did.
  page.form.addEventListener('mousedown', (e) => e.target !== field && e.preventDefault());
  page.form.addEventListener('submit', (e) => {
    e.preventDefault();
    send('\r');
    field.focus();
  });
  for (const b of page.yesno.querySelectorAll('[data-line]')) {
    b.addEventListener('click', () => {
      field.value = b.dataset.line;
      send('\r');
      field.focus();
    });
  }
  // In the terminal Tab is typed while the program reads, and Shift+Tab,
  // which is nothing to the program, leaves it, as the note beside it says
  // (index.html); once the program has ended, both leave it. Here before
  // xterm.js, which would take them. The key is known by its code: WebKitGTK
  // names Shift+Tab's Unidentified (GTK's ISO_Left_Tab).
  page.terminalBox.addEventListener('keydown', (e) => {
    if (e.code === 'Tab' && (e.shiftKey || !page.input)) e.stopPropagation();
  }, true);
  field.addEventListener('keydown', (e) => {
    const key = control(e, field.selectionStart !== field.selectionEnd);
    if (!key) return;
    e.preventDefault();
    send(key);
  });
  // Text with line ends: each line is sent as if typed and ended with Enter.
  field.addEventListener('paste', (e) => {
    // Stryker disable next-line StringLiteral: with no clipboard data the paste is the field's own, whatever stands in for its text without a line end
    const got = pasted(field.value, field.selectionStart, field.selectionEnd, e.clipboardData?.getData('text/plain') ?? '');
    if (!got) return;
    e.preventDefault();
    for (const l of got.lines) {
      field.value = l;
      send('\r');
    }
    field.value = got.rest;
    sync();
  });
}
