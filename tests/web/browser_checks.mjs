// Runs the checks of checks.json in Debian's Chromium (over CDP) or Firefox
// (over WebDriver BiDi), driven by puppeteer-core:
//   node browser_checks.mjs chromium|firefox SITE_URL SINGLE_FILE LAYOUT_JSON JUDGE_JS ORDERS_URL LOCALES
// JUDGE_JS is the judge the build joined (tests/web/judge/); ORDERS_URL is
// where the site's server (serve.mjs) takes orders; LOCALES is a folder with
// the ru_RU.UTF-8 locale (localedef), for LOCPATH.
// Only acts: the judge, put into each page once, says what to do and judges it.
// Prints one line per check, "ok - BROWSER: NAME (SECONDS s)", "not ok - ..."
// with its faults after it as "#" lines, or "ok - ... # skip REASON"; a
// check of a session it does not know fails. Exits 1 when any failed, 2
// when it could not run to its end.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = new URL('.', import.meta.url);
// The libraries a check may have the page run, by name.
const libraries = { 'axe-core': new URL('node_modules/axe-core/axe.min.js', here) };
const { checks } = JSON.parse(readFileSync(new URL('checks.json', here), 'utf8'));
const pollMs = 50;
const viewport = { width: 800, height: 600 };

// What each session sets up in each browser: the locale, WebAssembly off,
// a touch screen's coarse pointer, the dark scheme or forced colours.
const sessions = {
  chromium: {
    ru: { locale: 'ru-RU' },
    en: { locale: 'en-US' },
    // Without its JIT, as in a browser's locked-down modes, V8 has no WebAssembly.
    nowasm: { locale: 'ru-RU', args: ['--js-flags=--jitless'] },
    // Chromium makes the pointer coarse with the touch of each page's screen.
    touch: { locale: 'ru-RU' },
    dark: { locale: 'ru-RU', media: [{ name: 'prefers-color-scheme', value: 'dark' }] },
    forced: { locale: 'ru-RU', media: [{ name: 'forced-colors', value: 'active' }] },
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
    // The primary pointer's capabilities: 1 is coarse, without hover.
    touch: { env: { LANG: 'ru_RU.UTF-8' }, prefs: { 'intl.regional_prefs.use_os_locales': true, 'ui.primaryPointerCapabilities': 1 } },
    dark: {
      env: { LANG: 'ru_RU.UTF-8' },
      prefs: { 'intl.regional_prefs.use_os_locales': true, 'layout.css.prefers-color-scheme.content-override': 0 },
    },
    forced: { env: { LANG: 'ru_RU.UTF-8' }, prefs: { 'intl.regional_prefs.use_os_locales': true, 'browser.display.document_color_use': 2 } },
  },
};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function launch(browserName, session, locales) {
  const profile = mkdtempSync(join(tmpdir(), `kargomer-${browserName}-`));
  const setup = sessions[browserName][session];
  const common = { headless: true, userDataDir: profile, protocolTimeout: 30000, defaultViewport: viewport };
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
    browser = await puppeteer.launch({ ...common, browser: 'chrome', executablePath: '/usr/bin/chromium', args });
  } else {
    browser = await puppeteer.launch({
      ...common,
      browser: 'firefox',
      executablePath: '/usr/bin/firefox-esr',
      extraPrefsFirefox: setup.prefs,
      env: { ...process.env, ...setup.env, LOCPATH: locales },
    });
  }
  return { browser, profile, setup };
}

// Where the judge is once a page has it, called with one step.
const judgeCall = (step, memo, replies) =>
  `globalThis[Symbol.for('kargomer.judge')]?.(${[step, memo, replies].map((value) => JSON.stringify(value)).join(', ')})`;

// One browser session: its page, the requests its pages made, and the acts.
class Driver {
  constructor(browser, setup, context) {
    this.browser = browser;
    this.setup = setup;
    this.context = context;
    this.requests = [];
    this.errors = [];
    this.page = null;
    this.site = context.siteUrl;
    this.link = null; // the slow link that each page opened gets
  }

