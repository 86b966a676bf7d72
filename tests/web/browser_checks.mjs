// Runs the checks of checks.json in Debian's Chromium (over CDP) or Firefox
// (over WebDriver BiDi), driven by puppeteer-core:
//   node browser_checks.mjs chromium|firefox SITE_URL SINGLE_FILE LAYOUT_JSON SERVER_PID LOCALES
// LOCALES is a folder with the ru_RU.UTF-8 locale (localedef), for LOCPATH.
// Prints one line per check, "ok - BROWSER: NAME (SECONDS s)" or "not ok - ...",
// each failure's details after it as "#" lines; exits 1 when any failed.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = new URL('.', import.meta.url);
const probes = readFileSync(new URL('probes.js', here), 'utf8');
const { checks, title } = JSON.parse(readFileSync(new URL('checks.json', here), 'utf8'));
const timeoutMs = 5000;
const viewport = { width: 800, height: 600 };

// What each session sets up in each browser: the locale, or WebAssembly off.
const sessions = {
  chromium: {
    ru: { locale: 'ru-RU' },
    en: { locale: 'en-US' },
    // Without its JIT, as in a browser's locked-down modes, V8 has no WebAssembly.
    nowasm: { locale: 'ru-RU', args: ['--js-flags=--jitless'] },
  },
  // Debian's Firefox has only its English locale, which intl.locale.requested
  // cannot change; the regional format follows LANG where this pref says so.
  firefox: {
    ru: { env: { LANG: 'ru_RU.UTF-8' }, prefs: { 'intl.regional_prefs.use_os_locales': true } },
    en: { env: { LANG: 'en_US.UTF-8' }, prefs: {} },
    nowasm: {
      env: { LANG: 'ru_RU.UTF-8' },
      prefs: { 'intl.regional_prefs.use_os_locales': true, 'javascript.options.wasm': false },
    },
  },
};

class CheckFailure extends Error {}

function fail(message) {
  throw new CheckFailure(message);
}

// Whether actual has every key of expected with an equal value; arrays and
// plain values compare whole.
function matches(actual, expected) {
  if (expected === null || typeof expected !== 'object' || Array.isArray(expected)) {
    return JSON.stringify(actual) === JSON.stringify(expected);
  }
  return (
    actual !== null &&
    typeof actual === 'object' &&
    Object.keys(expected).every((key) => matches(actual[key], expected[key]))
  );
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls until test(value) holds; on time-out fails with what was seen last.
async function waitFor(read, test, what) {
  const deadline = Date.now() + timeoutMs;
  let value;
  for (;;) {
    value = await read();
    if (test(value)) return value;
    if (Date.now() > deadline) fail(`${what}; last seen: ${JSON.stringify(value)}`);
    await sleep(50);
  }
}

function portAnswers(port) {
  return new Promise((resolve) => {
    const socket = connect(port, '127.0.0.1');
    socket.once('connect', () => {
      socket.destroy();
      resolve(true);
    });
    socket.once('error', () => resolve(false));
  });
}

async function launch(browserName, session, locales) {
  const profile = mkdtempSync(join(tmpdir(), `kargomer-${browserName}-`));
  const setup = sessions[browserName][session];
  let browser;
  if (browserName === 'chromium') {
    const args = [
      '--disable-gpu',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      ...(setup.args || []),
    ];
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    browser = await puppeteer.launch({
      browser: 'chrome',
      executablePath: '/usr/bin/chromium',
      headless: true,
      userDataDir: profile,
      protocolTimeout: 30000,
      args,
      defaultViewport: viewport,
    });
  } else {
    browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: '/usr/bin/firefox-esr',
      headless: true,
      userDataDir: profile,
      protocolTimeout: 30000,
      extraPrefsFirefox: setup.prefs,
      env: { ...process.env, ...setup.env, LOCPATH: locales },
      defaultViewport: viewport,
    });
  }
  return { browser, profile, locale: setup.locale };
}

// One browser session: its pages, the requests they made, and the steps.
class Driver {
  constructor(browser, locale, context) {
    this.browser = browser;
    this.locale = locale;
    this.context = context;
    this.requests = [];
    this.page = null;
  }

  async newPage() {
    if (this.page) await this.page.close();
    this.page = await this.browser.newPage();
    this.page.on('request', (request) => this.requests.push(request.url()));
    // Chromium takes its locale from neither --lang nor, headless, LANG.
    if (this.locale) {
      const session = await this.page.createCDPSession();
      await session.send('Emulation.setLocaleOverride', { locale: this.locale });
    }
    return this.page;
  }

