// Start-up of the web edition against its floor, in one headless Chromium:
// the time from navigation to the first frame that shows the results, for
// the page and for a static copy of the same window with no script (its
// built DOM saved as HTML, beside the page so that it loads the same
// styles), alternating, each load in a fresh browser context (nothing
// cached); also the page's time until it is ready to calculate. Then a
// repeat visit, the site's worker in place, with the server up and with a
// dead network (a port that accepts and never answers), alternating. Then a
// first visit over a slow link (Chromium's own network emulation: 400 ms
// latency, 50 KB/s down), the time until the page can calculate against
// the time to fetch one file as large as the page, script and module as the
// server sends them, its floor. Then the bytes that a first visit makes the
// server really send, repeats included, gzipped as a server would send
// them, under each of the test server's three kinds of caching headers.
// Prints the medians and the ratios.
//
//   node bench/web_startup.mjs SITE_DIR [RUNS]    (default 30 runs of each)
//
// SITE_DIR is the site as built (build-web/site, or the zip unpacked); it is
// copied, never changed. Needs tests/web's node packages (npm ci there).
import { spawn } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

const tests = new URL('../tests/web/', import.meta.url);
const puppeteer = (await import(createRequire(new URL('package.json', tests)).resolve('puppeteer-core'))).default;

// Marks, in every document before its own scripts: when both result boxes
// first hold a text, when the window became ready (the module loaded, the
// tooltips set), the first animation frame after each, and the first
// contentful paint.
function markStartup() {
  const marks = { results: null, frameAfterResults: null, ready: null, frameAfterReady: null, paint: null };
  window.__startup = marks;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) if (entry.name === 'first-contentful-paint') marks.paint = entry.startTime;
  }).observe({ type: 'paint', buffered: true });
  const mark = (name) => {
    if (marks[name] !== null) return;
    marks[name] = performance.now();
    const frame = `frameAfter${name[0].toUpperCase()}${name.slice(1)}`;
    requestAnimationFrame((time) => {
      marks[frame] = time;
    });
  };
  const resultsShown = () => ['Text4', 'Text5'].every((id) => document.getElementById(id)?.value);
  // The document has no root element yet: it is watched from above. A text
  // that a script writes makes no mutation; by ready it is there.
  new MutationObserver(() => {
    if (resultsShown()) mark('results');
    if (document.documentElement.dataset.ready === 'true') {
      mark('results');
      mark('ready');
    }
  }).observe(document, { childList: true, attributes: true, subtree: true });
}

