// Where the window and its parts are: at the table's places, on screens of
// each size, the tap's tips on every phone, the metal names in their field.

// The targets a pointer has: every control that takes the focus, a combo's
// arrow being its field's.
const targets = () => table.tabOrder.map(byId);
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

// After a tap on a result box: its tip is shown in the page's landmark,
// wrapped within itself and wholly on the screen, which scrolls nothing
// sideways; it covers neither the other results nor the text of any
// result's caption; and no keyboard came up.
const tipFaults = (id) => {
  const faults = [];
  const tip = byId('tip');
  if (!tip || !shown(tip) || tip.hidden) return ['no tip shows'];
  const place = tip.getBoundingClientRect();
  const screen = document.documentElement;
  // Within what an engine rounds its layout to.
  const off = (low, high, end) => low < -0.1 || high > end + 0.1;
  if (off(place.left, place.right, screen.clientWidth) || off(place.top, place.bottom, screen.clientHeight)) {
    faults.push(`the tip at ${[place.left, place.top, place.right, place.bottom].map((v) => v.toFixed(1))} leaves the ${screen.clientWidth}x${screen.clientHeight} screen`);
  }
  if (screen.scrollWidth > screen.clientWidth) faults.push(`${screen.scrollWidth} px scroll sideways in ${screen.clientWidth}`);
  if (tip.scrollWidth > tip.clientWidth + 1) faults.push(`the tip's text runs ${tip.scrollWidth} px wide in its ${tip.clientWidth}`);
  if (!tip.closest('main, [role=main]')) faults.push('the tip stands outside the main landmark');
  const covers = (rect) =>
    place.left < rect.right - 0.5 && place.right > rect.left + 0.5 && place.top < rect.bottom - 0.5 && place.bottom > rect.top + 0.5;
  for (const other of table.results.filter((name) => name !== id).map(byId)) {
    if (covers(other.getBoundingClientRect())) faults.push(`the tip covers ${other.id}`);
  }
  for (const row of table.controls.filter((control) => table.results.includes(control.name))) {
    const range = document.createRange();
    range.selectNodeContents(byId(row.caption));
    if ([...range.getClientRects()].some(covers)) faults.push(`the tip covers the text of ${row.caption}, ${row.name}'s caption`);
  }
  return [...faults, ...keyboardFaults()];
};

// The least room, in px, that the longest name leaves in its field.
const leastSpare = 2;

Object.assign(steps, {
  // Every control of the table where the table puts it, with its text; the
  // window at the table's size; a combo's text whole in its box.
  layout: () => [
    verdict(() => {
      const faults = [];
      const origin = form().getBoundingClientRect();
      const near = (a, b) => Math.abs(a - b) <= 1;
      if (!near(origin.width, table.width) || !near(origin.height, table.height)) {
        faults.push(`window ${origin.width}x${origin.height}, table ${table.width}x${table.height}`);
      }
      const kindTag = { Label: 'LABEL', HeadingLabel: 'H2', TextBox: 'INPUT', ComboBox: 'INPUT', Button: 'BUTTON' };
      for (const row of table.controls) {
        const element = byId(row.name);
        if (!element || !form().contains(element)) {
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
    }),
  ],
  // On a screen width px wide: the window fills its width, in proportion,
  // and nothing reaches past it.
  fits: (width) => [
    verdict(() => {
      const box = form().getBoundingClientRect();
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
    }),
  ],
  // The window on a screen: in proportion, on the screen, nothing to scroll
  // sideways. Without touch at the layout's own size; with touch scaled
  // until it fills the screen's width or height, at least 2x where the
  // screen allows that, every target large enough for a finger.
  fitsScreen: ({ touch }) => [
    () => {
      const coarse = matchMedia('(pointer: coarse)').matches;
      if (touch && !coarse) return { skip: "this engine's emulated touch leaves the pointer fine (pointer: coarse does not match)" };
      const faults = [];
      if (!touch && coarse) faults.push('a coarse pointer where none was asked');
      const box = form().getBoundingClientRect();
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
    },
  ],
  screen: (size) => [acts([{ screen: size }])],
  tipPlaced: (id) => [verdict(() => tipFaults(id))],
  // Each tip of the table on each screen, after what its case types and
  // clicks: every fault named with its screen and its tip.
  tipsFit: ({ screens, tips }, keep) => {
    keep.faults ??= [];
    return [
      ...screens.flatMap(([width, height]) => [
        ...opening({ open: 'site', width, height, touch: true }),
        ...tips.flatMap(({ name, enter, click, tap, tip }) => [
          ...(enter ? steps.enter(enter) : []),
          ...(click ? steps.click(click) : []),
          ...steps.tap(tap),
          until((seen) => seen.tip === tip, `no tip «${tip}» on ${tap}`),
          () => {
            keep.faults.push(...tipFaults(tap).map((fault) => `${width}x${height}, the ${name} tip: ${fault}`));
            return {};
          },
        ]),
      ]),
      verdict(() => keep.faults),
    ];
  },
  // Both metal names, and every entry of each list, whole in their field
  // with room to spare: in the face the field has, and in each face of the
  // page's stand-ins that this engine finds, so the faces of other devices
  // are tried too.
  namesFit: () => {
    const combos = table.controls.filter((row) => row.kind === 'ComboBox');
    const field = getComputedStyle(byId(combos[0].name));
    const families = field.fontFamily.split(',').map((family) => family.trim());
    const size = field.fontSize;
    const loaded = () =>
      later('fonts', () => Promise.all(families.map((family) => document.fonts.load(`${size} ${family}`).then(() => true, () => true))));
    return [
      until(Boolean, 'the fonts never loaded', loaded),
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
  },
});
