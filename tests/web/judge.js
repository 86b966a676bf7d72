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
//   {open: 'site'|'file', width, touch}  a new page there, the viewport
//                                   width CSS px wide, touch input emulated;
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
//   {accessibleName: {id, name}}    answers the element's name as the
//                                   engine's accessibility tree has it, or
//                                   null where the tree does not call it name;
//   {requests: true}                answers every address the engine saw
//                                   requested in this session.
// Nothing here changes the page but a listener that notes how a tap arrives.

// eslint-disable-next-line no-unused-vars
function judge(step, memo, context) {
  // How long a step may wait for what it expects; what a wait times out
  // with names what it saw last.
  const timeoutMs = 5000;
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
    return {
      values,
      focus: focused && focused !== document.body ? focused.id : null,
      selection:
        focused && typeof focused.selectionStart === 'number' ? [focused.selectionStart, focused.selectionEnd] : null,
      focusedLength: focused && typeof focused.value === 'string' ? focused.value.length : null,
      messages,
      tips,
      tip: tipShown ? tip.textContent : null,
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
    const kindTag = { Label: 'LABEL', HeadingLabel: 'LABEL', TextBox: 'INPUT', ComboBox: 'INPUT', Button: 'BUTTON' };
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
      if (row.kind === 'TextBox' && element.inputMode !== 'decimal') faults.push(`${row.name}: inputmode ${element.inputMode}`);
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
  const until = (test, what, read = state) => () => {
    const seen = read();
    return test(seen) ? {} : { pending: what, seen };
  };
  const verdict = (faults) => () => ({ faults: faults() });
  const acts = (list) => () => ({ acts: list });

  const open = ({ open: where, path, width, touch, ready: waitsReady = true, within }) => [
    acts([{ open: where, path, width, touch }]),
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
        return { acts: named.map((row) => ({ accessibleName: { id: row.name, name: caption(row) } })) };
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
      until(Boolean, 'no service worker controls the page', controlled),
      acts([{ network: 'off' }, { reload: true }]),
      until(Boolean, 'the page never became ready offline', ready),
      verdict(() => (controlled() ? [] : ['the reload was not served by the service worker'])),
    ],
    origin: (headers) => [acts([{ origin: headers }])],
    network: (state) => [acts([{ network: state }])],
    // The worker at work with one version whole, as after a visit.
    worker: () => [until(settled, 'the service worker never settled on one version', worker)],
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
      ),
      acts([{ version: next }, { open: 'site' }]),
      until(Boolean, 'the page never became ready', ready),
      verdict(() => (version().page === version().module ? [] : [`the first visit mixes ${JSON.stringify(version())}`])),
      until(
        (seen) => settled(seen) && seen.caches[0] !== keep.before.caches[0],
        `version ${next} never took over in the background`,
        worker,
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
      if (Date.now() - current.since <= timeoutMs) return { wait: true, memo: current };
      return { faults: [`${answer.pending}; last seen: ${JSON.stringify(answer.seen)}`] };
    }
    if (!answer.again) current.phase += 1;
    current.since = Date.now();
    if (answer.acts) return { acts: answer.acts, memo: current };
  }
}
