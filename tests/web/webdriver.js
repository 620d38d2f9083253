// WebKitGTK for the page's tests: Debian's WebKitWebDriver (W3C WebDriver
// over HTTP on 127.0.0.1) starting webkit_browser.py under an Xvfb of its
// own, behind the part of puppeteer's Browser, Page and ElementHandle that
// the tests use, so that a test written for chromium runs here unchanged.
// What WebDriver cannot do (request events and interception, the DevTools
// protocol, PDF) throws an Unsupported error naming it; support.js's
// `lacks` tells a test beforehand.
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const path = require('node:path');

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

class Unsupported extends Error {
  constructor(what) {
    super(`WebKitWebDriver cannot ${what}`);
    this.name = 'Unsupported';
  }
}

// puppeteer's key names as WebDriver's key values.
const keys = {
  Backspace: '\uE003', Tab: '\uE004', Enter: '\uE007', Shift: '\uE008', Control: '\uE009', Alt: '\uE00A',
  Escape: '\uE00C', Space: ' ', PageUp: '\uE00E', PageDown: '\uE00F', End: '\uE010', Home: '\uE011',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', Delete: '\uE017',
  Meta: '\uE03D',
};
function keyValue(key) {
  if (keys[key]) {
    return keys[key];
  }
  const letter = /^Key([A-Z])$/.exec(key);
  if (letter) {
    return letter[1].toLowerCase();
  }
  const digit = /^Digit([0-9])$/.exec(key);
  if (digit) {
    return digit[1];
  }
  if ([...key].length === 1) {
    return key;
  }
  throw new Error(`no WebDriver key for ${key}`);
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Every process started here (Xvfb, the drivers) ends with the test's
// process at the latest, by its pid, even when a test failed before its
// browser was closed.
const started = new Set();
function track(child) {
  started.add(child);
  child.once('exit', () => started.delete(child));
  return child;
}
process.on('exit', () => {
  for (const child of started) {
    try {
      process.kill(child.pid, 'SIGKILL');
    } catch {
      // Already gone.
    }
  }
});

// An Xvfb of our own: its display number comes back on fd 3.
async function startDisplay() {
  const xvfb = track(childProcess.spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1400x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] }));
  const display = await new Promise((resolve, reject) => {
    let text = '';
    xvfb.once('error', reject);
    xvfb.once('exit', (code) => reject(new Error(`Xvfb ended (${code})`)));
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) {
        resolve(`:${text.trim()}`);
      }
    });
  });
  return { display, process: xvfb };
}

// The values that come back from the page: element references become
// handles.
function fromWire(page, value) {
  if (Array.isArray(value)) {
    return value.map((item) => fromWire(page, item));
  }
  if (value && typeof value === 'object') {
    if (typeof value[ELEMENT] === 'string') {
      return new ElementHandle(page, value[ELEMENT]);
    }
    return Object.fromEntries(Object.entries(value).map(([key, item]) => [key, fromWire(page, item)]));
  }
  return value;
}

function toWire(value) {
  if (value instanceof ElementHandle) {
    return { [ELEMENT]: value.id };
  }
  if (Array.isArray(value)) {
    return value.map(toWire);
  }
  return value === undefined ? null : value;
}