// The page's window as it stands once ready, without a script: every box's
// current text written into its markup, the scripts and the worker left out.
function staticCopy() {
  for (const input of document.querySelectorAll('input')) input.setAttribute('value', input.value);
  const copy = document.documentElement.cloneNode(true);
  for (const script of copy.querySelectorAll('script, link[rel="manifest"]')) script.remove();
  copy.removeAttribute('data-ready');
  return `<!DOCTYPE html>\n${copy.outerHTML}`;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function filesUnder(folder) {
  return readdirSync(folder, { recursive: true })
    .map((name) => join(folder, name))
    .filter((path) => statSync(path).isFile());
}

// A slow link, as Chromium emulates it for one page: what a loader's phone
// may have at the yard.
const slowLink = { offline: false, latency: 400, downloadThroughput: 50 * 1024, uploadThroughput: 50 * 1024 };
const throttle = async (page) => (await page.createCDPSession()).send('Network.emulateNetworkConditions', slowLink);

// How long one file takes to come whole over the slow link, in ms: fetched
// from a page of the same origin that has loaded nothing else.
async function timeFetch(context, origin, file) {
  const page = await context.newPage();
  try {
    await page.goto(`${origin}probe.html`);
    await throttle(page);
    return await page.evaluate(async (address) => {
      const start = performance.now();
      await (await fetch(address, { cache: 'no-store' })).arrayBuffer();
      return performance.now() - start;
    }, file);
  } finally {
    await page.close();
  }
}

const gzipped = (path) => gzipSync(readFileSync(path), { level: 9 }).length;
const kb = (bytes) => (bytes / 1024).toFixed(1);

async function startServer(site, log) {
  const server = spawn(process.execPath, [new URL('serve.mjs', tests).pathname, site, log], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const [port, ordersPort] = await new Promise((resolve, reject) => {
    let printed = '';
    server.stdout.on('data', (data) => {
      printed += data;
      const lines = printed.trim().split('\n');
      if (lines.length >= 2) resolve(lines.map(Number));
    });
    server.once('exit', () => reject(new Error('the server did not start')));
  });
  const order = async (about) => (await fetch(`http://127.0.0.1:${ordersPort}/${about}`, { method: 'POST' })).json();
  return { server, port, order };
}

// One load in a new page of context, in ms from navigation: the first frame
// that shows the results (the first paint, unless they came after it; then
// the frame after they came), and for the page the first frame once ready.
async function timeLoad(context, url, waitsForReady, slow = false) {
  const page = await context.newPage();
  try {
    await page.evaluateOnNewDocument(markStartup);
    if (slow) await throttle(page);
    await page.goto(url, { waitUntil: 'load' });
    const handle = await page.waitForFunction(
      (ready) => {
        const m = window.__startup;
        return m.paint !== null && m.frameAfterResults !== null && (!ready || m.frameAfterReady !== null) && m;
      },
      { timeout: 30000 },
      waitsForReady,
    );
    const marks = await handle.jsonValue();
    const after = (time) => (marks.paint >= time ? marks.paint : null);
    return {
      shown: after(marks.results) ?? marks.frameAfterResults,
      ready: waitsForReady ? (after(marks.ready) ?? marks.frameAfterReady) : null,
      paint: marks.paint,
    };
  } finally {
    await page.close();
  }
}

// A load of an origin that the browser has not seen, in its own profile,
// then the worker settled on one version.
async function firstVisit(browser, url, measure) {
  const page = await browser.newPage();
  try {
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    const done = await measure?.(page);
    await page.waitForFunction(
      async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        return !!navigator.serviceWorker.controller && !registration.installing && !registration.waiting;
      },
      { timeout: 10000, polling: 50 },
    );
    // The browser's own fetches once the page has loaded (its icons).
    await new Promise((resolve) => setTimeout(resolve, 500));
    return done;
  } finally {
    await page.close();
  }
}

async function main([siteDir, runsText = '30']) {
  if (!siteDir) {
    console.error('usage: node bench/web_startup.mjs SITE_DIR [RUNS]');
    process.exit(2);
  }
  const runs = Number(runsText);
  const work = mkdtempSync(join(tmpdir(), 'kargomer-bench-'));
  const site = join(work, 'site');
  cpSync(siteDir, site, { recursive: true });
  const log = join(work, 'requests.log');
  writeFileSync(log, '');
  const { server, port, order } = await startServer(site, log);
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    browser: 'chrome',
    executablePath: '/usr/bin/chromium',
    headless: true,
    userDataDir: join(work, 'profile'),
    args,
    defaultViewport: { width: 800, height: 600 },
  });
  try {
    const pageUrl = `http://127.0.0.1:${port}/`;
    // The static copy, from the page's own DOM once it is ready.
    await firstVisit(browser, pageUrl, async (page) => writeFileSync(join(site, 'static.html'), await page.evaluate(staticCopy)));

    const page = { shown: [], ready: [], paint: [] };
    const floor = [];
    const inFreshContext = async (load) => {
      const context = await browser.createBrowserContext();
      try {
        return await load(context);
      } finally {
        await context.close();
      }
    };
    const fresh = (url, waits, slow) => inFreshContext((context) => timeLoad(context, url, waits, slow));
    await fresh(pageUrl, true); // warms the browser once
    await fresh(`${pageUrl}static.html`, false);
    for (let run = 0; run < runs; run++) {
      const measured = await fresh(pageUrl, true);
      for (const key of Object.keys(page)) page[key].push(measured[key]);
      floor.push((await fresh(`${pageUrl}static.html`, false)).shown);
    }

    // Repeat visits to an origin whose worker is in place, the network up
    // or dead in turn.
    const repeat = { up: { shown: [], ready: [] }, dead: { shown: [], ready: [] } };
    const { port: repeatPort } = await order('origin');
    const repeatUrl = `http://127.0.0.1:${repeatPort}/`;
    const visits = await browser.createBrowserContext();
    try {
      await timeLoad(visits, repeatUrl, true); // the first, which installs the worker
      const visit = await visits.newPage();
      await visit.goto(repeatUrl);
      await visit.waitForFunction(() => !!navigator.serviceWorker.controller, { polling: 50 });
      await visit.close();
      for (let run = 0; run < runs; run++) {
        for (const network of ['up', 'dead']) {
          await order(`origin/${repeatPort}?network=${network === 'up' ? 'on' : 'dead'}`);
          const measured = await timeLoad(visits, repeatUrl, true);
          repeat[network].shown.push(measured.shown);
          repeat[network].ready.push(measured.ready);
        }
      }
      await order(`origin/${repeatPort}?network=on`);
    } finally {
      await visits.close();
    }

    // A first visit over the slow link, each in a fresh context, against
    // one file of the bytes that the page, script and module make.
    const slow = { ready: [], floor: [] };
    const sent = ['index.html', 'kargomer.js', 'kargomer.wasm'].map((name) => readFileSync(join(site, name)));
    writeFileSync(join(site, 'floor.bin'), Buffer.concat(sent));
    for (let run = 0; run < runs; run++) {
      slow.ready.push((await fresh(pageUrl, true, true)).ready);
      slow.floor.push(await inFreshContext((context) => timeFetch(context, pageUrl, 'floor.bin')));
    }

    const ms = (values) => `${median(values).toFixed(1)} ms`;
    const ratio = (values, base = floor) => `${(median(values) / median(base)).toFixed(2)}x`;
    console.log(`runs: ${runs} of each, alternating; medians`);
    console.log(`static copy: results shown ${ms(floor)} (a fresh context each)`);
    console.log(`page:        results shown ${ms(page.shown)}, ${ratio(page.shown)} (goal at most 1.5x); first paint ${ms(page.paint)}`);
    console.log(`             ready, the module loaded and the tooltips set: ${ms(page.ready)}, ${ratio(page.ready)}`);
    console.log(`repeat visit, server up:     results shown ${ms(repeat.up.shown)}, ready ${ms(repeat.up.ready)}`);
    console.log(
      `repeat visit, network dead:  results shown ${ms(repeat.dead.shown)}, ${ratio(repeat.dead.shown, repeat.up.shown)}` +
        ` (goal at most 1.2x); ready ${ms(repeat.dead.ready)}, ${ratio(repeat.dead.ready, repeat.up.ready)}`,
    );

    const sentKb = kb(sent.reduce((sum, bytes) => sum + bytes.length, 0));
    console.log(`slow link (${slowLink.latency} ms, ${slowLink.downloadThroughput / 1024} KB/s), first visit:`);
    console.log(`  one file of the page, script and module as sent (${sentKb} KB): ${ms(slow.floor)}`);
    console.log(`  page ready to calculate: ${ms(slow.ready)}, ${ratio(slow.ready, slow.floor)} (goal at most 1.3x)`);

    // What a first visit makes the server send, every body counted.
    console.log('bytes a first visit makes the server send, repeats included, gzipped -9:');
    const bodyOf = (path) => join(site, path.endsWith('/') ? `${path}index.html` : path);
    for (const headers of ['no-cache', 'etag', 'modified']) {
      const { port: fresh } = await order(`origin?headers=${headers}`);
      await firstVisit(browser, `http://127.0.0.1:${fresh}/`);
      const { sent } = await order(`origin/${fresh}/sent`);
      const bodies = sent.filter(({ status }) => status === 200);
      const total = bodies.reduce((sum, { path }) => sum + gzipped(bodyOf(path)), 0);
      const times = {};
      for (const { path } of bodies) times[path] = (times[path] ?? 0) + 1;
      const files = Object.entries(times).map(([path, count]) => `${path} ${kb(gzipped(bodyOf(path)))}${count > 1 ? ` x${count}` : ''}`);
      console.log(`  ${headers.padEnd(9)} ${kb(total).padStart(5)} KB (goal at most 40 KB): ${files.join(', ')}`);
    }
    const siteFiles = filesUnder(site).filter((path) => !/(static\.html|floor\.bin)$/.test(path));
    const siteTotal = siteFiles.reduce((sum, path) => sum + gzipped(path), 0);
    console.log(`  the whole site, ${siteFiles.length} files: ${kb(siteTotal)} KB`);
  } finally {
    await browser.close();
    server.kill();
    rmSync(work, { recursive: true, force: true });
  }
}

await main(process.argv.slice(2));
