// The judge of the browser checks, run inside the page by every browser's
// runner. The runner sends this file's text with a call of
//   judge(step, memo, context)
// for one step of checks.json, context being {layout, fileUrl, replies}: the
// layout.json of the build, the single file's address, and what the runner's
// last acts answered. The answer is plain JSON, one of:
//   {acts: [...], memo}  do these acts in turn, then call again with memo;
//   {wait: true, memo}   nothing to judge yet: call again with memo shortly;
//   {done: true}         the step holds;
//   {faults: [...]}      it fails, one line per fault;
//   {skip: reason}       this engine cannot do what the check needs.
// So what a check compares, its thresholds and what it waits for are all
// here; the runners only act, each in its engine's way. The acts:
//   {open: 'site'|'file', width, height, touch}  a new page there, its
//                                   viewport so many CSS px, touch input
//                                   emulated;
//   {screen: {width, height}}       the same page's viewport resized, as a
//                                   device turned;
//   {load: 'axe-core'}              the engine runs that test library's
//                                   script in the page;
//   {click: SELECTOR}, {clickAt: {x, y}}, {tapAt: {x, y}}  by the pointer, or
//                                   a touch, at the viewport's CSS pixels;
//   {key: NAME}, {selectAll: true}, {type: TEXT}  the keyboard, in the focus;
//   {network: 'off'|'dead'|'on'}    the site's server off the network (its
//                                   port refuses), dead (its port accepts and
//                                   never answers), or back on;
//   {origin: 'no-cache'|'etag'|'modified'}  the site on a new origin of the
//                                   test server, that no browser has seen,
//                                   with these caching headers;
//   {version: 'A'|'B'}              which version of the site its server
//                                   serves (B, the next: see serve.mjs);
//                                   the runner puts the site back (its first
//                                   origin, on, version A) after each check;
//   {sent: true}                    answers what the site's server sent
//                                   ({headers, sent}: see serve.mjs);
//   {console: true}                 answers the errors the page now open has
//                                   logged, or null where the engine's driver
//                                   tells of none;
//   {open: 'site', path}            the same, at path in the site;
//   {reload: true};
//   {accessibleName: {selector, name, role}}  answers name if the engine's
//                                   accessibility tree calls the element so
//                                   (with that role, if one is given), else
//                                   null;
//   {requests: true}                answers every address the engine saw
//                                   requested in this session.
// Nothing here changes the page but listeners that note how a tap arrives,
// what a message's box is given and when, and what the audit library leaves.