  probe(name, argument = null) {
    const call = `probe(${JSON.stringify(name)}, ${JSON.stringify(argument)})`;
    return this.page.evaluate(`(() => {\n${probes}\nreturn ${call};\n})()`);
  }

  state() {
    return this.probe('state');
  }

  async open({ open, width, touch, ready = true }) {
    const page = await this.newPage();
    if (width || touch) await page.setViewport({ ...viewport, width: width || viewport.width, hasTouch: !!touch });
    await page.goto(open === 'file' ? this.context.fileUrl : this.context.siteUrl, { waitUntil: 'load' });
    if (!ready) return;
    await waitFor(() => this.probe('ready'), Boolean, 'the page never became ready');
    // The first focus may come a frame after ready; a person acts later still.
    const { firstFocus } = this.context.layout;
    await waitFor(() => this.state(), (state) => state.focus === firstFocus, `the focus never came to ${firstFocus}`);
  }

  async enter(texts) {
    const { keyboard } = this.page;
    for (const [box, text] of Object.entries(texts)) {
      await this.page.click(`#${box}`);
      await keyboard.down('Control');
      await keyboard.press('KeyA');
      await keyboard.up('Control');
      if (text) await keyboard.type(text);
      else await keyboard.press('Backspace');
    }
  }

  async choose(entries) {
    for (const [combo, text] of Object.entries(entries)) {
      await this.page.click(`#${combo}-button`);
      const { x, y } = await waitFor(() => this.probe('option', { combo, text }), Boolean, `no «${text}» in ${combo}'s list`);
      await this.page.mouse.click(x, y);
    }
  }

  async press(keys) {
    for (const [box, key] of Object.entries(keys)) {
      await this.page.click(`#${box}`);
      await this.page.keyboard.press(key);
    }
  }

  async message({ message, dismiss, while: meanwhile }) {
    const wanted = [{ modal: true, title: 'каргомер', text: message, buttons: ['OK'] }];
    const seen = await waitFor(() => this.state(), (state) => state.messages.length > 0, `no message «${message}»`);
    if (!matches(seen.messages, wanted)) fail(`messages ${JSON.stringify(seen.messages)}, wanted ${JSON.stringify(wanted)}`);
    if (meanwhile && !matches(seen, meanwhile)) fail(`while «${message}» is open: ${JSON.stringify(seen)}`);
    if (dismiss === 'esc') await this.page.keyboard.press('Escape');
    else await this.page.click('dialog.message[open] .message-ok');
    // The same dialog may open again with the next text, so wait for this one
    // to close or change.
    await waitFor(
      () => this.state(),
      (state) => state.messages.length === 0 || state.messages[0].text !== message,
      `«${message}» stayed open`,
    );
  }

  async expect(expected) {
    await waitFor(() => this.state(), (state) => matches(state, expected), `wanted ${JSON.stringify(expected)}`);
  }

  async tap(id) {
    const { x, y } = await this.probe('center', id);
    await this.page.touchscreen.tap(x, y);
  }

  async layout() {
    const faults = await this.probe('layout', { ...this.context.layout, title });
    if (faults.length) fail(faults.join('; '));
  }

  async tabOrder() {
    const { controls, firstFocus } = this.context.layout;
    const order = controls
      .filter((row) => ['TextBox', 'ComboBox', 'Button'].includes(row.kind))
      .sort((a, b) => a.tabIndex - b.tabIndex)
      .map((row) => row.name);
    const start = order.indexOf(firstFocus);
    const wanted = [...order.slice(start), ...order.slice(0, start)];
    const walked = [(await this.state()).focus];
    while (walked.length < wanted.length) {
      await this.page.keyboard.press('Tab');
      walked.push((await this.state()).focus);
    }
    if (!matches(walked, wanted)) fail(`Tab walks ${walked.join(' ')}, the table ${wanted.join(' ')}`);
  }

  // Each box with a caption is named by it: in the DOM by its label, and in
  // the browser's accessibility tree.
  async accessibleNames() {
    const labels = await this.probe('labels');
    const faults = [];
    for (const row of this.context.layout.controls.filter((control) => control.caption)) {
      const caption = this.context.layout.controls.find((control) => control.name === row.caption).text;
      if (!matches(labels[row.name], [row.caption])) faults.push(`${row.name}: labels ${labels[row.name]}`);
      const found = await this.page.$$(`::-p-aria(${caption})`);
      const ids = await Promise.all(found.map((handle) => handle.evaluate((element) => element.id)));
      if (!ids.includes(row.name)) faults.push(`${row.name}: the accessibility tree names ${ids} «${caption}»`);
    }
    if (faults.length) fail(faults.join('; '));
  }

