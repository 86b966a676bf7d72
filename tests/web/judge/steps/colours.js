// The window's colours: WCAG AA contrast in the light and dark schemes, and
// what forced colours leave.

// Colours as the engine paints them, [r, g, b, a] in 0..1, whatever the
// syntax its computed style gives.
const paint = (() => {
  const canvas = document.createElement('canvas').getContext('2d', { willReadFrequently: true });
  return (colour) => {
    canvas.clearRect(0, 0, 1, 1);
    canvas.fillStyle = '#000';
    canvas.fillStyle = colour;
    canvas.fillRect(0, 0, 1, 1);
    const [r, g, b, a] = canvas.getImageData(0, 0, 1, 1).data;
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

Object.assign(steps, {
  // WCAG AA in the scheme asked: the window light with dark text or the
  // other way round; every text it shows 4.5:1 against what is behind it,
  // every control's edge 3:1 against the window's face.
  colours: (scheme) => [
    () => {
      if (!matchMedia(`(prefers-color-scheme: ${scheme})`).matches) {
        return { skip: `this engine shows no ${scheme} scheme here (prefers-color-scheme: ${scheme} does not match)` };
      }
      const faults = [];
      const face = backdrop(form());
      const text = paint(getComputedStyle(form()).color);
      const [faceLight, textLight] = [luminance(face), luminance(text)];
      if (scheme === 'light' ? !(faceLight > 0.5 && textLight < 0.2) : !(faceLight < 0.2 && textLight > 0.5)) {
        faults.push(`the window's face has luminance ${faceLight.toFixed(2)}, its text ${textLight.toFixed(2)}: not ${scheme}`);
      }
      // The browser's bars beside the page take the scheme too.
      const themes = [...document.querySelectorAll('meta[name=theme-color]')].filter((meta) => !meta.media || matchMedia(meta.media).matches);
      const theme = themes.length === 1 ? luminance(paint(themes[0].content)) : null;
      if (theme === null || (scheme === 'light' ? theme <= 0.5 : theme >= 0.2)) {
        faults.push(`theme colours for this scheme: ${themes.map((meta) => meta.content).join(' ') || 'none'}, not ${scheme}`);
      }
      const texts = [
        ...table.controls.map((row) => byId(row.name)),
        ...document.querySelectorAll('#form1 [role=option], dialog[open] .message-title, dialog[open] .message-text, dialog[open] button'),
      ].filter((element) => element && shown(element) && (element.value || element.textContent.trim()));
      for (const element of texts) {
        const ratio = contrast(over(paint(getComputedStyle(element).color), backdrop(element)), backdrop(element));
        if (ratio < 4.5) faults.push(`«${(element.value || element.textContent).trim()}» (${element.id || element.className}): text ${ratio.toFixed(3)}:1`);
      }
      const edged = [...form().querySelectorAll('input, button, [role=listbox]')].filter(shown);
      for (const element of edged) {
        const style = getComputedStyle(element);
        const ratio = contrast(over(paint(style.borderTopColor), face), face);
        if (parseFloat(style.borderTopWidth) === 0 || ratio < 3) faults.push(`${element.id}: edge ${ratio.toFixed(3)}:1 on the face`);
      }
      return { faults };
    },
  ],
  // Under forced colours, as a high-contrast theme sets them: each drop
  // arrow drawn in its own text colour, as an arrow, not a bar; an
  // open list's selected entry in the system's highlight.
  forcedColours: () => [
    () => {
      if (!matchMedia('(forced-colors: active)').matches) {
        return { skip: 'this engine forces no colours here (forced-colors: active does not match)' };
      }
      const faults = [];
      const same = (a, b) => paint(a).every((value, i) => Math.abs(value - paint(b)[i]) < 0.01);
      for (const row of table.controls.filter((control) => control.kind === 'ComboBox')) {
        const strip = byId(`${row.name}-arrow`);
        const text = getComputedStyle(strip).color;
        const arrow = getComputedStyle(strip, '::after');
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
      const selected = [...form().querySelectorAll('[role=option][aria-selected=true]')].filter(shown);
      if (!selected.length) faults.push('no open list shows a selected entry');
      for (const entry of selected) {
        const style = getComputedStyle(entry);
        if (!same(style.backgroundColor, systemColour('Highlight')) || !same(style.color, systemColour('HighlightText'))) {
          faults.push(`«${entry.textContent}»: ${style.color} on ${style.backgroundColor}, not the highlight`);
        }
      }
      return { faults };
    },
  ],
});
