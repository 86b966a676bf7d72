// The page's half of the web shell: it hands the boxes' texts and the
// browser's separators to the module, and plays back what a command did, a
// message at a time (ui/web/page_view.h says what passes between them).
// Joined to emscripten's loader, after it, whose HEAPU8, Module and
// exported _kargomer_* functions it uses.
(() => {
  const FIELD_END = '\x1e'; // kFieldEnd
  const FIRST_CONTROL = 'A'.charCodeAt(0); // kFirstControlLetter
  const decoder = new TextDecoder();
  const encoder = new TextEncoder();
  const form = document.getElementById('form1');
  const tip = document.getElementById('tip');
  const announcement = document.getElementById('announcement');
  let controls = []; // the elements, in the layout table's order
  // How long after a message box shows its text is put in again, for a
  // screen reader: Firefox's tree may take two frames and more to hold a
  // new box, and a change made before it does is not told.
  const LIVE_TEXT_DELAY_MS = 250;

  const fields = (at) => decoder.decode(HEAPU8.subarray(at, HEAPU8.indexOf(0, at))).split(FIELD_END).slice(0, -1);

  // The browser's language decides, asked afresh each time.
  function separators() {
    const parts = new Intl.NumberFormat().formatToParts(1234567.5);
    const part = (type) => (parts.find((p) => p.type === type) || { value: '' }).value;
    return [part('decimal'), part('group')];
  }

  // The boxes' texts by id, as they stand at a press.
  function textsNow() {
    return Object.fromEntries([...form.querySelectorAll('input')].map((box) => [box.id, box.value]));
  }

  function handOver(pressed) {
    const texts = controls.map((control) => (control.localName === 'input' ? (control.id in pressed ? pressed[control.id] : control.value) : ''));
    const bytes = encoder.encode([...separators(), ...texts].join(FIELD_END) + FIELD_END);
    const at = _kargomer_fields(bytes.length); // may grow the memory: HEAPU8 after it
    HEAPU8.set(bytes, at);
  }

  // Each message in its own modal box, the next once it is dismissed.
  function showMessage(text) {
    const box = document.getElementById('message').content.firstElementChild.cloneNode(true);
    const message = box.querySelector('.message-text');
    message.textContent = text;
    document.body.append(box);
    // A press beside the button, the dimmed window's included, leaves the
    // focus on OK, where Enter and Space still answer.
    box.addEventListener('mousedown', (event) => {
      if (!event.target.closest('button')) event.preventDefault();
    });
    return new Promise((resolve) => {
      box.addEventListener('close', () => {
        box.remove();
        resolve();
      });
      box.showModal();
      // Said as the box opens, Orca often takes the page's going inert for
      // a move into the box and leaves the box out when OK is focused. The
      // message is also an assertive live region, which speaks what changes
      // in it once the accessibility tree holds it: a little after the box
      // shows, the same text is put there anew.
      setTimeout(() => (message.textContent = text), LIVE_TEXT_DELAY_MS);
    });
  }

  function setToolTip(control, text) {
    for (const name of ['title', 'aria-description']) {
      if (text) control.setAttribute(name, text);
      else control.removeAttribute(name);
    }
  }

  // A step is its PageStep letter, the control's letter and a text; a
  // message and an announcement name no control.
  async function play(steps) {
    for (const step of fields(steps)) {
      if (step[0] === 'm') {
        await showMessage(step.slice(1));
        continue;
      }
      if (step[0] === 'a') {
        announcement.textContent = step.slice(1);
        continue;
      }
      const control = controls[step.charCodeAt(1) - FIRST_CONTROL];
      const text = step.slice(2);
      if (step[0] === 't') control.value = text;
      else if (step[0] === 'p') setToolTip(control, text);
      else if (step[0] === 'f') control.focus();
      else if (step[0] === 's') control.select();
    }
  }

  const started = new Promise((resolve) => {
    Module.onRuntimeInitialized = resolve;
  }).then(() => {
    controls = fields(_kargomer_controls()).map((name) => document.getElementById(name));
  });

  // Commands run one after another, in the order of the presses, each on
  // the texts of its own press.
  let commands = started;
  function run(command, texts = {}) {
    commands = commands
      .then(() => {
        handOver(texts);
        return play(command());
      })
      .catch((error) => console.error(error));
    return commands;
  }

  run(() => _kargomer_open()).then(() => {
    document.documentElement.dataset.ready = 'true';
    form.removeAttribute('aria-busy');
  });

  const press = (button, texts) => run(() => _kargomer_press(controls.indexOf(button)), texts);
  // The presses that the page noted before this script came
  // (early_presses.js), answered first; from here on they come to this
  // script alone.
  const early = self.kargomerEarly;
  if (early) {
    removeEventListener('click', early.note, true);
    for (const noted of early.presses) press(document.getElementById(noted.id), noted.texts);
  }
  form.addEventListener('click', (event) => {
    const button = event.target.closest('button');
    if (button) press(button, textsNow());
  });

  // Where a tip goes: below its box, else above it, else beside it, else
  // above or below the results: the first place where it lies wholly on the
  // screen, wrapped to the room there, and leaves both captions and the
  // other results readable; failing that, the first that leaves the others
  // and their captions; failing that, the first on the screen. Its place is
  // set in the screen's pixels, whatever its containing block.
  const textRects = (element) => {
    const range = document.createRange();
    range.selectNodeContents(element);
    return [...range.getClientRects()];
  };
  function placeTip(box) {
    const screen = document.documentElement;
    const [width, height] = [screen.clientWidth, screen.clientHeight];
    const place = box.getBoundingClientRect();
    const others = [...form.querySelectorAll('[title]')].filter((other) => other !== box);
    const captions = (boxes) => boxes.flatMap((each) => [...each.labels].flatMap(textRects));
    const keptOfOthers = [...others.map((other) => other.getBoundingClientRect()), ...captions(others)];
    const kept = [...keptOfOthers, ...captions([box])];
    const results = [place, ...kept];
    const block = {
      top: Math.min(...results.map((rect) => rect.top)),
      bottom: Math.max(...results.map((rect) => rect.bottom)),
    };
    const clamp = (value, low, high) => Math.max(low, Math.min(value, high));
    // Each place: the room it gives the tip's width, and where the tip of a
    // size then stands.
    const places = [
      [width, (w) => clamp(place.left, 0, width - w), () => place.bottom],
      [width, (w) => clamp(place.left, 0, width - w), (h) => place.top - h],
      [width - place.right, () => place.right, (h) => clamp(place.top, 0, height - h)],
      [place.left, (w) => place.left - w, (h) => clamp(place.top, 0, height - h)],
      [width, (w) => clamp(place.left, 0, width - w), (h) => block.top - h],
      [width, (w) => clamp(place.left, 0, width - w), () => block.bottom],
    ];
    tip.style.left = '0';
    tip.style.top = '0';
    const origin = tip.getBoundingClientRect();
    const tried = places.map(([room, x, y]) => {
      tip.style.maxWidth = `${Math.max(0, room)}px`;
      const { width: w, height: h } = tip.getBoundingClientRect();
      return { room: tip.style.maxWidth, left: x(w), top: y(h), right: x(w) + w, bottom: y(h) + h };
    });
    const onScreen = (at) => at.left >= 0 && at.top >= 0 && at.right <= width && at.bottom <= height;
    const clear = (rects) => (at) =>
      rects.every((rect) => at.left >= rect.right || at.right <= rect.left || at.top >= rect.bottom || at.bottom <= rect.top);
    const chosen =
      tried.find((at) => onScreen(at) && clear(kept)(at)) ||
      tried.find((at) => onScreen(at) && clear(keptOfOthers)(at)) ||
      tried.find(onScreen) ||
      tried[0];
    tip.style.maxWidth = chosen.room;
    tip.style.left = `${chosen.left - origin.left}px`;
    tip.style.top = `${chosen.top - origin.top}px`;
  }

  // A finger cannot point: a tap on a box shows what pointing would.
  document.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'touch') tip.hidden = true;
  });
  addEventListener('resize', () => {
    tip.hidden = true;
  });
  form.addEventListener('pointerup', (event) => {
    const box = event.pointerType === 'touch' && event.target.closest('[title]');
    if (!box) return;
    tip.textContent = box.title;
    tip.hidden = false;
    placeTip(box);
  });

  // A combo box: its text may be typed, or taken from its fixed list with
  // the arrow keys, or from the list opened by its arrow, F4 or Alt+Down.
  for (const box of form.querySelectorAll('[role=combobox]')) {
    const list = document.getElementById(box.getAttribute('aria-controls'));
    const arrow = document.getElementById(`${box.id}-arrow`);
    const items = [...list.children];
    items.forEach((item, i) => {
      item.id = `${list.id}-${i}`;
    });
    const mark = (index) => {
      items.forEach((item, i) => item.setAttribute('aria-selected', i === index));
      if (index >= 0) box.setAttribute('aria-activedescendant', items[index].id);
    };
    const open = (shown) => {
      list.hidden = !shown;
      box.setAttribute('aria-expanded', shown);
      if (shown) mark(items.findIndex((item) => item.textContent === box.value));
      else box.removeAttribute('aria-activedescendant');
    };
    const take = (index) => {
      box.value = items[index].textContent;
      if (!list.hidden) mark(index);
    };
    // A press on the arrow opens or closes the list, and so does a finger's
    // anywhere on the field, whose text a tap brings up no keyboard for; a
    // mouse on the text puts the caret there. The focus comes to the edit
    // box and stays there while the list is used.
    box.addEventListener('pointerdown', (event) => {
      if (event.pointerType === 'mouse' && event.clientX < arrow.getBoundingClientRect().left) return;
      event.preventDefault();
      box.focus();
      open(list.hidden);
    });
    list.addEventListener('pointerdown', (event) => event.preventDefault());
    document.addEventListener('pointerdown', (event) => {
      if (!list.hidden && !list.contains(event.target) && event.target !== box) {
        open(false);
      }
    });
    list.addEventListener('click', (event) => {
      const item = event.target.closest('[role=option]');
      if (!item) return;
      take(items.indexOf(item));
      open(false);
    });
    box.addEventListener('blur', () => open(false));
    box.addEventListener('keydown', (event) => {
      const vertical = event.key === 'ArrowDown' || event.key === 'ArrowUp';
      if (event.key === 'F4' || (vertical && event.altKey)) {
        open(list.hidden);
      } else if (vertical) {
        const at = items.findIndex((item) => item.textContent === box.value);
        const next = at < 0 ? 0 : at + (event.key === 'ArrowDown' ? 1 : -1);
        take(Math.max(0, Math.min(items.length - 1, next)));
        box.select();
      } else if (!list.hidden && (event.key === 'Enter' || event.key === 'Escape')) {
        open(false);
      } else {
        return;
      }
      event.preventDefault();
    });
  }

  // The site works offline once visited; a single file has no manifest.
  if (document.querySelector('link[rel=manifest]') && 'serviceWorker' in navigator) {
    addEventListener('load', () => navigator.serviceWorker.register('sw.js'));
  }
})();
