// The window as the keyboard and a screen reader meet it: the tab order,
// the names and the document's order, the messages' focus and ring, and
// axe-core's audit.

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
  },
  // A screen reader's order: the table's focus order, each caption just
  // before its box, needing no tabindex; the program's name the one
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
  // axe-core's audit, its default rules, over the page as it stands.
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
            .run(document, { resultTypes: ['violations'] })
            .then((found) => found.violations.map((rule) => `${rule.id} (${rule.impact}): ${rule.nodes.map((node) => node.target.join(' ')).join(', ')}`)),
        ),
    ),
    verdict(() => (Array.isArray(keep.found) ? keep.found : [`axe failed: ${keep.found.error}`])),
  ],
});
