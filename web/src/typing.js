// Typing: into a real text field below the screen on a touch screen, or
// where the screen is the view; its keyboard, composition, autocorrection and
// paste are the browser's own. With a mouse and keyboard, into the terminal
// itself, as in a console.
import { keys, pasted } from './field.js';
import { unescaped } from './line.js';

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

// The keys of a page, which keeps the prompt the program waits at. The
// elements: the answer's form, its field, label and yes-or-no buttons, the
// note of how to leave the terminal, the box of the screens, the terminal's
// box; touch, the media query of a touch screen. Of the rest of the page:
// term(), the terminal once loaded; input(), the line discipline of the
// program while it runs; mode(), which screen shows the dialogue.
export function typing({ form, field, label, yesno, leave, scroller, terminalBox, touch }, { term, input, mode }) {
  let prompt = '';  // the line the program waits at
  const doc = form.ownerDocument;

  const usesField = () => touch.matches || mode() === 'text';
  // The keys to where the screen takes them, the field or the terminal.
  const focus = () => (usesField() ? field.focus() : term()?.focus());

  // Where the keys go: the field, shown while the program reads, holds what
  // is typed of the line; focus moves with the keys. The terminal is in the
  // order of Tab only while it takes them, and the note of how to leave it
  // (Shift+Tab) shows then.
  function choose(focused = doc.activeElement) {
    const on = usesField();
    const t = term();
    const line = input();
    doc.body.dataset.typing = on ? 'field' : 'terminal';
    if (t) {
      t.textarea.setAttribute('inputmode', on ? 'none' : 'text');
      t.textarea.tabIndex = on || !line ? -1 : 0;
    }
    leave.hidden = on || !line || !t;
    form.hidden = !on || !line;
    field.value = on && line ? line.typed() : '';
    if (line && focused === t?.textarea && on) field.focus();
    else if (line && focused === field && !on) t?.focus();
  }

  // The prompt the program waits at labels the field and the terminal's own
  // text field, and decides the keyboard: a number pad for a girth, letters
  // and the two answers as buttons for a question of yes or no.
  function asked(text) {
    // Stryker disable next-line ConditionalExpression,LogicalOperator: each read of this program follows its prompt, and labelling with the same prompt again changes nothing
    if (!text || text === prompt) return;
    prompt = text;
    const yes = question(text);
    label.textContent = text;
    term()?.textarea.setAttribute('aria-label', text);
    field.inputMode = yes ? 'text' : 'decimal';
    field.enterKeyHint = yes ? 'done' : 'next';
    yesno.hidden = !yes;
  }

  // The run ended: no prompt waits, and the keys go where the screen takes them.
  function ended() {
    prompt = '';
    choose();
  }

  // The terminal, new: its keys to the program, its own text field labelled
  // by the prompt, and given to the field where the field takes the keys.
  function attach(t) {
    t.onData((data) => input()?.input(data));
    t.textarea.addEventListener('focus', () => usesField() && input() && field.focus());
    if (prompt) t.textarea.setAttribute('aria-label', prompt);
    t.textarea.setAttribute('aria-describedby', leave.id);
  }

  // Once the screen is chosen, the keys where it takes them, while the
  // program reads and unless a control has them.
  function settled() {
    if (input() && !doc.activeElement?.closest('button, input')) focus();
  }

  // The field's text, as the line discipline takes it: what changed since
  // the line was typed is taken back and typed again, by characters; an
  // escape sequence pasted into it, as the terminal's, is left out whole.
  function sync() {
    // eslint-disable-next-line no-control-regex
    const value = unescaped(field.value).replace(/[\x00-\x08\x0a-\x1f\x7f]/g, '');
    if (value !== field.value) field.value = value;
    input()?.input(keys(input().typed(), value));
  }
  // Sends the line with the key given (Enter, Ctrl+D, Ctrl+C); the field
  // starts empty again.
  function send(key) {
    sync();
    field.value = '';
    input()?.input(key);
  }

  touch.addEventListener('change', () => choose());
  // A tap on the screen types into the field where it is shown, and into
  // the terminal otherwise.
  scroller.addEventListener('click', focus);
  field.addEventListener('input', sync);
  // The form's buttons answer, and the field keeps the focus: a press in the
  // form but on the field leaves it where it is, and an answer (by a key on a
  // button too) gives it back, so that a phone's keyboard stays open and the
  // next answer goes where the last did.
  form.addEventListener('mousedown', (e) => e.target !== field && e.preventDefault());
  form.addEventListener('submit', (e) => {
    e.preventDefault();
    send('\r');
    field.focus();
  });
  for (const b of yesno.querySelectorAll('[data-line]')) {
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
  terminalBox.addEventListener('keydown', (e) => {
    if (e.code === 'Tab' && (e.shiftKey || !input())) e.stopPropagation();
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

  return { focus, choose, asked, ended, attach, settled };
}