// One WebDriver session: one browser process, with its own storage.
class Session {
  static async start(scratchFolder, display) {
    const folder = scratchFolder();
    const port = await freePort();
    const linked = path.join(folder, 'downloads');
    fs.mkdirSync(path.join(folder, 'no-downloads'));
    fs.symlinkSync(path.join(folder, 'no-downloads'), linked);
    const driver = track(childProcess.spawn(process.env.TESSELIN_WEBKIT_DRIVER || 'WebKitWebDriver', [`--port=${port}`], {
      env: {
        ...process.env,
        DISPLAY: display,
        TESSELIN_WEBKIT_DATA: folder,
        TESSELIN_WEBKIT_DOWNLOADS: linked,
        // No accessibility bus, no desktop settings daemon to ask.
        NO_AT_BRIDGE: '1',
        GSETTINGS_BACKEND: 'memory',
      },
      stdio: ['ignore', 'ignore', 'pipe'],
    }));
    let driverLog = '';
    driver.stderr.on('data', (chunk) => {
      driverLog = (driverLog + chunk).slice(-4000);
    });
    const session = new Session(port, driver, linked);
    // What the driver and the browser said, quoted by a command that fails.
    session.log = () => {
      let browserLog = '';
      try {
        browserLog = fs.readFileSync(path.join(folder, 'browser.log'), 'utf8');
      } catch {
        // The browser has written none.
      }
      return `${browserLog}${driverLog}`.trim();
    };
    for (let i = 0; ; i += 1) {
      try {
        await session.call('GET', '/status');
        break;
      } catch {
        if (i > 100) {
          throw new Error(`WebKitWebDriver did not start: ${driverLog}`);
        }
        await sleep(50);
      }
    }
    const created = await session.call('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': { binary: path.join(__dirname, 'webkit_browser.py'), args: [] },
          timeouts: { script: 120000, pageLoad: 120000, implicit: 0 },
          unhandledPromptBehavior: 'dismiss',
        },
      },
    });
    session.id = created.sessionId;
    session.home = await session.call('GET', `/session/${session.id}/window`);
    session.current = session.home;
    return session;
  }

  constructor(port, driver, downloads) {
    this.port = port;
    this.driver = driver;
    this.downloads = downloads;
    this.queue = Promise.resolve();
  }

  async call(method, route, body) {
    const response = await fetch(`http://127.0.0.1:${this.port}${route}`, {
      method,
      headers: { 'content-type': 'application/json; charset=utf-8' },
      body: method === 'POST' ? JSON.stringify(body === undefined ? {} : body) : undefined,
    });
    const reply = await response.json();
    if (!response.ok || (reply.value && reply.value.error)) {
      const log = this.log ? this.log() : '';
      const error = new Error(`${method} ${route}: ${reply.value.error}: ${reply.value.message}` +
        (log ? `\nthe driver's and the browser's log:\n${log}` : ''));
      error.webdriver = reply.value.error;
      throw error;
    }
    return reply.value;
  }

  // A command of the window `handle`, one at a time across the session.
  command(handle, method, route, body) {
    const run = async () => {
      if (handle && this.current !== handle) {
        await this.call('POST', `/session/${this.id}/window`, { handle });
        this.current = handle;
      }
      return this.call(method, `/session/${this.id}${route}`, body);
    };
    const result = this.queue.then(run, run).catch((error) => {
      // A session that ended under a test (its browser or driver gone, as
      // under load now and then) never answers again: the test ends at once,
      // with a line that says so (scripts/test runs such a test again).
      const cause = error.cause && (error.cause.code || error.cause.message);
      if (error.webdriver === 'invalid session id' || /ECONNREFUSED|UND_ERR_SOCKET|other side closed/.test(cause || '')) {
        process.stderr.write(`webkit: the browser's page ${handle || this.current} crashed (its session ended: ${error.message}${cause ? `, ${cause}` : ''})\n`);
        process.exit(1);
      }
      throw error;
    });
    this.queue = result.catch(() => {});
    return result;
  }

  async close() {
    try {
      await this.call('DELETE', `/session/${this.id}`);
    } catch {
      // The browser is gone already.
    }
    this.driver.kill('SIGKILL');
  }
}

// Keys held down (Shift, Control) are pressed again around every key: one
// Perform Actions call does not see another's held keys in every driver.
class Keyboard {
  constructor(page) {
    this.page = page;
    this.held = [];
  }

