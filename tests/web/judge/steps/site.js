// The site as its server and the browser's service worker serve it: the
// page offline, a new version taking over, each body sent once, nothing
// requested from elsewhere, nothing logged as an error.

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

// What the session requested beyond the page's own files, and what the
// page stored.
const foreignFaults = (seen) => {
  // The site's server may serve it on several origins, all on its host.
  const own = (url) => /^(data|blob):/.test(url) || url === setup.fileUrl || new URL(url).hostname === location.hostname;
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

// The app is named by the folder the site stands in: the manifest's id,
// resolved as a browser does, against its start URL's origin, or without
// one the start URL; its theme colour the light scheme's of the page. The
// manifest is read as it stands in the zip's folder on a server, since at
// the origin's root, as here, any address would do.
const manifestFaults = (manifest) => {
  if (manifest.error) return [`manifest: ${manifest.error}`];
  const folder = new URL('/kargomer/', location.origin);
  const start = new URL(manifest.start_url ?? '', new URL('manifest.webmanifest', folder));
  const id = manifest.id === undefined ? start : new URL(manifest.id, start.origin);
  const faults = [];
  if (id.href !== folder.href) faults.push(`the app's id is ${id.href}, not its folder ${folder.href}`);
  const light = document.querySelector('meta[name=theme-color][media*=light]')?.content;
  if (manifest.theme_color !== light) faults.push(`theme_color ${manifest.theme_color}, the light scheme's ${light}`);
  return faults;
};

Object.assign(steps, {
  manifest: () => [
    () => {
      const manifest = later('manifest', async () => (await fetch(document.querySelector('link[rel=manifest]').href)).json());
      return manifest ? { faults: manifestFaults(manifest) } : { pending: 'the manifest never came', seen: null, waitMs: timeoutMs };
    },
  ],
  // After the first visit the server goes off the network; a reload must
  // come from the service worker and be controlled by it.
  offline: () => [
    until(Boolean, 'no service worker controls the page', controlled, backgroundMs),
    acts([{ network: 'off' }, { reload: true }]),
    until(Boolean, 'the page never became ready offline', ready),
    verdict(() => (controlled() ? [] : ['the reload was not served by the service worker'])),
  ],
  origin: (headers) => [acts([{ origin: headers }])],
  network: (network) => [acts([{ network }])],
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
  ownFilesOnly: () => [...opening({ open: 'site' }), acts([{ requests: true }]), (replies) => ({ faults: foreignFaults(replies[0]) })],
});
