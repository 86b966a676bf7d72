// What the steps share: the page's window as a person meets it, and its
// opening.

const byId = (id) => document.getElementById(id);
const form = () => byId('form1');

// Whether actual has every key of expected with an equal value; arrays and
// plain values compare whole.
const matches = (actual, expected) => {
  if (expected === null || typeof expected !== 'object' || Array.isArray(expected)) {
    return JSON.stringify(actual) === JSON.stringify(expected);
  }
  return (
    actual !== null && typeof actual === 'object' && Object.keys(expected).every((key) => matches(actual[key], expected[key]))
  );
};

const description = (element) => {
  const own = element.getAttribute('aria-description');
  if (own !== null) return own;
  const ids = (element.getAttribute('aria-describedby') || '').split(/\s+/).filter(Boolean);
  return ids.map((id) => (byId(id) ? byId(id).textContent : '')).join(' ');
};

const shown = (element) => element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden';

// The window as a person meets it: the boxes' texts, the focus and its
// selection, the open messages, the result boxes' tooltips and the tap's tip.
const state = () => {
  const values = {};
  for (const element of form()?.querySelectorAll('input') ?? []) if (element.id) values[element.id] = element.value;
  const focused = document.activeElement;
  const messages = [...document.querySelectorAll('dialog.message')]
    .filter((dialog) => dialog.open)
    .map((dialog) => ({
      modal: dialog.matches(':modal'),
      title: dialog.querySelector('.message-title')?.textContent ?? null,
      text: dialog.querySelector('.message-text')?.textContent ?? null,
      buttons: [...dialog.querySelectorAll('button')].map((button) => button.textContent.trim()),
    }));
  const tips = {};
  for (const id of table.results) {
    const box = byId(id);
    if (box) tips[id] = { title: box.getAttribute('title') ?? '', description: description(box) };
  }
  const tip = byId('tip');
  const tipShown = !!tip && !tip.hidden && tip.getClientRects().length > 0 && getComputedStyle(tip).visibility !== 'hidden';
  // What a screen reader is told politely, as it stands.
  const polite = [...document.querySelectorAll('[role=status], [aria-live=polite]')];
  return {
    values,
    focus: focused && focused !== document.body ? focused.id : null,
    selection:
      focused && typeof focused.selectionStart === 'number' ? [focused.selectionStart, focused.selectionEnd] : null,
    focusedLength: focused && typeof focused.value === 'string' ? focused.value.length : null,
    messages,
    tips,
    tip: tipShown ? tip.textContent : null,
    spoken: polite.map((region) => region.textContent).join(' '),
  };
};

const ready = () => document.documentElement.dataset.ready === 'true';
const controlled = () => !!(navigator.serviceWorker && navigator.serviceWorker.controller);

// What the page learns only from a promise: asked on one call, read on a
// later one, once.
const promised = {};
const later = (name, ask) => {
  const note = promised[name];
  if (note?.done) {
    delete promised[name];
    return note.value;
  }
  if (!note) {
    const settle = (value) => Object.assign((promised[name] = { done: true }), { value });
    promised[name] = {};
    ask().then(settle, (error) => settle({ error: String(error) }));
  }
  return undefined;
};

// No box took the focus that would bring up a keyboard.
const keyboardFaults = () => {
  const focused = document.activeElement;
  return focused?.matches('input, textarea, [contenteditable]') && focused.inputMode !== 'none' && !focused.readOnly
    ? [`${focused.id} took the focus with inputmode ${focused.inputMode || 'unset'}`]
    : [];
};

const center = (element) => {
  const box = element.getBoundingClientRect();
  return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
};

// The acts that type each box's whole text over by the keyboard.
const typing = (texts) =>
  Object.entries(texts).flatMap(([box, text]) => [{ click: `#${box}` }, { selectAll: true }, text ? { type: text } : { key: 'Backspace' }]);

// A page opened, where the step says, then ready (unless it says not) with
// the first focus in place.
const opening = ({ open: where, path, width, height, touch, ready: waitsReady = true, within }) => [
  acts([{ open: where, path, width, height, touch }]),
  ...(waitsReady
    ? [
        until(Boolean, 'the page never became ready', ready),
        // How long since the navigation began, to the first call that
        // found the page ready.
        verdict(() => {
          const since = performance.now();
          return within && since > within ? [`ready ${Math.round(since)} ms after the navigation, not within ${within}`] : [];
        }),
        // The first focus may come a frame after ready; a person acts later
        // still. A page in a frame (a runner's way to a narrow viewport) is
        // given none.
        until(
          (seen) => window !== window.top || seen.focus === table.firstFocus,
          `the focus never came to ${table.firstFocus}`,
        ),
      ]
    : []),
];