  actions(list) {
    const down = this.held.map((value) => ({ type: 'keyDown', value }));
    const up = [...this.held].reverse().map((value) => ({ type: 'keyUp', value }));
    return this.page.command('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions: [...down, ...list, ...up] }] });
  }

  async down(key) {
    const value = keyValue(key);
    if (!this.held.includes(value)) {
      this.held.push(value);
    }
  }

  async up(key) {
    const value = keyValue(key);
    this.held = this.held.filter((held) => held !== value);
  }

  async press(key) {
    const value = keyValue(key);
    await this.actions([{ type: 'keyDown', value }, { type: 'keyUp', value }]);
  }

  async type(text) {
    const list = [];
    for (const c of text) {
      list.push({ type: 'keyDown', value: c }, { type: 'keyUp', value: c });
    }
    await this.actions(list);
  }
}

class ElementHandle {
  constructor(page, id) {
    this.page = page;
    this.id = id;
  }

  evaluate(fn, ...args) {
    return this.page.evaluate(fn, this, ...args);
  }

  async click(options = {}) {
    // The page's own scrolls still pending go first (WebKit scrolls to a
    // newly focused element at its next rendering update, which would move
    // the page from under the pointer); then the element is brought to the
    // middle and given a frame to settle. A frame that does not come within
    // 100 ms is not waited for.
    await this.evaluate((element) => new Promise((resolve) => {
      const frame = (then) => {
        let done = false;
        const once = () => {
          if (!done) {
            done = true;
            then();
          }
        };
        requestAnimationFrame(once);
        setTimeout(once, 100);
      };
      frame(() => frame(() => {
        element.scrollIntoView({ block: 'center', inline: 'center' });
        frame(resolve);
      }));
    }));
    const list = [{ type: 'pointerMove', duration: 0, origin: { [ELEMENT]: this.id }, x: 0, y: 0 }];
    for (let k = 0; k < (options.clickCount || 1); k += 1) {
      list.push({ type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 });
    }
    try {
      await this.page.command('POST', '/actions', {
        actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: list }],
      });
      await this.page.command('DELETE', '/actions');
    } catch (error) {
      // The element's centre is not in the window (a box wider than it), or
      // the pointer's move failed (seen now and then under load): WebDriver's
      // own click finds a point of it.
      if (!error.webdriver || (options.clickCount || 1) !== 1) {
        throw error;
      }
      await this.page.command('DELETE', '/actions').catch(() => {});
      await this.page.command('POST', `/element/${this.id}/click`);
    }
  }

  async focus() {
    await this.evaluate((element) => element.focus());
  }

  async type(text) {
    await this.page.command('POST', `/element/${this.id}/value`, { text });
  }

  async uploadFile(...files) {
    await this.page.command('POST', `/element/${this.id}/value`, { text: files.map((file) => path.resolve(file)).join('\n') });
  }

  // The browser's own accessible name and role of the element.
  async computedLabel() {
    return this.page.command('GET', `/element/${this.id}/computedlabel`);
  }

  async computedRole() {
    return this.page.command('GET', `/element/${this.id}/computedrole`);
  }
}

// The script that runs the function of text `source` with the arguments it
// is given in the page, awaits what it returns, and takes the errors the
// page recorded meanwhile. The function's text goes into the script itself:
// the page's policy forbids eval.
function runner(source) {
  return `
const done = arguments[arguments.length - 1];
const args = Array.prototype.slice.call(arguments, 0, arguments.length - 1);
const take = () => (window.__tesselinErrors ? window.__tesselinErrors.splice(0) : []);
let run;
try {
  run = Promise.resolve((${source}).apply(null, args));
} catch (error) {
  run = Promise.reject(error);
}
run.then((value) => done({ value: value === undefined ? null : value, undefined: value === undefined, errors: take() }),
  (error) => done({ error: String(error && error.stack ? error.message + '\\n' + error.stack : error), errors: take() }));
`;
}

class Page {
  constructor(browser, handle) {
    this.browser = browser;
    this.session = browser.session;
    this.handle = handle;
    this.keyboard = new Keyboard(this);
    this.listeners = new Map();
    this.lastUrl = 'about:blank';
    this.media = 'screen';
  }

  command(method, route, body) {
    return this.session.command(this.handle, method, route, body);
  }

