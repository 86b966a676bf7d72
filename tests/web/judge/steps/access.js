// The window as the keyboard and a screen reader meet it: the tab order,
// the names and the document's order, the messages' focus and ring, a
// message as a screen reader meets it, and axe-core's audit.

Object.assign(steps, {
  // Tab from the first focus walks the table's tab order round once.
  tabOrder: (_, keep) => {
    const start = table.tabOrder.indexOf(table.firstFocus);
    const wanted = [...table.tabOrder.slice(start), ...table.tabOrder.slice(0, start)];
    return [
      () => {
        keep.walked = [...(keep.walked ?? []), state().focus];
        return keep.walked.length < wanted.length ? { acts: [{ key: 'Tab' }], again: true } : {};
      },
      verdict(() => (matches(keep.walked, wanted) ? [] : [`Tab walks ${keep.walked.join(' ')}, the table ${wanted.join(' ')}`])),
    ];
  },
  // Each box with a caption is named by it: in the DOM by its label, and in
  // the engine's accessibility tree.
  accessibleNames: (_, keep) => {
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
  },
  // A screen reader's order: the table's focus order, each caption just
  // before its box and each heading just before what it heads, needing no
  // tabindex; no caption read in parts; the program's name the one
  // level-one heading, there for screen readers alone.
  documentOrder: () => [
    () => {
      const faults = [];
      const placed = [...form().querySelectorAll('*')].map((element) => element.id);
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
          const where = late.length ? `${late.join(' ')} stand before it` : `${named[at + 1]} stands next`;
          faults.push(`«${heading.text}» (${heading.name}) is not just before what it heads: ${where}`);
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
    },
  ],
  // While a message is open: it is set in the window's font; a press on the
  // dimmed window beside it leaves the focus on OK; only OK shows a ring.
  dialog: (_, keep) => {
    const open = () => document.querySelector('dialog.message[open]');
    const okFocused = () => document.activeElement === open()?.querySelector('button');
    return [
      until(Boolean, 'no open message', open),
      until(okFocused, 'the focus never came to OK', () => document.activeElement?.outerHTML ?? null),
      () => {
        const box = open().getBoundingClientRect();
        keep.faults = [];
        for (const property of ['fontFamily', 'fontSize']) {
          const [own, window] = [getComputedStyle(open().querySelector('.message-text'))[property], getComputedStyle(form())[property]];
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
  },
  // A message as a screen reader meets it, opened by the act: a modal
  // dialog that the engine's tree names by its title, described by its
  // message, with the focus on OK; the message put in an assertive live
  // region after the frame that showed the box, once the tree holds the
  // region: a text there from the start is no change to speak.
  messageHeard: ({ act, text }) => {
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
  },
  // axe-core's audit over the page as it stands: its default rules, and
  // WCAG 2.2's target size (2.5.8), which it leaves off by default.
  audit: (_, keep) => [
    acts([{ load: 'axe-core' }]),
    until(
      (found) => {
        keep.found = found;
        return found !== undefined;
      },
      'the audit never ended',
      () =>
        later('audit', () =>
          window.axe
            .run(document, { resultTypes: ['violations'], rules: { 'target-size': { enabled: true } } })
            .then((found) => found.violations.map((rule) => `${rule.id} (${rule.impact}): ${rule.nodes.map((node) => node.target.join(' ')).join(', ')}`)),
        ),
    ),
    verdict(() => (Array.isArray(keep.found) ? keep.found : [`axe failed: ${keep.found.error}`])),
  ],
});
