// The window used as a person uses it: opened, typed into, clicked, tapped,
// its messages read and dismissed; what it then shows.

// How the last press on the page arrived, once a tap listens for it.
const pointer = { listening: false, type: null };

// A combo's list opened by a press on its arrow, which the field takes.
const listShown = (combo) => {
  const list = byId(byId(combo).getAttribute('aria-controls'));
  return !list.hidden && list.getClientRects().length > 0;
};
const dropping = (combo) => [
  () => {
    const arrow = byId(`${combo}-arrow`);
    return arrow ? { acts: [{ clickAt: center(arrow) }] } : { faults: [`${combo} shows no arrow`] };
  },
  until(() => listShown(combo), `${combo}'s list never opened`, () => byId(combo).getAttribute('aria-expanded')),
];

Object.assign(steps, {
  open: (_, keep, step) => opening(step),
  message: (text, keep, { dismiss, while: meanwhile }) => [
    until((seen) => seen.messages.length > 0, `no message «${text}»`),
    verdict(() => {
      const seen = state();
      const wanted = [{ modal: true, title: table.messageTitle, text, buttons: ['OK'] }];
      const faults = [];
      if (!matches(seen.messages, wanted)) faults.push(`messages ${JSON.stringify(seen.messages)}, wanted ${JSON.stringify(wanted)}`);
      if (meanwhile && !matches(seen, meanwhile)) faults.push(`while «${text}» is open: ${JSON.stringify(seen)}`);
      return faults;
    }),
    acts([dismiss === 'esc' ? { key: 'Escape' } : { click: 'dialog.message[open] .message-ok' }]),
    // The same dialog may open again with the next text, so wait for this
    // one to close or change.
    until((seen) => seen.messages.length === 0 || seen.messages[0].text !== text, `«${text}» stayed open`),
  ],
  enter: (texts) => [acts(typing(texts))],
  press: (keys) => [acts(Object.entries(keys).flatMap(([box, key]) => [{ click: `#${box}` }, { key }]))],
  click: (id) => [acts([{ click: `#${id}` }])],
  choose: (entries) =>
    Object.entries(entries).flatMap(([combo, text]) => {
      const option = () => {
        const list = byId(byId(combo).getAttribute('aria-controls'));
        const item = [...list.querySelectorAll('[role=option]')].find((entry) => entry.textContent === text);
        return item && item.getClientRects().length > 0 ? center(item) : null;
      };
      return [
        ...dropping(combo),
        until(Boolean, `no «${text}» in ${combo}'s list`, option),
        () => ({ acts: [{ clickAt: option() }] }),
      ];
    }),
  // A tap is judged only where it reaches the page as a touch: an engine
  // that taps as a mouse cannot show what a touch does.
  tap: (id) => [
    () => {
      if (!pointer.listening) document.addEventListener('pointerdown', (event) => (pointer.type = event.pointerType), true);
      pointer.listening = true;
      pointer.type = null;
      return { acts: [{ tapAt: center(byId(id)) }] };
    },
    until(Boolean, 'the tap reached the page as no pointer event', () => pointer.type),
    () => (pointer.type === 'touch' ? {} : { skip: `this engine's taps reach the page as ${pointer.type} pointer events` }),
  ],
  drop: (combo) => dropping(combo),
  // After a tap on a combo's field: its list is open, and no keyboard came
  // up, nor would one where the field had the focus.
  listOpen: (combo) => [
    verdict(() => {
      const box = byId(combo);
      const faults = listShown(combo) ? [] : [`${combo}'s list is closed`];
      if (box.getAttribute('aria-expanded') !== 'true') faults.push(`${combo}: aria-expanded ${box.getAttribute('aria-expanded')}`);
      if (box.inputMode !== 'none') faults.push(`${combo}: inputmode ${box.inputMode || 'unset'}`);
      return [...faults, ...keyboardFaults()];
    }),
  ],
  expect: (expected) => [until((seen) => matches(seen, expected), `wanted ${JSON.stringify(expected)}`)],
  noWasm: () => {
    const notice = () => {
      const element = byId('nowasm');
      return element && !element.hidden && element.getClientRects().length > 0 ? element.textContent.trim() : null;
    };
    return [
      until(Boolean, 'no sentence in #nowasm', notice),
      verdict(() => (/WebAssembly/.test(notice()) && /[а-яё]{3}/i.test(notice()) ? [] : [`#nowasm says «${notice()}»`])),
    ];
  },
});