  on(event, listener) {
    if (!['pageerror', 'console'].includes(event)) {
      throw new Unsupported(`report "${event}" events`);
    }
    if (!this.listeners.has(event)) {
      this.listeners.set(event, []);
    }
    this.listeners.get(event).push(listener);
    return this;
  }

  report(errors) {
    for (const seen of errors || []) {
      for (const listener of this.listeners.get(seen.kind) || []) {
        listener(seen.kind === 'console' ? { type: () => 'error', text: () => seen.text } : new Error(seen.text));
      }
    }
  }

  // What `fn` (a function, or a script's text) gives in the page.
  async evaluate(fn, ...args) {
    if (typeof fn === 'string') {
      // A script is run as the body of a function: what it sets on
      // `window` stays.
      return fromWire(this, await this.command('POST', '/execute/sync', { script: fn, args: [] }));
    }
    return this.evaluateSource(fn.toString(), args);
  }

  async evaluateSource(source, args) {
    const reply = await this.command('POST', '/execute/async', { script: runner(source), args: args.map(toWire) });
    this.report(reply.errors);
    if (reply.error !== undefined) {
      throw new Error(`in the page: ${reply.error}`);
    }
    return reply.undefined ? undefined : fromWire(this, reply.value);
  }

  async $(selector) {
    try {
      const found = await this.command('POST', '/element', { using: 'css selector', value: selector });
      return new ElementHandle(this, found[ELEMENT]);
    } catch (error) {
      if (error.webdriver === 'no such element') {
        return null;
      }
      throw error;
    }
  }

  async $$(selector) {
    const found = await this.command('POST', '/elements', { using: 'css selector', value: selector });
    return found.map((element) => new ElementHandle(this, element[ELEMENT]));
  }

  $eval(selector, fn, ...args) {
    return this.evaluateSource(`(selector, ...rest) => {
      const element = document.querySelector(selector);
      if (!element) {
        throw new Error('no element matches ' + selector);
      }
      return (${fn.toString()})(element, ...rest);
    }`, [selector, ...args]);
  }

  $$eval(selector, fn, ...args) {
    return this.evaluateSource(`(selector, ...rest) => (${fn.toString()})([...document.querySelectorAll(selector)], ...rest)`,
      [selector, ...args]);
  }

  async waitForFunction(fn, options = {}, ...args) {
    const timeout = options.timeout || 30000;
    const check = typeof fn === 'string' ? `() => (${fn})` : fn.toString();
    return this.evaluateSource(`async (timeout, ...rest) => {
      const check = ${check};
      const end = Date.now() + timeout;
      for (;;) {
        const value = await check(...rest);
        if (value) {
          return value;
        }
        if (Date.now() > end) {
          throw new Error('waited ' + timeout + ' ms for ' + ${JSON.stringify(check)});
        }
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
    }`, [timeout, ...args]);
  }

  async waitForSelector(selector, options = {}) {
    await this.waitForFunction((selector) => document.querySelector(selector) !== null, options, selector);
    return this.$(selector);
  }

  async click(selector) {
    const element = await this.$(selector);
    if (!element) {
      throw new Error(`no element matches ${selector}`);
    }
    await element.click();
  }

  async focus(selector) {
    await this.$eval(selector, (element) => element.focus());
  }

  async goto(url) {
    await this.takeErrors();
    await this.command('POST', '/url', { url });
    this.lastUrl = url;
    this.media = 'screen';
  }

  async reload() {
    await this.takeErrors();
    await this.command('POST', '/refresh');
    this.media = 'screen';
  }

  // Resolves once another document than the present one has loaded: the
  // present one is marked now (before any later command of the session),
  // and the page is asked until a document without the mark is complete.
  async waitForNavigation(options = {}) {
    const timeout = options.timeout || 30000;
    const marking = this.command('POST', '/execute/sync', { script: 'window.tesselinLeft = true; return null;', args: [] });
    await marking;
    const end = Date.now() + timeout;
    for (;;) {
      let arrived = false;
      try {
        arrived = await this.command('POST', '/execute/sync', {
          script: 'return !window.tesselinLeft && document.readyState === "complete";', args: [],
        });
      } catch {
        // Between two documents.
      }
      if (arrived) {
        return null;
      }
      if (Date.now() > end) {
        throw new Error(`no navigation in ${timeout} ms`);
      }
      await sleep(50);
    }
  }

