// Runs the checks of checks.json in Debian's Chromium (over CDP) or Firefox
// (over WebDriver BiDi), driven by puppeteer-core:
//   node browser_checks.mjs chromium|firefox SITE_URL SINGLE_FILE LAYOUT_JSON ORDERS_URL LOCALES
// ORDERS_URL is where the site's server (serve.mjs) takes orders; LOCALES is
// a folder with the ru_RU.UTF-8 locale (localedef), for LOCPATH.
// Only acts: judge.js, run in the page, says what to do and judges it.
// Prints one line per check, "ok - BROWSER: NAME (SECONDS s)", "not ok - ..."
// with its faults after it as "#" lines, or "ok - ... # skip REASON";
// exits 1 when any failed.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = new URL('.', import.meta.url);
const judgeSource = readFileSync(new URL('judge.js', here), 'utf8');
const { checks } = JSON.parse(readFileSync(new URL('checks.json', here), 'utf8'));
const pollMs = 50;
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
  return { browser, profile, locale: setup.locale };
}

// One browser session: its page, the requests its pages made, and the acts.
class Driver {
  constructor(browser, locale, context) {
    this.browser = browser;
    this.locale = locale;
    this.context = context;
    this.requests = [];
    this.errors = [];
    this.page = null;
    this.site = context.siteUrl;
    this.changed = new Set(); // the sites whose server an act changed
  }

  async screen(page, width, touch) {
    const wanted = { ...viewport, width: width || viewport.width, hasTouch: !!touch };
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

  async open({ open, path, width, touch }) {
    if (this.page) await this.page.close();
    this.page = await this.browser.newPage();
    this.errors = [];
    this.page.on('request', (request) => this.requests.push(request.url()));
    this.page.on('console', (message) => message.type() === 'error' && this.errors.push(message.text()));
    this.page.on('pageerror', (error) => this.errors.push(String(error)));
    // Chromium takes its locale from neither --lang nor, headless, LANG.
    if (this.locale) {
      const session = await this.page.createCDPSession();
      await session.send('Emulation.setLocaleOverride', { locale: this.locale });
    }
    if (width || touch) await this.screen(this.page, width, touch);
    await this.page.goto(open === 'file' ? this.context.fileUrl : new URL(path ?? '', this.site).href, { waitUntil: 'load' });
  }

  // An order to the site's server about a site's origin, or for a new one.
  async order(site, query) {
    const about = site ? `origin/${new URL(site).port}` : 'origin';
    const response = await fetch(new URL(about + query, this.context.ordersUrl), { method: 'POST' });
    if (!response.ok) throw new Error(`the server refused ${query}: ${await response.text()}`);
    return response.json();
  }

  async accessibleName({ id, name }) {
    const found = await this.page.$$(`::-p-aria(${name})`);
    const ids = await Promise.all(found.map((handle) => handle.evaluate((element) => element.id)));
    return ids.includes(id) ? name : null;
  }

  change(query) {
    this.changed.add(this.site);
    return this.order(this.site, query);
  }

  act(act) {
    const { page } = this;
    const acts = {
      open: () => this.open(act),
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
      network: (state) => this.change(`?network=${state}`),
      origin: async (headers) => {
        this.site = `http://127.0.0.1:${(await this.order(null, `?headers=${headers}`)).port}/`;
      },
      version: (version) => this.change(`?version=${version}`),
      sent: () => this.order(this.site, '/sent'),
      console: () => this.errors,
      reload: () => page.reload({ waitUntil: 'load' }),
      accessibleName: (named) => this.accessibleName(named),
      requests: () => this.requests,
    };
    const kind = Object.keys(act).find((key) => key in acts);
    return acts[kind](act[kind]);
  }

  async judge(step, memo, replies) {
    this.page ??= await this.browser.newPage();
    const context = { layout: this.context.layout, fileUrl: this.context.fileUrl, replies };
    const call = `judge(${[step, memo, context].map((value) => JSON.stringify(value)).join(', ')})`;
    return this.page.evaluate(`(() => {\n${judgeSource}\nreturn ${call};\n})()`);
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

  // A check's steps in turn, to the first that does not hold; the site
  // back on its first origin, on and at version A, whatever happened.
  async check(steps) {
    try {
      for (const step of steps) {
        const answer = await this.step(step);
        if (!answer.done) return answer;
      }
      return { done: true };
    } finally {
      for (const site of this.changed) await this.order(site, '?network=on&version=A');
      this.changed.clear();
      this.site = this.context.siteUrl;
    }
  }
}

async function main([browserName, siteUrl, singleFile, layoutPath, ordersUrl, locales]) {
  const context = {
    siteUrl,
    fileUrl: pathToFileURL(singleFile).href,
    layout: JSON.parse(readFileSync(layoutPath, 'utf8')),
    ordersUrl,
  };
  let failed = 0;
  for (const session of ['ru', 'en', 'nowasm']) {
    const { browser, profile, locale } = await launch(browserName, session, locales);
    const driver = new Driver(browser, locale, context);
    try {
      for (const check of checks.filter((each) => (each.session || 'ru') === session)) {
        const started = Date.now();
        let answer;
        try {
          answer = await driver.check(check.steps);
        } catch (error) {
          answer = { faults: [error.stack] };
        }
        const seconds = ((Date.now() - started) / 1000).toFixed(1);
        if (answer.skip) {
          console.log(`ok - ${browserName}: ${check.name} # skip ${answer.skip}`);
        } else {
          console.log(`${answer.faults ? 'not ok' : 'ok'} - ${browserName}: ${check.name} (${seconds} s)`);
        }
        if (answer.faults) {
          failed += 1;
          console.log(answer.faults.join('\n').replace(/^/gm, '#   '));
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
