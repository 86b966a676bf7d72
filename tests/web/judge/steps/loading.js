// The page while it loads: on a slow first visit the window is shown long
// before its script has come, as a loader's phone at the yard may see it.

const slowLink = { latency: 400, download: 50 * 1024 };

// Whether the window says it is busy, to a screen reader (aria-busy) and
// by the pointer over the button, as it should before ready or not once.
const busyFaults = (button, wanted) => {
  const said = form().getAttribute('aria-busy');
  const cursor = getComputedStyle(byId(button)).cursor;
  const when = wanted ? 'before' : 'once';
  const faults = [];
  if ((said === 'true') !== wanted) faults.push(`aria-busy ${said} ${when} ready`);
  if ((cursor === 'progress' || cursor === 'wait') !== wanted) faults.push(`the pointer over ${button} is ${cursor} ${when} ready`);
  return faults;
};

Object.assign(steps, {
  // On a new origin over the slow link, as soon as the window is shown
  // whole: texts typed, the button pressed, other texts typed after the
  // press, all before the page is ready; the window busy all the while,
  // and not once ready. The steps after it judge the answer.
  slowPress: ({ enter: texts = {}, click: button, after = {} }) => [
    acts([{ slowLink }]),
    ([can]) => (can === true ? {} : { skip: `this engine cannot slow its link: ${can}` }),
    acts([{ origin: 'no-cache' }, { open: 'site', early: true }]),
    until(Boolean, 'the window was never shown whole', () => table.controls.every((row) => byId(row.name)), backgroundMs),
    verdict(() => (ready() ? ['the page was ready as soon as it was shown: the link was not slow'] : busyFaults(button, true))),
    acts([...typing(texts), { click: `#${button}` }, ...typing(after)]),
    verdict(() => (ready() ? ['the page was ready before the press ended: the link was not slow enough to tell'] : busyFaults(button, true))),
    until(Boolean, 'the page never became ready', ready, backgroundMs),
    verdict(() => busyFaults(button, false)),
  ],
});
