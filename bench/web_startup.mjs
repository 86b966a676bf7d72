// Start-up of the web edition against its floor, in one headless Chromium:
// the time from navigation to the first frame that shows the results, for
// the page and for a static copy of the same window with no script (its
// built DOM saved as HTML, beside the page so that it loads the same
// styles), alternating, each load in a fresh browser context (nothing
// cached); also the page's time until it is ready to calculate. Then the
// bytes that a first visit fetches and the whole site, gzipped as a server
// would send them. Prints the medians and the ratios.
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

const gzipped = (path) => gzipSync(readFileSync(path), { level: 9 }).length;
const kb = (bytes) => (bytes / 1024).toFixed(1);

async function startServer(site, log) {
  const server = spawn(process.execPath, [new URL('serve.mjs', tests).pathname, site, log], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const port = await new Promise((resolve, reject) => {
    server.stdout.once('data', (data) => resolve(Number(String(data).trim())));
    server.once('exit', () => reject(new Error('the server did not start')));
  });
  return { server, port };
}

// One load in a fresh context, in ms from navigation: the first frame that
// shows the results (the first paint, unless they came after it; then the
// frame after they came), and for the page the first frame once ready.
async function timeLoad(browser, url, waitsForReady) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.evaluateOnNewDocument(markStartup);
    await page.goto(url, { waitUntil: 'load' });
    const handle = await page.waitForFunction(
      (ready) => {
        const m = window.__startup;
        return m.paint !== null && m.frameAfterResults !== null && (!ready || m.frameAfterReady !== null) && m;
      },
      { timeout: 10000 },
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
    await context.close();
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
  const { server, port } = await startServer(site, log);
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
    const context = await browser.createBrowserContext();
    const first = await context.newPage();
    await first.goto(pageUrl, { waitUntil: 'load' });
    await first.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    writeFileSync(join(site, 'static.html'), await first.evaluate(staticCopy));
    // The worker's own fetches belong to the first visit too.
    await first.evaluate(() =>
      Promise.race([navigator.serviceWorker.ready, new Promise((done) => setTimeout(done, 5000))]),
    );
    await context.close();

    // What a first visit fetches, from the server's log of that one visit.
    const fetched = [...new Set(readFileSync(log, 'utf8').split('\n').filter(Boolean).map((line) => line.split(' ')[2]))];
    const firstVisit = fetched.map((target) => {
      const path = new URL(target, pageUrl).pathname;
      return { target, path: join(site, path.endsWith('/') ? `${path}index.html` : path) };
    });

    const page = { shown: [], ready: [], paint: [] };
    const floor = [];
    await timeLoad(browser, pageUrl, true); // warms the browser once
    await timeLoad(browser, `${pageUrl}static.html`, false);
    for (let run = 0; run < runs; run++) {
      const measured = await timeLoad(browser, pageUrl, true);
      for (const key of Object.keys(page)) page[key].push(measured[key]);
      floor.push((await timeLoad(browser, `${pageUrl}static.html`, false)).shown);
    }
    const ms = (values) => `${median(values).toFixed(1)} ms`;
    const ratio = (values) => `${(median(values) / median(floor)).toFixed(2)}x`;
    console.log(`runs: ${runs} of each, alternating, each in a fresh context; medians`);
    console.log(`static copy: results shown ${ms(floor)}`);
    console.log(`page:        results shown ${ms(page.shown)}, ${ratio(page.shown)} (goal at most 1.5x); first paint ${ms(page.paint)}`);
    console.log(`             ready, the module loaded and the tooltips set: ${ms(page.ready)}, ${ratio(page.ready)}`);

    console.log('bytes, gzipped -9:');
    let visitTotal = 0;
    for (const { target, path } of firstVisit) {
      const bytes = gzipped(path);
      visitTotal += bytes;
      console.log(`  ${target.padEnd(28)} ${kb(bytes).padStart(7)} KB (${kb(statSync(path).size)} KB plain)`);
    }
    console.log(`  a first visit, the worker's fetches too: ${kb(visitTotal)} KB (goal at most 60 KB)`);
    const siteFiles = filesUnder(site).filter((path) => !path.endsWith('static.html'));
    const siteTotal = siteFiles.reduce((sum, path) => sum + gzipped(path), 0);
    const unvisited = siteFiles.filter((path) => !firstVisit.some((file) => file.path === path));
    const names = unvisited.map((path) => `${path.slice(site.length + 1)} ${kb(gzipped(path))} KB`).join(', ');
    console.log(`  the whole site, ${siteFiles.length} files: ${kb(siteTotal)} KB; not fetched by a visit: ${names || 'none'}`);
  } finally {
    await browser.close();
    server.kill();
    rmSync(work, { recursive: true, force: true });
  }
}

await main(process.argv.slice(2));