// eslint-disable-next-line no-unused-vars
function judge(step, memo, context) {
  // How long a step may wait for what it expects; what a wait times out
  // with names what it saw last.
  const timeoutMs = 5000;
  const backgroundMs = 30000;
  const form = document.getElementById('form1');
  const byId = (id) => document.getElementById(id);
  const { layout: table } = context;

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

  // The window as a person meets it: the boxes' texts, the focus and its
  // selection, the open messages, the result boxes' tooltips and the tap's tip.
  const state = () => {
    const values = {};
    for (const element of form?.querySelectorAll('input') ?? []) if (element.id) values[element.id] = element.value;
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
    for (const id of ['Text4', 'Text5']) {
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
  // later one (each call runs the judge anew, in the page as it is).
  const later = (name, ask) => {
    const notes = (window[Symbol.for('kargomer.judge.later')] ??= {});
    const note = notes[name];
    if (note?.done) {
      delete notes[name];
      return note.value;
    }
    if (!note) {
      const settle = (value) => Object.assign((notes[name] = { done: true }), { value });
      notes[name] = {};
      ask().then(settle, (error) => settle({ error: String(error) }));
    }
    return undefined;
  };

  // The service worker as the page sees it, with the site's caches.
  const worker = () =>
    later('worker', async () => {
      const registration = await navigator.serviceWorker?.getRegistration();
      return {
        controlled: controlled(),
        installing: !!registration?.installing,
        waiting: !!registration?.waiting,
        caches: await caches.keys(),
      };
    });
  // One version at work: the worker controls the page and has nothing
  // installing or waiting, and one cache is left.
  const settled = (seen) => !!seen && seen.controlled && !seen.installing && !seen.waiting && seen.caches.length === 1;

  // The site's version that the page and its module are of (serve.mjs's B
  // says so in both; A in neither).
  const version = () => ({
    page: document.querySelector('meta[name="kargomer-version"]')?.content ?? 'A',
    module: self.kargomerVersion ?? 'A',
  });

  // Each body that the server sent more than once, by file, but those that
  // may come again.
  const bodyOf = ({ path, body }) => `${path} ${body}`;
  const repeats = ({ headers, sent }, again = []) => {
    const times = new Map();
    for (const entry of sent) {
      if (entry.status === 200 && !again.includes(entry.path)) times.set(bodyOf(entry), (times.get(bodyOf(entry)) ?? 0) + 1);
    }
    return [...times]
      .filter(([, count]) => count > 1)
      .map(([body, count]) => `${body.split(' ')[0]}: the same body sent ${count} times (server: ${headers})`);
  };
  const center = (element) => {
    const box = element.getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
  };

  // Every control of the table where the table puts it, with its text; the
  // window at the table's size; a combo's text whole in its box.
  const layout = () => {
    const faults = [];
    const origin = form.getBoundingClientRect();
    const near = (a, b) => Math.abs(a - b) <= 1;
    if (!near(origin.width, table.width) || !near(origin.height, table.height)) {
      faults.push(`window ${origin.width}x${origin.height}, table ${table.width}x${table.height}`);
    }
    const kindTag = { Label: 'LABEL', HeadingLabel: 'H2', TextBox: 'INPUT', ComboBox: 'INPUT', Button: 'BUTTON' };
    for (const row of table.controls) {
      const element = byId(row.name);
      if (!element || !form.contains(element)) {
        faults.push(`${row.name}: missing`);
        continue;
      }
      const box = element.getBoundingClientRect();
      const placed = [box.left - origin.left, box.top - origin.top, box.width, box.height];
      const wanted = [row.left, row.top, row.width, row.height];
      if (!placed.every((value, index) => near(value, wanted[index]))) {
        faults.push(`${row.name}: at ${placed.map((v) => v.toFixed(1))}, table ${wanted}`);
      }
      const text = 'value' in element && element.tagName !== 'BUTTON' ? element.value : element.textContent.trim();
      if (text !== row.text) faults.push(`${row.name}: text ${JSON.stringify(text)}, table ${JSON.stringify(row.text)}`);
      if (element.tagName !== kindTag[row.kind]) faults.push(`${row.name}: <${element.tagName.toLowerCase()}>`);
      // Entries bring up the decimal keypad, results no keyboard at all.
      const inputMode = table.results.includes(row.name) ? 'none' : 'decimal';
      if (row.kind === 'TextBox' && element.inputMode !== inputMode) faults.push(`${row.name}: inputmode ${element.inputMode}`);
      if (row.kind === 'ComboBox' && element.scrollWidth > element.clientWidth) {
        faults.push(`${row.name}: ${JSON.stringify(element.value)} cut (${element.scrollWidth} > ${element.clientWidth})`);
      }
    }
    if (document.title !== table.windowTitle) faults.push(`title ${JSON.stringify(document.title)}`);
    if (!document.querySelector('link[rel~="icon"]')) faults.push('no icon');
    return faults;
  };

  // On a screen width px wide: the window fills its width, in proportion,
  // and nothing reaches past it.
  const fits = (width) => {
    const box = form.getBoundingClientRect();
    const scaleX = box.width / table.width;
    const scaleY = box.height / table.height;
    const screenWidth = document.documentElement.clientWidth;
    const { scrollWidth } = document.documentElement;
    const faults = [];
    if (Math.abs(scaleX * table.width - screenWidth) > 2) faults.push(`the window is ${scaleX}x wide in ${screenWidth} px`);
    if (Math.abs(scaleX - scaleY) > 0.01) faults.push(`scaled ${scaleX} across, ${scaleY} down`);
    if (scrollWidth > screenWidth) faults.push(`${scrollWidth} px scroll sideways in ${screenWidth}`);
    if (innerWidth !== width) faults.push(`the viewport is ${innerWidth} px, not ${width}`);
    if (screenWidth > width) faults.push(`the screen is ${screenWidth} px, not ${width}`);
    return faults;
  };

  // What the session requested beyond the page's own files, and what the
  // page stored.
  const ownFilesOnly = (seen) => {
    // The site's server may serve it on several origins, all on its host.
    const own = (url) => /^(data|blob):/.test(url) || url === context.fileUrl || new URL(url).hostname === location.hostname;
    const fetched = performance.getEntriesByType('resource').map((entry) => entry.name);
    const foreign = [...new Set([...seen, ...fetched].filter((url) => !own(url)))];
    const stored = (storage) => {
      try {
        return window[storage].length;
      } catch {
        return 0;
      }
    };
    const faults = [];
    if (foreign.length) faults.push(`requests: ${foreign.join(' ')}`);
    if (document.cookie) faults.push(`cookie ${document.cookie}`);
    if (stored('localStorage') || stored('sessionStorage')) {
      faults.push(`stored ${stored('localStorage')} in localStorage, ${stored('sessionStorage')} in sessionStorage`);
    }
    return faults;
  };

  // A step is a list of phases, each a function of the kept data and the
  // replies to the last acts. A phase answers {acts} (then the next phase),
  // {acts, again: true} (then itself again), {pending, seen} (not yet),
  // {faults}, {skip}, or nothing: go on.
  // What a person waits for is given timeoutMs; a service worker's install
  // in the background, which nobody waits for, takes longer on a busy machine.
  const until = (test, what, read = state, waitMs = timeoutMs) => () => {
    const seen = read();
    return test(seen) ? {} : { pending: what, seen, waitMs };
  };
  const verdict = (faults) => () => ({ faults: faults() });
  const acts = (list) => () => ({ acts: list });

  const open = ({ open: where, path, width, height, touch, ready: waitsReady = true, within }) => [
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

  const message = ({ message: text, dismiss, while: meanwhile }) => [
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
  ];

  // Tab from the first focus walks the table's tab order round once.
  const tabOrder = (keep) => {
    const start = table.tabOrder.indexOf(table.firstFocus);
    const wanted = [...table.tabOrder.slice(start), ...table.tabOrder.slice(0, start)];
    return [
      () => {
        keep.walked = [...(keep.walked ?? []), state().focus];
        return keep.walked.length < wanted.length ? { acts: [{ key: 'Tab' }], again: true } : {};
      },
      verdict(() => (matches(keep.walked, wanted) ? [] : [`Tab walks ${keep.walked.join(' ')}, the table ${wanted.join(' ')}`])),
    ];
  };

  // Each box with a caption is named by it: in the DOM by its label, and in
  // the engine's accessibility tree.
  const accessibleNames = (keep) => {
    const named = table.controls.filter((row) => row.caption);
    const caption = (row) => table.controls.find((control) => control.name === row.caption).text;
    return [
      () => {
        keep.faults = named
          .map((row) => [row.name, byId(row.name)?.labels ? [...byId(row.name).labels].map((label) => label.id) : [], row.caption])
          .filter(([, labels, wanted]) => !matches(labels, [wanted]))
          .map(([name, labels]) => `${name}: labels ${labels}`);
        return { acts: named.map((row) => ({ accessibleName: { selector: `#${row.name}`, name: caption(row) } })) };
      },
      (replies) => ({
        faults: [
          ...keep.faults,
          ...named
            .map((row, index) => [row.name, replies[index], caption(row)])
            .filter(([, name, wanted]) => name !== wanted)
            .map(([id, name, wanted]) => `${id}: the accessibility tree names it «${name}», not «${wanted}»`),
        ],
      }),
    ];
  };

  // A tap is judged only where it reaches the page as a touch: an engine
  // that taps as a mouse cannot show what a touch does.
  const tap = (id) => {
    const note = Symbol.for('kargomer.judge.pointer');
    const arrived = () => window[note].type;
    return [
      () => {
        if (!window[note]) document.addEventListener('pointerdown', (event) => (window[note].type = event.pointerType), true);
        window[note] = { type: null };
        return { acts: [{ tapAt: center(byId(id)) }] };
      },
      until(Boolean, 'the tap reached the page as no pointer event', arrived),
      () => (arrived() === 'touch' ? {} : { skip: `this engine's taps reach the page as ${arrived()} pointer events` }),
    ];
  };

  const choose = (entries) =>
    Object.entries(entries).flatMap(([combo, text]) => {
      const option = () => {
        const list = byId(byId(combo).getAttribute('aria-controls'));
        const item = [...list.querySelectorAll('[role=option]')].find((entry) => entry.textContent === text);
        return item && item.getClientRects().length > 0 ? center(item) : null;
      };
      return [
        acts([{ click: `#${combo}-button` }]),
        until(Boolean, `no «${text}» in ${combo}'s list`, option),
        () => ({ acts: [{ clickAt: option() }] }),
      ];
    });

  // Colours as the engine paints them, [r, g, b, a] in 0..1, whatever the
  // syntax its computed style gives.
  const paint = (() => {
    const context = document.createElement('canvas').getContext('2d', { willReadFrequently: true });
    return (colour) => {
      context.clearRect(0, 0, 1, 1);
      context.fillStyle = '#000';
      context.fillStyle = colour;
      context.fillRect(0, 0, 1, 1);
      const [r, g, b, a] = context.getImageData(0, 0, 1, 1).data;
      return [r / 255, g / 255, b / 255, a / 255];
    };
  })();
  const systemColour = (name) => {
    const probe = document.createElement('span');
    probe.style.cssText = `color:${name};forced-color-adjust:none`;
    document.body.append(probe);
    const colour = getComputedStyle(probe).color;
    probe.remove();
    return colour;
  };
  const over = ([r, g, b, a], [R, G, B]) => [r * a + R * (1 - a), g * a + G * (1 - a), b * a + B * (1 - a), 1];
  // What shows behind an element's content: its own background over its
  // ancestors', over the page's canvas.
  const backdrop = (element) => {
    const layers = [];
    for (let at = element; at; at = at.parentElement) {
      const layer = paint(getComputedStyle(at).backgroundColor);
      layers.push(layer);
      if (layer[3] === 1) break;
    }
    return layers.reduceRight((below, layer) => over(layer, below), paint(systemColour('Canvas')));
  };
  // WCAG's relative luminance and contrast ratio.
  const luminance = ([r, g, b]) =>
    [r, g, b].map((c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4)).reduce((sum, c, i) => sum + c * [0.2126, 0.7152, 0.0722][i], 0);
  const contrast = (a, b) => {
    const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (light + 0.05) / (dark + 0.05);
  };
  const shown = (element) => element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden';

  // WCAG AA in the scheme asked: the window light with dark text or the
  // other way round; every text it shows 4.5:1 against what is behind it,
  // every control's edge 3:1 against the window's face.
  const colours = (scheme) => {
    if (!matchMedia(`(prefers-color-scheme: ${scheme})`).matches) {
      return { skip: `this engine shows no ${scheme} scheme here (prefers-color-scheme: ${scheme} does not match)` };
    }
    const faults = [];
    const face = backdrop(form);
    const text = paint(getComputedStyle(form).color);
    const [faceLight, textLight] = [luminance(face), luminance(text)];
    if (scheme === 'light' ? !(faceLight > 0.5 && textLight < 0.2) : !(faceLight < 0.2 && textLight > 0.5)) {
      faults.push(`the window's face has luminance ${faceLight.toFixed(2)}, its text ${textLight.toFixed(2)}: not ${scheme}`);
    }
    const texts = [
      ...table.controls.map((row) => byId(row.name)),
      ...document.querySelectorAll('#form1 [role=option], dialog[open] .message-title, dialog[open] .message-text, dialog[open] button'),
    ].filter((element) => element && shown(element) && (element.value || element.textContent.trim()));
    for (const element of texts) {
      const ratio = contrast(over(paint(getComputedStyle(element).color), backdrop(element)), backdrop(element));
      if (ratio < 4.5) faults.push(`«${(element.value || element.textContent).trim()}» (${element.id || element.className}): text ${ratio.toFixed(3)}:1`);
    }
    const edged = [...form.querySelectorAll('input, button:not(.drop), [role=listbox]')].filter(shown);
    for (const element of edged) {
      const style = getComputedStyle(element);
      const ratio = contrast(over(paint(style.borderTopColor), face), face);
      if (parseFloat(style.borderTopWidth) === 0 || ratio < 3) faults.push(`${element.id}: edge ${ratio.toFixed(3)}:1 on the face`);
    }
    return { faults };
  };

  // Under forced colours, as a high-contrast theme sets them: each drop
  // arrow drawn in its button's text colour, as an arrow, not a bar; an
  // open list's selected entry in the system's highlight.
  const forcedColours = () => {
    if (!matchMedia('(forced-colors: active)').matches) {
      return { skip: 'this engine forces no colours here (forced-colors: active does not match)' };
    }
    const faults = [];
    const same = (a, b) => paint(a).every((value, i) => Math.abs(value - paint(b)[i]) < 0.01);
    for (const row of table.controls.filter((control) => control.kind === 'ComboBox')) {
      const button = byId(`${row.name}-button`);
      const text = getComputedStyle(button).color;
      const arrow = getComputedStyle(button, '::after');
      const sides = ['Top', 'Right', 'Bottom', 'Left'].filter(
        (side) => parseFloat(arrow[`border${side}Width`]) > 0 && paint(arrow[`border${side}Color`])[3] > 0,
      );
      const painted = [
        ...(paint(arrow.backgroundColor)[3] > 0 ? [arrow.backgroundColor] : []),
        ...sides.map((side) => arrow[`border${side}Color`]),
      ];
      if (!painted.length) faults.push(`${row.name}: no arrow`);
      for (const colour of painted) if (!same(colour, text)) faults.push(`${row.name}: arrow in ${colour}, its text ${text}`);
      if (sides.includes('Left') || sides.includes('Right')) faults.push(`${row.name}: the arrow's sides show, a bar`);
    }
    const selected = [...form.querySelectorAll('[role=option][aria-selected=true]')].filter(shown);
    if (!selected.length) faults.push('no open list shows a selected entry');
    for (const entry of selected) {
      const style = getComputedStyle(entry);
      if (!same(style.backgroundColor, systemColour('Highlight')) || !same(style.color, systemColour('HighlightText'))) {
        faults.push(`«${entry.textContent}»: ${style.color} on ${style.backgroundColor}, not the highlight`);
      }
    }
    return { faults };
  };

  // The targets a pointer has: every control that takes the focus, and each
  // combo's drop-down button.
  const targets = () => [
    ...table.tabOrder.map(byId),
    ...table.controls.filter((row) => row.kind === 'ComboBox').map((row) => byId(`${row.name}-button`)),
  ];
  // WCAG 2.5.8: a square of 24 CSS px around the target's centre is all
  // its own, seen where the engine finds what a pointer there would hit.
  const leastTarget = 24;
  const targetFaults = () =>
    targets().flatMap((element) => {
      const { x, y } = center(element);
      const half = leastTarget / 2 - 0.5;
      const points = [-half, 0, half].flatMap((dx) => [-half, 0, half].map((dy) => [x + dx, y + dy]));
      const missed = points.filter(([px, py]) => !element.contains(document.elementFromPoint(px, py)));
      return missed.length ? [`${element.id}: ${missed.length} of its ${leastTarget} px square's points hit elsewhere`] : [];
    });

  // The window on a screen: in proportion, on the screen, nothing to scroll
  // sideways. Without touch at the layout's own size; with touch scaled
  // until it fills the screen's width or height, at least 2x where the
  // screen allows that, every target large enough for a finger.
  const fitsScreen = ({ touch }) => {
    const coarse = matchMedia('(pointer: coarse)').matches;
    if (touch && !coarse) return { skip: "this engine's emulated touch leaves the pointer fine (pointer: coarse does not match)" };
    const faults = [];
    if (!touch && coarse) faults.push('a coarse pointer where none was asked');
    const box = form.getBoundingClientRect();
    const screen = document.documentElement;
    const [width, height] = [screen.clientWidth, screen.clientHeight];
    const scale = box.width / table.width;
    if (Math.abs(box.height / table.height - scale) > 0.01) faults.push(`scaled ${scale} across, ${box.height / table.height} down`);
    if (screen.scrollWidth > width) faults.push(`${screen.scrollWidth} px scroll sideways in ${width}`);
    if (box.left < -0.5 || box.right > width + 0.5 || box.top + scrollY < -0.5 || box.bottom + scrollY > height + 0.5) {
      faults.push(`the window at ${[box.left, box.top + scrollY, box.right, box.bottom + scrollY].map((v) => v.toFixed(1))} leaves the ${width}x${height} screen`);
    }
    const fill = Math.min(width / table.width, height / table.height);
    if (!touch && Math.abs(scale - 1) > 0.005) faults.push(`scaled ${scale.toFixed(3)}x, not the layout's own size`);
    if (touch && (fill <= 2 ? Math.abs(scale - fill) > 0.01 : scale < 2 - 0.005 || scale > fill + 0.005)) {
      faults.push(`scaled ${scale.toFixed(3)}x on a screen it would fill at ${fill.toFixed(3)}x`);
    }
    if (touch) faults.push(...targetFaults());
    return { faults };
  };

  // After a tap on a result box: its tip is shown, wholly on the screen and
  // clear of every other result box; no box took the focus that would bring
  // up a keyboard.
  const tipPlaced = (id) => {
    const faults = [];
    const tip = byId('tip');
    if (!tip || !shown(tip) || tip.hidden) return { faults: ['no tip shows'] };
    const place = tip.getBoundingClientRect();
    const screen = document.documentElement;
    // Within what an engine rounds its layout to.
    const off = (low, high, end) => low < -0.1 || high > end + 0.1;
    if (off(place.left, place.right, screen.clientWidth) || off(place.top, place.bottom, screen.clientHeight)) {
      faults.push(`the tip at ${[place.left, place.top, place.right, place.bottom].map((v) => v.toFixed(1))} leaves the ${screen.clientWidth}x${screen.clientHeight} screen`);
    }
    for (const other of table.results.filter((name) => name !== id).map(byId)) {
      const box = other.getBoundingClientRect();
      if (place.left < box.right && place.right > box.left && place.top < box.bottom && place.bottom > box.top) {
        faults.push(`the tip covers ${other.id}`);
      }
    }
    const focused = document.activeElement;
    if (focused?.matches('input, textarea, [contenteditable]') && focused.inputMode !== 'none' && !focused.readOnly) {
      faults.push(`${focused.id} took the focus with inputmode ${focused.inputMode || 'unset'}`);
    }
    return { faults };
  };

  // A screen reader's order: the table's focus order, each caption just
  // before its box, needing no tabindex; the program's name the one
  // level-one heading, there for screen readers alone.
  const documentOrder = () => {
    const faults = [];
    const placed = [...form.querySelectorAll('*')].map((element) => element.id);
    const focusable = placed.filter((id) => table.tabOrder.includes(id));
    if (!matches(focusable, table.tabOrder)) faults.push(`the document holds ${focusable.join(' ')}, the tab order ${table.tabOrder.join(' ')}`);
    const named = placed.filter((id) => table.controls.some((row) => row.name === id));
    for (const row of table.controls.filter((control) => control.caption)) {
      if (named[named.indexOf(row.name) - 1] !== row.caption) faults.push(`${row.caption} is not just before ${row.name}`);
    }
    for (const element of document.querySelectorAll('[tabindex]')) {
      if (element.tabIndex > 0) faults.push(`${element.id || element.localName}: tabindex ${element.tabIndex}`);
    }
    // Each heading just before the first control it heads, so before all.
    const headingOf = (id) => table.controls.find((row) => row.name === id)?.heading;
    for (const heading of table.controls.filter((row) => row.kind === 'HeadingLabel')) {
      const at = named.indexOf(heading.name);
      const late = named.filter((id, index) => headingOf(id) === heading.name && index < at);
      if (at < 0 || late.length || headingOf(named[at + 1]) !== heading.name) {
        faults.push(`«${heading.text}» (${heading.name}) is not just before what it heads: ${late.length ? late.join(' ') : named[at + 1]} stands next`);
      }
    }
    // A caption is met whole, read line by line: one that the tree holds as
    // text, and not as its box's name alone, has all its lines beside its
    // box or none (a line beside it has its middle within the box's height).
    for (const row of table.controls.filter((control) => control.caption)) {
      const [caption, box] = [byId(row.caption), byId(row.name)];
      if (!caption || !box || caption.closest('[aria-hidden="true"]')) continue;
      const range = document.createRange();
      range.selectNodeContents(caption);
      const lines = [...new Map([...range.getClientRects()].map((line) => [Math.round(line.top), line])).values()];
      const { top, bottom } = box.getBoundingClientRect();
      const beside = lines.filter((line) => top <= line.top + line.height / 2 && line.top + line.height / 2 <= bottom);
      if (beside.length && beside.length < lines.length) {
        faults.push(`«${caption.textContent}» (${row.caption}): ${beside.length} of its ${lines.length} lines beside ${row.name}, read apart from the rest`);
      }
    }
    const first = [...document.querySelectorAll('h1, [role=heading][aria-level="1"]')];
    if (first.length !== 1 || first[0].textContent.trim() !== table.windowTitle) {
      faults.push(`level-one headings: ${JSON.stringify(first.map((heading) => heading.textContent.trim()))}`);
    } else {
      const { width, height } = first[0].getBoundingClientRect();
      if (width * height > 1 && getComputedStyle(first[0]).clipPath === 'none') faults.push(`the level-one heading shows, ${width}x${height}`);
    }
    return { faults };
  };

  // While a message is open: it is set in the window's font; a press on the
  // dimmed window beside it leaves the focus on OK; only OK shows a ring.
  const dialog = (keep) => {
    const open = () => document.querySelector('dialog.message[open]');
    const okFocused = () => document.activeElement === open()?.querySelector('button');
    return [
      until(Boolean, 'no open message', open),
      until(okFocused, 'the focus never came to OK', () => document.activeElement?.outerHTML ?? null),
      () => {
        const box = open().getBoundingClientRect();
        keep.faults = [];
        for (const property of ['fontFamily', 'fontSize']) {
          const [own, window] = [getComputedStyle(open().querySelector('.message-text'))[property], getComputedStyle(form)[property]];
          if (own !== window) keep.faults.push(`the message's ${property} ${own}, the window's ${window}`);
        }
        // A corner of the screen the message does not cover.
        const beside = box.left > 4 ? { x: 2, y: 2 } : { x: document.documentElement.clientWidth - 2, y: document.documentElement.clientHeight - 2 };
        return { acts: [{ clickAt: beside }] };
      },
      verdict(() => {
        const faults = [...keep.faults];
        if (!okFocused()) faults.push(`a press beside the message moved the focus to ${document.activeElement?.localName}`);
        const rings = [open(), ...open().querySelectorAll('*')].filter((element) => {
          const style = getComputedStyle(element);
          return style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0;
        });
        if (rings.length !== 1 || !okFocused() || rings[0] !== document.activeElement) {
          faults.push(`rings on ${rings.map((element) => element.className || element.localName).join(', ') || 'nothing'}`);
        }
        // Nor does a border of its own ring OK: it is edged as the window's
        // buttons are.
        const [own, window] = [open().querySelector('button'), byId(table.tabOrder.find((id) => byId(id).localName === 'button'))];
        if (getComputedStyle(own).borderTopColor !== getComputedStyle(window).borderTopColor) {
          faults.push(`OK edged in ${getComputedStyle(own).borderTopColor}, ${window.id} in ${getComputedStyle(window).borderTopColor}`);
        }
        return faults;
      }),
    ];
  };

  // A message as a screen reader meets it, opened by the act: a modal
  // dialog that the engine's tree names by its title, described by its
  // message, with the focus on OK; the message put in an assertive live
  // region after the frame that showed the box, once the tree holds the
  // region: a text there from the start is no change to speak.
  const messageHeard = ({ act, text }) => {
    const note = Symbol.for('kargomer.judge.heard');
    const open = () => document.querySelector('dialog.message[open]');
    const okFocused = () => !!open() && document.activeElement === open().querySelector('button');
    const liveRegion = (node) =>
      (node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement)?.closest('[aria-live], [role=alert]') ?? null;
    // What became live regions' text in the open box, after the frame that showed it.
    const filledLater = () => {
      const { opened, filled } = window[note];
      return filled.filter(({ region, frame }) => open()?.contains(region) && frame > opened.get(open())).map(({ region }) => region);
    };
    return [
      () => {
        const seen = { frame: 0, opened: new Map(), filled: [] };
        const count = () => {
          seen.frame += 1;
          if (window[note] === seen) requestAnimationFrame(count);
        };
        requestAnimationFrame(count);
        seen.observer = new MutationObserver((records) => {
          for (const { type, target } of records) {
            const region = type === 'attributes' ? null : liveRegion(target);
            if (type === 'attributes' && target.open) seen.opened.set(target, seen.frame);
            if (region) seen.filled.push({ region, frame: seen.frame });
          }
        });
        seen.observer.observe(document.body, { subtree: true, childList: true, characterData: true, attributeFilter: ['open'] });
        window[note] = seen;
        return { acts: [act] };
      },
      until((seen) => seen.messages.length > 0 && seen.messages[0].text === text, `no message «${text}»`),
      until(okFocused, 'the focus never came to OK', () => document.activeElement?.outerHTML ?? null),
      until(
        () => filledLater().length > 0,
        `«${text}» never came to a live region in its box after the box showed`,
        () => window[note].filled.map(({ region, frame }) => `${region.outerHTML} in frame ${frame}, the box shown in ${window[note].opened.get(open())}`),
      ),
      acts([{ accessibleName: { selector: 'dialog.message[open]', name: table.messageTitle, role: 'dialog' } }]),
      ([name]) => {
        const dialog = open();
        const faults = [];
        if (name !== table.messageTitle) faults.push(`the accessibility tree has no dialog named «${table.messageTitle}» there`);
        if (!dialog.matches(':modal')) faults.push('the message is not modal');
        if (description(dialog) !== text) faults.push(`the dialog is described as «${description(dialog)}»`);
        for (const region of new Set(filledLater())) {
          const politeness = region.getAttribute('aria-live') ?? 'assertive';
          if (politeness !== 'assertive') faults.push(`the message's live region is ${politeness}`);
          if (region.textContent !== text) faults.push(`the message's live region says «${region.textContent}»`);
        }
        window[note].observer.disconnect();
        window[note] = null;
        return { faults };
      },
    ];
  };

  // Both metal names, and every entry of each list, whole in their field
  // with room to spare: in the face the field has, and in each face of the
  // page's stand-ins that this engine finds, so the faces of other devices
  // are tried too.
  const leastSpare = 2;
  const namesFit = (keep) => {
    const combos = table.controls.filter((row) => row.kind === 'ComboBox');
    const field = getComputedStyle(byId(combos[0].name));
    const families = field.fontFamily.split(',').map((family) => family.trim());
    const size = field.fontSize;
    return [
      () => {
        keep.loads = families.map((family) => document.fonts.load(`${size} ${family}`).then(() => true, () => true));
        window[Symbol.for('kargomer.judge.fonts')] = null;
        Promise.all(keep.loads).then(() => (window[Symbol.for('kargomer.judge.fonts')] = true));
        return {};
      },
      until(Boolean, 'the fonts never loaded', () => window[Symbol.for('kargomer.judge.fonts')]),
      verdict(() => {
        const faults = [];
        const width = (text, family) => {
          const span = document.createElement('span');
          span.style.cssText = `position:absolute;white-space:pre;font-size:${size};font-family:${family}`;
          span.textContent = text;
          document.body.append(span);
          const measured = span.getBoundingClientRect().width;
          span.remove();
          return measured;
        };
        // A named face is here when a text set in it is as wide over either
        // of two unlike fallbacks; a generic one is whatever this machine has.
        const generic = /^(serif|sans-serif|monospace|cursive|fantasy|system-ui)$/;
        const here = (family) =>
          !generic.test(family) &&
          Math.abs(width('Тип металла Wm', `${family}, monospace`) - width('Тип металла Wm', `${family}, serif`)) < 0.01;
        const tried = [field.fontFamily, ...families.filter(here)];
        for (const row of combos) {
          const box = byId(row.name);
          const style = getComputedStyle(box);
          const room =
            box.getBoundingClientRect().width -
            ['borderLeftWidth', 'borderRightWidth', 'paddingLeft', 'paddingRight'].reduce((sum, side) => sum + parseFloat(style[side]), 0);
          for (const text of row.items) {
            for (const family of tried) {
              const spare = room - width(text, family);
              if (spare < leastSpare) faults.push(`${row.name}: «${text}» in ${family === field.fontFamily ? 'its own face' : family} leaves ${spare.toFixed(1)} of ${room.toFixed(1)} px`);
            }
          }
        }
        return faults;
      }),
    ];
  };

  // axe-core's audit, its default rules, over the page as it stands.
  const audit = () => {
    const result = Symbol.for('kargomer.judge.axe');
    return [
      acts([{ load: 'axe-core' }]),
      () => {
        window[result] = null;
        window.axe.run(document, { resultTypes: ['violations'] }).then(
          (found) => (window[result] = found.violations.map((rule) => `${rule.id} (${rule.impact}): ${rule.nodes.map((node) => node.target.join(' ')).join(', ')}`)),
          (error) => (window[result] = [`axe failed: ${error}`]),
        );
        return {};
      },
      until(Boolean, 'the audit never ended', () => window[result]),
      verdict(() => window[result]),
    ];
  };

  const scripts = {
    open: () => open(step),
    message: () => message(step),
    enter: (texts) => [
      acts(
        Object.entries(texts).flatMap(([box, text]) => [
          { click: `#${box}` },
          { selectAll: true },
          text ? { type: text } : { key: 'Backspace' },
        ]),
      ),
    ],
    press: (keys) => [acts(Object.entries(keys).flatMap(([box, key]) => [{ click: `#${box}` }, { key }]))],
    click: (id) => [acts([{ click: `#${id}` }])],
    choose,
    tap,
    expect: (expected) => [until((seen) => matches(seen, expected), `wanted ${JSON.stringify(expected)}`)],
    layout: () => [verdict(layout)],
    tabOrder: (_, keep) => tabOrder(keep),
    accessibleNames: (_, keep) => accessibleNames(keep),
    fits: (width) => [verdict(() => fits(width))],
    fitsScreen: (screen) => [() => fitsScreen(screen)],
    screen: (size) => [acts([{ screen: size }])],
    tipPlaced: (id) => [() => tipPlaced(id)],
    colours: (scheme) => [() => colours(scheme)],
    forcedColours: () => [forcedColours],
    documentOrder: () => [documentOrder],
    dialog: (_, keep) => dialog(keep),
    messageHeard,
    namesFit: (_, keep) => namesFit(keep),
    audit: () => audit(),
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
    // After the first visit the server goes off the network; a reload must
    // come from the service worker and be controlled by it.
    offline: () => [
      until(Boolean, 'no service worker controls the page', controlled, backgroundMs),
      acts([{ network: 'off' }, { reload: true }]),
      until(Boolean, 'the page never became ready offline', ready),
      verdict(() => (controlled() ? [] : ['the reload was not served by the service worker'])),
    ],
    origin: (headers) => [acts([{ origin: headers }])],
    network: (state) => [acts([{ network: state }])],
    // The worker at work with one version whole, as after a visit.
    worker: () => [until(settled, 'the service worker never settled on one version', worker, backgroundMs)],
    // The server's next version, after a visit to this one: the visit after
    // shows either version whole; the new one takes over in the background,
    // and the visit after that shows it. Since it was put there, the server
    // sent nothing twice but the worker, which the browser asks for at each
    // visit, and nothing that was sent before.
    update: (next, keep) => [
      until(
        (seen) => {
          keep.before = seen;
          return settled(seen);
        },
        'the service worker never settled on the first version',
        worker,
        backgroundMs,
      ),
      acts([{ version: next }, { open: 'site' }]),
      until(Boolean, 'the page never became ready', ready),
      verdict(() => (version().page === version().module ? [] : [`the first visit mixes ${JSON.stringify(version())}`])),
      until(
        (seen) => settled(seen) && seen.caches[0] !== keep.before.caches[0],
        `version ${next} never took over in the background`,
        worker,
        backgroundMs,
      ),
      acts([{ open: 'site' }]),
      until(Boolean, 'the page never became ready', ready),
      verdict(() => (matches(version(), { page: next, module: next }) ? [] : [`the second visit shows ${JSON.stringify(version())}`])),
      acts([{ sent: true }]),
      ([{ headers, sent }]) => {
        const ofNext = sent.filter((entry) => entry.version === next);
        const before = new Set(sent.filter((entry) => entry.version !== next && entry.status === 200).map(bodyOf));
        const again = ofNext.filter((entry) => entry.status === 200 && before.has(bodyOf(entry)));
        return {
          faults: [
            ...repeats({ headers, sent: ofNext }, ['/sw.js']),
            ...again.map(({ path }) => `${path}: unchanged in ${next}, and sent again (server: ${headers})`),
          ],
        };
      },
    ],
    // Whether this engine keeps what it loaded where a later fetch finds it
    // (a page of the server's own, fetched again from the HTTP cache, must
    // not reach the server): without that, a worker can only fetch the
    // page's files again.
    httpCache: () => [
      acts([{ origin: 'modified' }, { open: 'site', path: 'probe.html' }]),
      until(Boolean, 'the fetch from the HTTP cache never ended', () =>
        later('cached', () => fetch(location.href, { cache: 'force-cache' }).then((response) => response.ok)),
      ),
      acts([{ sent: true }]),
      (replies) =>
        replies[0].sent.filter(({ path, status }) => path === '/probe.html' && status === 200).length > 1
          ? { skip: "this engine's session keeps no HTTP cache (a fetch of a page just loaded went to the server again), so a worker must fetch the page's files again" }
          : {},
    ],
    // Each body at most once, of all the server sent since its origin was new.
    sentOnce: () => [acts([{ sent: true }]), (replies) => ({ faults: repeats(replies[0]) })],
    // Nothing logged as an error since the page opened, where the engine
    // tells; the browser asks for the page's icons once it has loaded, so
    // only a while after that.
    noConsoleErrors: () => [
      until(Boolean, 'the page never finished loading', () => {
        const [navigation] = performance.getEntriesByType('navigation');
        return navigation?.loadEventEnd > 0 && performance.now() - navigation.loadEventEnd >= 500;
      }),
      acts([{ console: true }]),
      ([errors]) => {
        if (errors === null) return { skip: "this engine's driver tells of no console messages" };
        return { faults: errors.map((error) => `console: ${error}`) };
      },
    ],
    // What every page of the session requested, so it comes last.
    ownFilesOnly: () => [
      ...open({ open: 'site' }),
      acts([{ requests: true }]),
      (replies) => ({ faults: ownFilesOnly(replies[0]) }),
    ],
  };

  const kind = Object.keys(step).find((key) => key in scripts);
  const current = memo ?? { phase: 0, since: Date.now(), keep: {} };
  const phases = scripts[kind](step[kind], current.keep);
  for (;;) {
    if (current.phase >= phases.length) return { done: true };
    const answer = phases[current.phase](context.replies ?? []) ?? {};
    if (answer.faults?.length) return { faults: answer.faults };
    if (answer.skip) return { skip: answer.skip };
    if (answer.pending) {
      // A read that waits on a promise sees nothing on every other call.
      if (answer.seen !== undefined) current.seen = answer.seen;
      if (Date.now() - current.since <= answer.waitMs) return { wait: true, memo: current };
      return { faults: [`${answer.pending}; last seen: ${JSON.stringify(current.seen)}`] };
    }
    if (!answer.again) current.phase += 1;
    current.since = Date.now();
    delete current.seen;
    if (answer.acts) return { acts: answer.acts, memo: current };
  }
}