  async takeErrors() {
    try {
      this.report(await this.command('POST', '/execute/sync', {
        script: 'return window.__tesselinErrors ? window.__tesselinErrors.splice(0) : [];', args: [],
      }));
    } catch {
      // No document to ask.
    }
  }

  url() {
    return this.lastUrl;
  }

  // The window's size is the viewport's: the browser's window holds only
  // the page.
  async setViewport({ width, height }) {
    await this.command('POST', '/window/rect', { width, height });
    for (let i = 0; i < 100; i += 1) {
      const [w, h] = await this.evaluate(() => [window.innerWidth, window.innerHeight]);
      if (w === width && h === height) {
        return;
      }
      await sleep(20);
    }
    throw new Error(`the window would not take ${width} x ${height}`);
  }

  async screenshot(options = {}) {
    let restore = null;
    if (options.fullPage) {
      const [width, height, full] = await this.evaluate(() =>
        [window.innerWidth, window.innerHeight, document.documentElement.scrollHeight]);
      restore = { width, height };
      await this.command('POST', '/window/rect', { width, height: full });
      await sleep(200);
    }
    const png = Buffer.from(await this.command('GET', '/screenshot'), 'base64');
    if (restore) {
      await this.setViewport(restore);
    }
    if (options.path) {
      fs.writeFileSync(options.path, png);
    }
    return png;
  }

  // The downloads of this session go to `folder` from now on.
  downloadTo(folder) {
    const link = this.session.downloads;
    const next = `${link}.next`;
    fs.rmSync(next, { force: true });
    fs.symlinkSync(folder, next);
    fs.renameSync(next, link);
  }

  async close() {
    await this.takeErrors();
    await this.command('DELETE', '/window');
    // The session's commands go to its first window again.
    this.session.current = null;
    await this.session.command(this.session.home, 'GET', '/window');
  }

  async pdf() {
    throw new Unsupported('print to PDF');
  }

  async setRequestInterception() {
    throw new Unsupported('intercept requests');
  }

  async setBypassServiceWorker() {
    throw new Unsupported('bypass the service worker');
  }

  async createCDPSession() {
    throw new Unsupported('speak the DevTools protocol');
  }

  async waitForFileChooser() {
    throw new Unsupported('catch a file chooser');
  }
}

// A browser: one session, whose first window stays open (a session ends
// with its last window) and is never a test's page.
class Browser {
  constructor(session, owned) {
    this.session = session;
    this.owned = owned;
  }

  async newPage() {
    const { handle } = await this.session.command(this.session.home, 'POST', '/window/new', { type: 'window' });
    const page = new Page(this, handle);
    return page;
  }

  // A context of its own storage: another browser process.
  async createBrowserContext() {
    const session = await Session.start(this.owned.scratchFolder, this.owned.display);
    this.owned.sessions.push(session);
    const context = new Browser(session, this.owned);
    context.close = async () => {
      await session.close();
    };
    return context;
  }

  version() {
    return 'WebKitGTK';
  }

  async close() {
    for (const session of this.owned.sessions) {
      await session.close();
    }
  }
}

// Starts the display, the driver and a session; `browser` and `close()` as
// support.js's launchBrowser gives them.
async function launchWebKit(scratchFolder) {
  const { display, process: xvfb } = await startDisplay();
  const owned = { scratchFolder, display, sessions: [] };
  const session = await Session.start(scratchFolder, display);
  owned.sessions.push(session);
  const browser = new Browser(session, owned);
  return {
    browser,
    pids: () => [xvfb.pid, ...owned.sessions.map((s) => s.driver.pid)],
    async close() {
      try {
        await browser.close();
      } finally {
        xvfb.kill('SIGKILL');
      }
    },
  };
}

module.exports = { launchWebKit, Page, Unsupported };
