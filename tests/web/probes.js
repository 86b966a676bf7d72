// What the checks read inside the page, shared by every browser's driver:
// each driver sends this file's text with a call of probe(name, argument)
// and gets plain JSON back. Nothing here changes the page.

// eslint-disable-next-line no-unused-vars
function probe(name, argument) {
  const form = document.getElementById('form1');
  const byId = (id) => document.getElementById(id);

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
    for (const element of form.querySelectorAll('input')) if (element.id) values[element.id] = element.value;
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

  // Every control of the table where the table puts it, with its text; the
  // window at the table's size; a combo's text whole in its box. Returns what
  // differs, one line each.
  const layout = (table) => {
    const faults = [];
    const origin = form.getBoundingClientRect();
    const near = (a, b) => Math.abs(a - b) <= 1;
    if (!near(origin.width, table.width) || !near(origin.height, table.height)) {
      faults.push(`window ${origin.width}x${origin.height}, table ${table.width}x${table.height}`);
    }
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
      const kindTag = { Label: 'LABEL', HeadingLabel: 'H2', TextBox: 'INPUT', ComboBox: 'INPUT', Button: 'BUTTON' };
      if (element.tagName !== kindTag[row.kind]) faults.push(`${row.name}: <${element.tagName.toLowerCase()}>`);
      // Entries bring up the decimal keypad, results no keyboard at all.
      const inputMode = table.results.includes(row.name) ? 'none' : 'decimal';
      if (row.kind === 'TextBox' && element.inputMode !== inputMode) faults.push(`${row.name}: inputmode ${element.inputMode}`);
      if (row.kind === 'ComboBox' && element.scrollWidth > element.clientWidth) {
        faults.push(`${row.name}: ${JSON.stringify(element.value)} cut (${element.scrollWidth} > ${element.clientWidth})`);
      }
    }
    if (document.title !== argument.title) faults.push(`title ${JSON.stringify(document.title)}`);
    if (!document.querySelector('link[rel~="icon"]')) faults.push('no icon');
    return faults;
  };

  // Who names each box: the label tied to it in the DOM (the drivers also ask
  // the browser's accessibility tree where they can).
  const labels = () => {
    const named = {};
    for (const element of form.querySelectorAll('input')) {
      named[element.id] = element.labels ? [...element.labels].map((label) => label.id) : [];
    }
    return named;
  };

  // On a narrow screen: the window's scale on each axis, and whether anything
  // reaches past the screen's width.
  const fit = (table) => {
    const box = form.getBoundingClientRect();
    return {
      scaleX: box.width / table.width,
      scaleY: box.height / table.height,
      right: box.right,
      screenWidth: document.documentElement.clientWidth,
      scrollWidth: document.documentElement.scrollWidth,
    };
  };

  // What the page fetched beyond its own origin, and what it stored.
  const privacy = () => ({
    foreign: performance
      .getEntriesByType('resource')
      .map((entry) => entry.name)
      .filter((url) => !url.startsWith(location.origin + '/') && !/^(data|blob):/.test(url)),
    cookie: document.cookie,
    localStorage: (() => { try { return window.localStorage.length; } catch { return 0; } })(),
    sessionStorage: (() => { try { return window.sessionStorage.length; } catch { return 0; } })(),
  });

  const probes = {
    ready: () => document.documentElement.dataset.ready === 'true',
    state,
    layout: () => layout(argument),
    labels,
    fit: () => fit(argument),
    privacy,
    worker: () => ({
      controlled: !!(navigator.serviceWorker && navigator.serviceWorker.controller),
      online: navigator.onLine,
    }),
    noWasm: () => {
      const notice = byId('nowasm');
      return notice && !notice.hidden && notice.getClientRects().length > 0 ? notice.textContent.trim() : null;
    },
    // Where an entry of a combo's list is, while the list shows.
    option: () => {
      const list = byId(byId(argument.combo).getAttribute('aria-controls'));
      const item = [...list.querySelectorAll('[role=option]')].find((option) => option.textContent === argument.text);
      if (!item || item.getClientRects().length === 0) return null;
      const box = item.getBoundingClientRect();
      return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
    },
    center: () => {
      const box = byId(argument).getBoundingClientRect();
      return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
    },
  };
  return probes[name]();
}
