// The judge of the browser checks, run inside the page by every browser's
// runner. The build joins the files of this folder, this one first, into
// one script, judge.js beside layout.json:
//   (function (setup) { ...these files... })
// which a runner calls once in each document, with setup {layout, fileUrl}:
// the layout.json of the build and the single file's address. It leaves
// the judge at window[Symbol.for('kargomer.judge')], which the runner then
// calls for one step of checks.json at a time:
//   judge(step, memo, replies)
// replies being what the runner's last acts answered. Where that finds no
// judge (a new document), the runner calls the script again first. The
// answer is plain JSON, one of:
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
//                                   the runner has the server put every
//                                   origin back (on, version A) and goes back
//                                   to the first after each check;
//   {sent: true}                    answers what the site's server sent
//                                   ({headers, sent}: see serve.mjs);
//   {console: true}                 answers the errors the page now open has
//                                   logged, or null where the engine's driver
//                                   tells of none;
//   {open: 'site', path}            the same, at path in the site;
//   {reload: true};
//   {slowLink: {latency, download}}  the pages opened after it, until the
//                                   check ends, over a link of that latency
//                                   (ms) and bytes per second down, as the
//                                   engine emulates one; answers true, or
//                                   why the engine cannot;
//   {open: 'site', early: true}     the same as open, but done once the
//                                   page's document has come in place, while
//                                   it may still be loading;
//   {accessibleName: {selector, name, role}}  answers name if the engine's
//                                   accessibility tree calls the element so
//                                   (with that role, if one is given), else
//                                   null;
//   {requests: true}                answers every address the engine saw
//                                   requested in this session.
// Nothing here changes the page but the judge's own property, and
// listeners that note how a tap arrives, what a message's box is given and
// when, and what the audit library leaves.
//
// The other files: helpers.js, what the steps share; steps/*.js, each a
// family of kinds of step, which it adds to `steps` (the build takes every
// file there, in any order).

const { layout: table } = setup;

// How long a step may wait for what it expects; what a wait times out
// with names what it saw last. What a person waits for is given timeoutMs;
// a service worker's install in the background, which nobody waits for,
// takes longer on a busy machine.
const timeoutMs = 5000;
const backgroundMs = 30000;

// The kinds of step by name, each a function (value, keep, step) of the
// step's value under that name, the data kept through its calls and the
// whole step, that answers the step's list of phases. A phase is a
// function of the replies to the last acts; it answers {acts} (then the
// next phase), {acts, again: true} (then itself again), {pending, seen,
// waitMs} (not yet), {faults}, {skip}, or nothing: go on.
const steps = {};

// Phases: wait until test holds for what read sees; the faults that a
// function finds; acts to do.
const until = (test, what, read = state, waitMs = timeoutMs) => () => {
  const seen = read();
  return test(seen) ? {} : { pending: what, seen, waitMs };
};
const verdict = (faults) => () => ({ faults: faults() });
const acts = (list) => () => ({ acts: list });

function judge(step, memo, replies) {
  const kind = Object.keys(step).find((key) => key in steps);
  if (!kind) return { faults: [`no such kind of step: ${JSON.stringify(step)}`] };
  const current = memo ?? { phase: 0, since: Date.now(), keep: {} };
  const phases = steps[kind](step[kind], current.keep, step);
  for (;;) {
    if (current.phase >= phases.length) return { done: true };
    const answer = phases[current.phase](replies ?? []) ?? {};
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

window[Symbol.for('kargomer.judge')] = judge;