  async fits(width) {
    const fit = await this.probe('fit', this.context.layout);
    const faults = [];
    if (Math.abs(fit.scaleX * this.context.layout.width - fit.screenWidth) > 2) {
      faults.push(`the window is ${fit.scaleX}x wide in ${fit.screenWidth} px`);
    }
    if (Math.abs(fit.scaleX - fit.scaleY) > 0.01) faults.push(`scaled ${fit.scaleX} across, ${fit.scaleY} down`);
    if (fit.scrollWidth > fit.screenWidth) faults.push(`${fit.scrollWidth} px scroll sideways in ${fit.screenWidth}`);
    if (fit.screenWidth > width) faults.push(`the screen is ${fit.screenWidth} px, not ${width}`);
    if (faults.length) fail(faults.join('; '));
  }

  async noWasm() {
    const text = await waitFor(() => this.probe('noWasm'), Boolean, 'no sentence in #nowasm');
    if (!/WebAssembly/.test(text) || !/[а-яё]{3}/i.test(text)) fail(`#nowasm says «${text}»`);
  }

  // After the first visit, the server goes off the network; a reload must
  // come from the service worker and be controlled by it.
  async offline() {
    const { port } = new URL(this.context.siteUrl);
    const registered = await this.page.evaluate(
      (ms) => Promise.race([navigator.serviceWorker.ready.then(() => true), new Promise((done) => setTimeout(done, ms, false))]),
      timeoutMs,
    );
    if (!registered) fail('no service worker became ready');
    await waitFor(() => this.probe('worker'), (worker) => worker.controlled, 'no service worker controls the page');
    process.kill(this.context.serverPid, 'SIGUSR1');
    try {
      await waitFor(() => portAnswers(port), (answers) => !answers, 'the server stayed on');
      await this.page.reload({ waitUntil: 'load' });
      await waitFor(() => this.probe('ready'), Boolean, 'the page never became ready offline');
      const worker = await this.probe('worker');
      if (!worker.controlled) fail('the reload was not served by the service worker');
    } catch (error) {
      await this.online(port);
      throw error;
    }
    this.reconnect = port;
  }

  async online(port) {
    process.kill(this.context.serverPid, 'SIGUSR2');
    await waitFor(() => portAnswers(port), Boolean, 'the server did not come back');
  }

  async ownFilesOnly() {
    const own = (url) =>
      url.startsWith(new URL(this.context.siteUrl).origin + '/') || url === this.context.fileUrl || /^(data|blob):/.test(url);
    const foreign = new Set(this.requests.filter((url) => !own(url)));
    await this.open({ open: 'site' });
    const privacy = await this.probe('privacy');
    const faults = [];
    for (const url of privacy.foreign) foreign.add(url);
    if (foreign.size) faults.push(`requests: ${[...foreign].join(' ')}`);
    if (privacy.cookie) faults.push(`cookie ${privacy.cookie}`);
    if (privacy.localStorage || privacy.sessionStorage) faults.push(`stored ${JSON.stringify(privacy)}`);
    if (faults.length) fail(faults.join('; '));
  }

  async run(step) {
    const [kind] = Object.keys(step);
    if (kind === 'open') return this.open(step);
    if (kind === 'message') return this.message(step);
    if (kind === 'click') return this.page.click(`#${step.click}`);
    return this[kind](step[kind]);
  }

  async finish() {
    const port = this.reconnect;
    this.reconnect = null;
    if (port) await this.online(port);
  }
}

async function main([browserName, siteUrl, singleFile, layoutPath, serverPid, locales]) {
  const context = {
    siteUrl,
    fileUrl: pathToFileURL(singleFile).href,
    layout: JSON.parse(readFileSync(layoutPath, 'utf8')),
    serverPid: Number(serverPid),
  };
  let failed = 0;
  for (const session of ['ru', 'en', 'nowasm']) {
    const ofSession = checks.filter((check) => (check.session || 'ru') === session);
    const { browser, profile, locale } = await launch(browserName, session, locales);
    const driver = new Driver(browser, locale, context);
    try {
      for (const check of ofSession) {
        const started = Date.now();
        let problem = null;
        try {
          for (const step of check.steps) await driver.run(step);
        } catch (error) {
          problem = error instanceof CheckFailure ? error.message : error.stack;
        }
        try {
          await driver.finish();
        } catch (error) {
          problem ??= error.message;
        }
        const seconds = ((Date.now() - started) / 1000).toFixed(1);
        console.log(`${problem ? 'not ok' : 'ok'} - ${browserName}: ${check.name} (${seconds} s)`);
        if (problem) {
          failed += 1;
          console.log(problem.replace(/^/gm, '#   '));
        }
      }
    } finally {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    }
  }
  process.exitCode = failed ? 1 : 0;
}

await main(process.argv.slice(2));