  async screen(page, { width, height, touch }) {
    this.touch = !!touch;
    const wanted = { width: width || viewport.width, height: height || viewport.height, hasTouch: this.touch };
    try {
      await page.setViewport(wanted);
    } catch (error) {
      // Firefox without the screen orientation command (ESR 140) still takes
      // the viewport's size, which is all a width means here.
      if (!/unknown command/.test(error.message)) throw error;
      await page.mainFrame().browsingContext.setViewport({
        viewport: { width: wanted.width, height: wanted.height },
        devicePixelRatio: null,
      });
    }
  }

  // The engine's own emulation of a slow link, tried on the page there is.
  async slowLink({ latency, download }) {
    this.page ??= await this.browser.newPage();
    const link = { latency, download, upload: download };
    try {
      await this.page.emulateNetworkConditions(link);
    } catch (error) {
      return `${error.name}${error.message ? `: ${error.message}` : ''} (${this.browser.constructor.name}'s emulateNetworkConditions)`;
    }
    this.link = link;
    return true;
  }

  async open({ open, path, width, height, touch, early }) {
    if (this.page) await this.page.close();
    this.page = await this.browser.newPage();
    this.errors = [];
    this.page.on('request', (request) => this.requests.push(request.url()));
    this.page.on('console', (message) => message.type() === 'error' && this.errors.push(message.text()));
    this.page.on('pageerror', (error) => this.errors.push(String(error)));
    // Chromium takes its locale from neither --lang nor, headless, LANG.
    const { locale, media } = this.setup;
    if (locale || media) {
      const session = await this.page.createCDPSession();
      if (locale) await session.send('Emulation.setLocaleOverride', { locale });
      if (media) await session.send('Emulation.setEmulatedMedia', { features: media });
    }
    if (width || height || touch) await this.screen(this.page, { width, height, touch });
    if (this.link) await this.page.emulateNetworkConditions(this.link);
    const url = open === 'file' ? this.context.fileUrl : new URL(path ?? '', this.site).href;
    if (!early) {
      await this.page.goto(url, { waitUntil: 'load' });
      return;
    }
    // Done once the new document is in place; the load goes on.
    const page = this.page;
    const committed = new Promise((resolve) => {
      const navigated = (frame) => {
        if (frame !== page.mainFrame()) return;
        page.off('framenavigated', navigated);
        resolve();
      };
      page.on('framenavigated', navigated);
    });
    page.goto(url, { waitUntil: 'load', timeout: 0 }).catch(() => {});
    await committed;
  }

  // An order to the site's server (see serve.mjs), and one about the origin
  // the site is on now.
  async order(order) {
    const response = await fetch(new URL(order, this.context.ordersUrl), { method: 'POST' });
    if (!response.ok) throw new Error(`the server refused ${order}: ${await response.text()}`);
    return response.json();
  }

  orderSite(query) {
    return this.order(`origin/${new URL(this.site).port}${query}`);
  }

  async accessibleName({ selector, name, role }) {
    const found = await this.page.$$(`::-p-aria(${role ? `[name=${JSON.stringify(name)}][role=${role}]` : name})`);
    const hits = await Promise.all(found.map((handle) => handle.evaluate((element, wanted) => element.matches(wanted), selector)));
    return hits.includes(true) ? name : null;
  }

  act(act) {
    const { page } = this;
    const acts = {
      open: () => this.open(act),
      screen: (size) => this.screen(page, { ...size, touch: this.touch }),
      load: (name) => page.evaluate(readFileSync(libraries[name], 'utf8')),
      click: (selector) => page.click(selector),
      clickAt: ({ x, y }) => page.mouse.click(x, y),
      tapAt: ({ x, y }) => page.touchscreen.tap(x, y),
      key: (key) => page.keyboard.press(key),
      selectAll: async () => {
        await page.keyboard.down('Control');
        await page.keyboard.press('KeyA');
        await page.keyboard.up('Control');
      },
      type: (text) => page.keyboard.type(text),
      network: (state) => this.orderSite(`?network=${state}`),
      origin: async (headers) => {
        this.site = `http://127.0.0.1:${(await this.order(`origin?headers=${headers}`)).port}/`;
      },
      version: (version) => this.orderSite(`?version=${version}`),
      sent: () => this.orderSite('/sent'),
      console: () => this.errors,
      reload: () => page.reload({ waitUntil: 'load' }),
      slowLink: (link) => this.slowLink(link),
      accessibleName: (named) => this.accessibleName(named),
      requests: () => this.requests,
    };
    const kind = Object.keys(act).find((key) => key in acts);
    return acts[kind](act[kind]);
  }

  // The judge's answer about the step; a document that has no judge yet is
  // given it first.
  async judge(step, memo, replies) {
    this.page ??= await this.browser.newPage();
    const call = judgeCall(step, memo, replies);
    const answer = await this.page.evaluate(call);
    if (answer !== undefined) return answer;
    const { judgeSource, layout, fileUrl } = this.context;
    return this.page.evaluate(`((${judgeSource})(${JSON.stringify({ layout, fileUrl })}), ${call})`);
  }

  // Asks the page about the step and does what it says until it judges.
  async step(step) {
    let memo = null;
    let replies = [];
    for (;;) {
      const answer = await this.judge(step, memo, replies);
      if (answer.acts) {
        replies = [];
        for (const act of answer.acts) replies.push((await this.act(act)) ?? null);
      } else if (answer.wait) {
        await sleep(pollMs);
      } else {
        return answer;
      }
      memo = answer.memo;
    }
  }

  // A check's steps in turn, to the first that does not hold; the server's
  // origins put back (on, at version A) and the site on its first one,
  // whatever happened.
  async check(steps) {
    try {
      for (const step of steps) {
        const answer = await this.step(step);
        if (!answer.done) return answer;
      }
      return { done: true };
    } finally {
      await this.order('restore');
      this.site = this.context.siteUrl;
      this.link = null;
    }
  }
}

// Prints the check's line, and its faults after it; answers whether it failed.
function report(browserName, check, answer, seconds) {
  if (answer.skip) {
    console.log(`ok - ${browserName}: ${check.name} # skip ${answer.skip}`);
  } else {
    console.log(`${answer.faults ? 'not ok' : 'ok'} - ${browserName}: ${check.name}${seconds === undefined ? '' : ` (${seconds} s)`}`);
  }
  if (answer.faults) console.log(answer.faults.join('\n').replace(/^/gm, '#   '));
  return !!answer.faults;
}

async function main([browserName, siteUrl, singleFile, layoutPath, judgePath, ordersUrl, locales]) {
  const context = {
    siteUrl,
    fileUrl: pathToFileURL(singleFile).href,
    layout: JSON.parse(readFileSync(layoutPath, 'utf8')),
    judgeSource: readFileSync(judgePath, 'utf8'),
    ordersUrl,
  };
  const known = Object.keys(sessions[browserName]);
  const sessionOf = (check) => check.session || 'ru';
  let failed = 0;
  // A check of a session set up nowhere would run nowhere.
  for (const check of checks.filter((each) => !known.includes(sessionOf(each)))) {
    failed += report(browserName, check, { faults: [`no such session: «${sessionOf(check)}», not one of ${known.join(', ')}`] });
  }
  for (const session of known) {
    const { browser, profile, setup } = await launch(browserName, session, locales);
    const driver = new Driver(browser, setup, context);
    try {
      for (const check of checks.filter((each) => sessionOf(each) === session)) {
        const started = Date.now();
        let answer;
        try {
          answer = await driver.check(check.steps);
        } catch (error) {
          answer = { faults: [error.stack] };
        }
        failed += report(browserName, check, answer, ((Date.now() - started) / 1000).toFixed(1));
      }
    } finally {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    }
  }
  return failed ? 1 : 0;
}

// 1: a check failed; 2: the run itself did, before its end.
try {
  process.exitCode = await main(process.argv.slice(2));
} catch (error) {
  console.error(error.stack);
  process.exitCode = 2;
}
