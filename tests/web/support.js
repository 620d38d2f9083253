// What the page's tests share: the page served from its own folder on
// 127.0.0.1 (or opened from file://), a browser engine from Debian's
// packages (TESSELIN_ENGINE: chromium, the default, and Firefox ESR driven
// through puppeteer-core, chromium over the DevTools protocol and Firefox
// over WebDriver BiDi; WebKitGTK through WebKitWebDriver, behind the same
// calls: webdriver.js), controls found by their accessible names as the
// engine's own accessibility gives them, and the command-line tool that the
// page must agree with. A test that needs what one engine's driver cannot
// do asks `lacks` first and skips there with the reason.
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const puppeteer = require('puppeteer-core');

const engine = process.env.TESSELIN_ENGINE || 'chromium';
if (!['chromium', 'firefox', 'webkit'].includes(engine)) {
  throw new Error(`TESSELIN_ENGINE is ${engine}: chromium, firefox or webkit`);
}

// What an engine's driver cannot do, with the reason a test that needs it
// gives for skipping there.
const gaps = {
  firefox: {
    bypassServiceWorker: 'WebDriver BiDi cannot bypass the service worker',
    textSize: 'WebDriver BiDi cannot change the default text size',
    accessibilityTree: 'WebDriver BiDi gives no accessibility tree to walk',
    cpuThrottling: 'WebDriver BiDi cannot slow the CPU',
    metrics: 'WebDriver BiDi gives no JS heap size',
  },
  webkit: {
    requests: 'WebKitWebDriver neither reports nor intercepts requests',
    bypassServiceWorker: 'WebKitWebDriver cannot bypass the service worker',
    pdf: 'WebKitWebDriver cannot print to PDF',
    textSize: 'WebKitWebDriver cannot change the default text size',
    accessibilityTree: 'WebKitWebDriver gives no accessibility tree to walk',
    newDocumentScripts: 'WebKitWebDriver cannot run a script before a document\'s own',
    cpuThrottling: 'WebKitWebDriver cannot slow the CPU',
    metrics: 'WebKitWebDriver gives no JS heap size',
    fileChooser: 'WebKitWebDriver cannot catch the file chooser that a key opens',
  },
};

// A fault seen in one engine only and not yet mended (of the page, or not
// yet known whose): the test runs there as a todo, reported but not
// failing the run, with the reason.
function faultIn(which, reason) {
  return which === engine ? `${engine}: ${reason}` : false;
}

// false when this engine can do `feature`, else why it cannot (what
// node:test's `skip` option takes).
function lacks(...features) {
  const reasons = features.map((feature) => (gaps[engine] || {})[feature]).filter(Boolean);
  return reasons.length > 0 ? `${engine}: ${reasons.join('; ')}` : false;
}

const env = (name) => {
  const value = process.env[name];
  if (!value) {
    throw new Error(`${name} is not set (ctest sets it)`);
  }
  return value;
};

const siteDir = () => env('TESSELIN_SITE');
const singleFile = () => env('TESSELIN_SINGLE_FILE');
// The site and the single file that carry the data files of
// tests/fixtures/carried.
const carriedSiteDir = () => env('TESSELIN_CARRIED_SITE');
const carriedSingleFile = () => env('TESSELIN_CARRIED_SINGLE_FILE');
const cliBinary = () => env('TESSELIN_CLI');
const samplesDir = () => env('TESSELIN_SAMPLES');
const fixturesDir = () => env('TESSELIN_FIXTURES');

// A scratch folder of the test's own, removed when the process ends.
const scratchFolders = [];
function scratchFolder() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tesselin-web-'));
  scratchFolders.push(folder);
  return folder;
}
process.on('exit', () => {
  for (const folder of scratchFolders) {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

// Serves the site folder (or the folder `where`, or `where.root`) under
// /site/ of a server on 127.0.0.1 (any free port), and records every path
// asked for, so that a test can tell that nothing outside the page's folder
// was. With `where.lastModified` each file is sent with its modification
// time as Last-Modified, as a static host sends it (and a browser may then
// keep it in its HTTP cache for days without asking again).
async function serveSite(where = {}) {
  const options = typeof where === 'string' ? { root: where } : where;
  const requests = [];
  const root = options.root || siteDir();
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    requests.push(url.pathname);
    let relative = null;
    if (url.pathname.startsWith('/site/')) {
      relative = decodeURIComponent(url.pathname.slice('/site/'.length)) || 'index.html';
    }
    const file = relative && path.resolve(root, relative);
    if (!file || !file.startsWith(path.resolve(root) + path.sep) || !fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    const headers = { 'Content-Type': contentTypes[path.extname(file)] || 'application/octet-stream' };
    if (options.lastModified) {
      headers['Last-Modified'] = fs.statSync(file).mtime.toUTCString();
    }
    response.writeHead(200, headers);
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return {
    url: `${origin}/site/`,
    origin,
    requests,
    async stop() {
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

// The downloads of a browser go to the folder a link points at, repointed
// by downloadsFolder (Firefox reads its download folder from the profile).
const downloadLinks = new WeakMap();

function repoint(link, folder) {
  const next = `${link}.next`;
  fs.rmSync(next, { force: true });
  fs.symlinkSync(folder, next);
  fs.renameSync(next, link);
}

// The engine, headless, in a profile of its own; `close()` ends it and
// whatever of it is left, by pid.
async function launchBrowser() {
  if (engine === 'webkit') {
    return require('./webdriver').launchWebKit(scratchFolder);
  }
  const profile = scratchFolder();
  let browser;
  if (engine === 'firefox') {
    const link = path.join(profile, 'downloads');
    fs.symlinkSync(scratchFolder(), link);
    browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: process.env.TESSELIN_FIREFOX || '/usr/bin/firefox-esr',
      headless: true,
      userDataDir: profile,
      // As root, Firefox wants a home of its own to write.
      env: { ...process.env, HOME: profile },
      extraPrefsFirefox: {
        // A 360 px window is a 360 px viewport.
        'ui.useOverlayScrollbars': 1,
        'browser.download.folderList': 2,
        'browser.download.dir': link,
        'browser.download.useDownloadDir': true,
        'browser.download.always_ask_before_handling_new_types': false,
        'browser.download.start_downloads_in_tmp_dir': false,
        'browser.download.alwaysOpenPanel': false,
        // Nothing of the browser's own goes anywhere.
        'network.proxy.type': 0,
        'app.update.url': 'http://127.0.0.1:1/',
        'browser.safebrowsing.provider.mozilla.updateURL': 'http://127.0.0.1:1/',
        'network.connectivity-service.enabled': false,
        'network.captive-portal-service.enabled': false,
        'browser.region.network.url': 'http://127.0.0.1:1/',
        'extensions.getAddons.cache.enabled': false,
        'services.settings.server': 'http://127.0.0.1:1/',
        'toolkit.telemetry.server': 'http://127.0.0.1:1/',
        'datareporting.healthreport.uploadEnabled': false,
      },
    });
    downloadLinks.set(browser, link);
  } else {
    const args = [
      '--disable-gpu',
      // Debian's wrapper turns GPU rasterization on, and Mesa's software
      // renderer in the GPU process has crashed under load; the page is
      // drawn and composited in software instead.
      '--disable-gpu-rasterization',
      '--disable-gpu-compositing',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-default-apps',
      '--disable-extensions',
      '--disable-quic',
      '--disable-features=MediaRouter,OptimizationHints,Translate',
    ];
    // --no-sandbox only when running as root, where chromium will not start
    // without it.
    if (process.getuid && process.getuid() === 0) {
      args.push('--no-sandbox');
    }
    browser = await puppeteer.launch({
      executablePath: process.env.TESSELIN_CHROMIUM || '/usr/bin/chromium',
      headless: true,
      args,
      userDataDir: profile,
    });
  }
  // A page whose renderer crashed never answers again, and a test waiting
  // on it would wait until its time is up: the test ends at once instead,
  // with a line that says so (scripts/test runs such a test again).
  browser.on('targetcreated', async (target) => {
    const page = await target.page().catch(() => null);
    if (page) {
      page.on('error', (error) => {
        process.stderr.write(`${engine}: the browser's page ${page.url()} crashed (${error.message})\n`);
        process.exit(1);
      });
    }
  });
  const pid = browser.process().pid;
  return {
    browser,
    async close() {
      await Promise.race([browser.close(), new Promise((resolve) => setTimeout(resolve, 5000))]);
      // The browser this test started, by its pid, if it is still there.
      try {
        process.kill(pid, 'SIGKILL');
      } catch {
        // Already gone.
      }
    },
  };
}

// Print or screen for the page's style sheets where the driver cannot
// emulate a media type (Firefox, WebKit): every media query of the
// document's sheets is rewritten as it reads under print, and back.
async function emulateMediaByStyleSheets(page, type) {
  await page.evaluate((print) => {
    const originals = window.tesselinMedia || (window.tesselinMedia = new WeakMap());
    const underPrint = (query) => {
      const parts = /^\s*(only\s+|not\s+)?(print|screen)\b(.*)$/i.exec(query);
      if (!parts) {
        return query;
      }
      const negated = /^not/i.test(parts[1] || '');
      const isPrint = parts[2].toLowerCase() === 'print';
      if (negated) {
        return isPrint ? `not all${parts[3]}` : 'all';
      }
      return isPrint ? `all${parts[3]}` : 'not all';
    };
    const rewrite = (owner) => {
      if (!owner.media) {
        return;
      }
      if (!originals.has(owner)) {
        originals.set(owner, owner.media.mediaText);
      }
      const original = originals.get(owner);
      const text = print && original ? original.split(',').map(underPrint).join(', ') : original;
      if (owner.media.mediaText !== text) {
        owner.media.mediaText = text;
      }
    };
    const walk = (rules) => {
      for (const rule of rules) {
        rewrite(rule);
        if (rule.cssRules) {
          walk(rule.cssRules);
        }
        if (rule.styleSheet) {
          rewrite(rule.styleSheet);
          walk(rule.styleSheet.cssRules);
        }
      }
    };
    for (const sheet of document.styleSheets) {
      rewrite(sheet);
      walk(sheet.cssRules);
    }
  }, type === 'print');
}
if (engine === 'firefox') {
  const { BidiPage } = require('puppeteer-core/lib/cjs/puppeteer/bidi/Page.js');
  BidiPage.prototype.emulateMediaType = function emulateMediaType(type) {
    return emulateMediaByStyleSheets(this, type);
  };
  // puppeteer's BiDi keyboard knows the space bar only as ' '.
  const { BidiKeyboard } = require('puppeteer-core/lib/cjs/puppeteer/bidi/Input.js');
  for (const method of ['press', 'down', 'up']) {
    const original = BidiKeyboard.prototype[method];
    BidiKeyboard.prototype[method] = function pressed(key, ...rest) {
      return original.call(this, key === 'Space' ? ' ' : key, ...rest);
    };
  }
}
if (engine === 'webkit') {
  require('./webdriver').Page.prototype.emulateMediaType = function emulateMediaType(type) {
    return emulateMediaByStyleSheets(this, type);
  };
}

// A new tab at `url` (phone-sized unless told), once the core is ready.
async function openPage(browser, url, viewport = { width: 412, height: 915 }) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') {
      errors.push(message.text());
    }
  });
  await page.setViewport(viewport);
  await page.goto(url);
  await page.waitForSelector('html[data-ready="true"]');
  page.pageErrors = errors;
  return page;
}

// Opens a copy of the single file `single` from file://, alone in a folder
// of its own as on a USB stick, at 412×915. `seen` collects every request
// the page makes, where the engine reports them (web.lacks('requests')).
async function openAlone(browser, single) {
  const file = path.join(scratchFolder(), path.basename(single));
  fs.copyFileSync(single, file);
  const url = pathToFileURL(file).href;
  const page = await browser.newPage();
  const seen = [];
  if (!lacks('requests')) {
    page.on('request', (request) => seen.push(request.url()));
  }
  await page.setViewport({ width: 412, height: 915 });
  await page.goto(url);
  await page.waitForSelector('html[data-ready="true"]');
  return { page, url, seen };
}

// Waits until the service worker is ready and loads the page again, so that
// the worker controls it; whether it does.
async function reloadUnderWorker(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
  });
  await page.reload();
  await page.waitForSelector('html[data-ready="true"]');
  return page.evaluate(() => navigator.serviceWorker.controller !== null);
}

// The text size a phone's setting gives, as a share of the usual (100 is
// the browser's 16 px): the default font size of the page's tab.
async function setTextSize(page, percent) {
  const size = Math.round((16 * percent) / 100);
  const cdp = await page.createCDPSession();
  await cdp.send('Page.setFontSizes', { fontSizes: { standard: size, fixed: size } });
  await cdp.detach();
  // The page laid out again at the new size.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

// The controls and cells of the accessible name `name`, in the page's
// order, from the engine's own accessibility; the headings and sections
// that bear the same name (a frame's caption) and plain text are not among
// them. Names do not change while a document lives, so each page keeps
// what it found.
const notControls = new Set(['StaticText', 'InlineTextBox', 'heading', 'region', 'generic', 'paragraph']);
// The same, told by the element where the engine gives no role.
const notControlElements = 'h1, h2, h3, h4, h5, h6, section, p, label, [role="heading"], [role="region"], ' +
  '[role="paragraph"], [role="generic"], div:not([role]):not([tabindex]), span:not([role]):not([tabindex])';

// Chromium: the nodes of that name that the engine's accessibility finds
// in the document (queried by name in the page, so that the cost does not
// grow with the page's size, as walking the whole tree did), each element
// found marked with the number of its search, then taken by that mark. The
// query finds no file input (its accessible object is the button inside
// it): those are taken by their aria-label, as in Firefox.
async function byNameInChromium(page, name, mark) {
  const cdp = await page.createCDPSession();
  try {
    const { result: document } = await cdp.send('Runtime.evaluate', { expression: 'document' });
    const { nodes } = await cdp.send('Accessibility.queryAXTree', { objectId: document.objectId, accessibleName: name });
    for (const node of nodes) {
      if (node.ignored || !node.role || notControls.has(node.role.value) || !node.backendDOMNodeId) {
        continue;
      }
      const { object } = await cdp.send('DOM.resolveNode', { backendNodeId: node.backendDOMNodeId });
      await cdp.send('Runtime.callFunctionOn', {
        objectId: object.objectId,
        functionDeclaration: 'function (mark) { this.setAttribute("data-named", (this.getAttribute("data-named") || "") + " " + mark); }',
        arguments: [{ value: mark }],
      });
    }
  } finally {
    await cdp.detach();
  }
  return page.$$(`[data-named~="${mark}"], input[type="file"][aria-label=${JSON.stringify(name)}]`);
}

// Firefox: the nodes of that name by WebDriver BiDi's accessibility locator.
async function byNameInFirefox(page, name) {
  // The locator finds no file input (Firefox's accessible object of one is
  // the button inside it): those are taken by their aria-label.
  const found = [...await page.$$(`::-p-aria(${JSON.stringify(name)})`),
    ...await page.$$(`input[type="file"][aria-label=${JSON.stringify(name)}]`)];
  const kept = [];
  for (const element of found) {
    if (!(await element.evaluate((node, not) => node.matches(not), notControlElements))) {
      kept.push(element);
    }
  }
  // In the page's order.
  const order = await page.evaluate((...nodes) => nodes.map((node, k) => [node, k])
    .sort(([a], [b]) => (a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING ? -1 : 1))
    .map(([, k]) => k), ...kept);
  return order.map((k) => kept[k]);
}

// WebKit: the elements whose texts could make that name, each asked for the
// name and role WebKit computes.
async function byNameInWebKit(page, name) {
  const candidates = await page.evaluate((wanted, not) => {
    const squeeze = (text) => String(text || '').replace(/\s+/g, '');
    const target = squeeze(wanted);
    const texts = (element) => {
      const parts = [element.textContent, element.getAttribute('aria-label'), element.getAttribute('title'),
        element.getAttribute('placeholder'), element.getAttribute('alt'), element.value];
      for (const id of (element.getAttribute('aria-labelledby') || '').split(/\s+/).filter(Boolean)) {
        const labelling = document.getElementById(id);
        parts.push(labelling ? labelling.textContent : '');
      }
      for (const label of element.labels || []) {
        parts.push(label.textContent);
      }
      return parts.map(squeeze).join('\u0000');
    };
    return [...document.querySelectorAll('body *')]
      .filter((element) => !element.matches(not) && texts(element).includes(target));
  }, name, notControlElements);
  const found = [];
  for (const element of candidates) {
    // WebKit computes no name for some elements (a script's): not a control.
    const label = await element.computedLabel().catch(() => null);
    if (label === name && !notControls.has(await element.computedRole().catch(() => null))) {
      found.push(element);
    }
  }
  return found;
}

async function byName(page, name) {
  if (!page.tesselinNames) {
    page.tesselinNames = new Map();
  }
  if (!page.tesselinNames.has(name)) {
    let found;
    if (engine === 'firefox') {
      found = await byNameInFirefox(page, name);
    } else if (engine === 'webkit') {
      found = await byNameInWebKit(page, name);
    } else {
      found = await byNameInChromium(page, name, String(page.tesselinNames.size));
    }
    page.tesselinNames.set(name, found);
  }
  const found = page.tesselinNames.get(name);
  assert.ok(found.length > 0, `no control is named ${name}`);
  return found;
}

async function control(page, name, index = 0) {
  const found = await byName(page, name);
  assert.ok(found.length > index, `only ${found.length} controls are named ${name}`);
  return found[index];
}

async function textOf(page, name, index = 0) {
  const element = await control(page, name, index);
  return element.evaluate((node) => ('value' in node && node.tagName === 'INPUT' ? node.value : node.textContent));
}

// The text of a result cell, found as a person reads it: in the table of
// the frame titled `frame`, the row captioned `row` and the column
// captioned `column` ('成績換算結果', '下限', '國文').
async function cellText(page, frame, row, column) {
  const found = await page.evaluate((frameTitle, rowCaption, columnCaption) => {
    const section = [...document.querySelectorAll('section')].find(
      (candidate) => candidate.querySelector('h2') && candidate.querySelector('h2').textContent === frameTitle,
    );
    const table = section && section.querySelector('table');
    if (!table) {
      return { error: `no table in ${frameTitle}` };
    }
    const at = [...table.tHead.rows[0].cells].findIndex((cell) => cell.textContent === columnCaption);
    const line = [...table.tBodies[0].rows].find((candidate) => candidate.cells[0].textContent === rowCaption);
    if (at < 0 || !line) {
      return { error: `no cell ${rowCaption} ${columnCaption} in ${frameTitle}` };
    }
    return { text: line.cells[at].textContent };
  }, frame, row, column);
  assert.ok(!found.error, found.error);
  return found.text;
}

// Sets a text box to `text` as typing would (an empty text clears it).
async function fill(page, name, text, index = 0) {
  const box = await control(page, name, index);
  if (engine === 'chromium') {
    await box.click({ clickCount: 3 });
  } else {
    // A triple click does not select a box's text in every driver.
    await box.click();
    await box.evaluate((node) => node.select());
  }
  await page.keyboard.press('Backspace');
  if (text !== '') {
    await box.type(text);
  }
}

async function press(page, name, index = 0) {
  const button = await control(page, name, index);
  await button.click();
}

// The message box's title, text and reason, and 確定 pressed.
async function readMessage(page) {
  await page.waitForSelector('dialog[open]');
  const seen = await page.evaluate(() => ({
    title: document.getElementById('message-title').textContent,
    text: document.getElementById('message-text').textContent,
    reason: document.getElementById('message-reason').textContent,
  }));
  await press(page, '確定');
  await page.waitForSelector('dialog:not([open])');
  return seen;
}

// The accessible name of the focused element, as the engine gives it (in
// Firefox: the one of the element's texts that BiDi's accessibility
// locator finds it by); null when there is none.
async function focusedName(page) {
  if (engine === 'webkit') {
    const active = await page.evaluate(() => document.activeElement);
    return active ? active.computedLabel() : null;
  }
  if (engine === 'firefox') {
    const texts = await page.evaluate(() => {
      const element = document.activeElement;
      if (!element || element === document.body) {
        return [];
      }
      if (element.matches('input[type="file"][aria-label]')) {
        return [{ fileInput: element.getAttribute('aria-label') }];
      }
      const squeeze = (text) => String(text || '').replace(/\s+/g, ' ').trim();
      const labelledBy = (element.getAttribute('aria-labelledby') || '').split(/\s+/).filter(Boolean)
        .map((id) => squeeze((document.getElementById(id) || {}).textContent)).join(' ');
      return [labelledBy, element.getAttribute('aria-label'), ...[...(element.labels || [])].map((label) => label.textContent),
        element.textContent, element.getAttribute('title'), element.value].map(squeeze).filter(Boolean);
    });
    if (texts.length === 1 && texts[0].fileInput) {
      return texts[0].fileInput;
    }
    for (const text of texts) {
      const named = await page.$$(`::-p-aria(${JSON.stringify(text)})`);
      if (named.length > 0 && (await page.evaluate((...nodes) => nodes.includes(document.activeElement), ...named))) {
        return text;
      }
    }
    return null;
  }
  // Chromium: the accessible object of the focused element alone, not the
  // whole tree; the page's own (named by its title) when no element in it
  // has the focus.
  const cdp = await page.createCDPSession();
  try {
    const { result } = await cdp.send('Runtime.evaluate', {
      expression: 'document.activeElement && document.activeElement !== document.body ? document.activeElement : document',
    });
    if (!result.objectId) {
      return null;
    }
    const { nodes } = await cdp.send('Accessibility.getPartialAXTree', { objectId: result.objectId, fetchRelatives: false });
    const node = nodes.find((candidate) => !candidate.ignored);
    return node && node.name ? node.name.value : null;
  } finally {
    await cdp.detach();
  }
}

// Adds data files to the page through the file input 資料檔.
async function addDataFiles(page, paths) {
  const input = await control(page, '資料檔');
  const before = await page.$eval('#file-list', (list) => Number(list.dataset.added || 0));
  await input.uploadFile(...paths);
  await page.waitForFunction((count) => Number(document.getElementById('file-list').dataset.added || 0) > count, {}, before);
}

// The site served and a browser launched before the tests of a file, both
// stopped after them: `session.url` and `session.browser` once started.
function useSiteAndBrowser(before, after) {
  const session = {};
  before(async () => {
    session.served = await serveSite();
    session.url = session.served.url;
    session.launched = await launchBrowser();
    session.browser = session.launched.browser;
  });
  after(async () => {
    await session.launched.close();
    await session.served.stop();
  });
  return session;
}

// The downloads that have arrived in `folder`, waiting up to ten seconds
// for `count` of them: their paths, by name. A download is there when no
// engine's part file (chromium's .crdownload, Firefox's .part) is beside it
// and the folder has stayed the same, names and sizes, for 150 ms (Firefox
// writes a download under a name of its own first, then renames it).
async function waitForFiles(folder, count) {
  const look = () => {
    const names = fs.readdirSync(folder).sort();
    const sizes = [];
    for (const name of names) {
      try {
        sizes.push([name, fs.statSync(path.join(folder, name)).size]);
      } catch {
        // Renamed meanwhile.
        return null;
      }
    }
    return JSON.stringify(sizes);
  };
  let last = null;
  let same = 0;
  for (let i = 0; i < 200; i += 1) {
    const now = look();
    const names = fs.readdirSync(folder).sort();
    const partial = names.some((name) => /\.(crdownload|part)$/.test(name));
    const done = names.filter((name) => !/\.(crdownload|part)$/.test(name));
    same = now !== null && now === last ? same + 1 : 0;
    last = now;
    if (!partial && done.length >= count && same >= 3) {
      return done.map((name) => path.join(folder, name));
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`${count} downloads did not arrive; there are ${fs.readdirSync(folder).join(', ')}`);
}

// The first download that has arrived in `folder`.
async function waitForFile(folder) {
  return (await waitForFiles(folder, 1))[0];
}

// A small class list (one row with a 備註), as a file in a scratch folder.
function classListFile(name = '三年一班.csv') {
  const file = path.join(scratchFolder(), name);
  fs.writeFileSync(file, ['座號,國文,英文,數學,專一,專二', '01 王小明,72,65,58,81,77',
    '02 李小華,缺考,60,60,60,60', '03 陳大文,88.5,91,76,90,85', ''].join('\r\n'));
  return file;
}

// A class list of `rows` rows in a scratch folder, every 90th absent from
// 國文 (a row with a 備註); its path.
function longClassListFile(rows, name = '全年級.csv') {
  const file = path.join(scratchFolder(), name);
  const lines = ['座號,國文,英文,數學,專一,專二', '01 王小明,72,65,58,81,77'];
  for (let k = 0; k < rows - 1; k += 1) {
    lines.push(k % 90 === 0 ? `${k + 2},缺考,1,2,3,4`
      : `${k + 2},${[0, 1, 2, 3, 4].map((j) => (k * 13 + j * 7) % 101).join(',')}`);
  }
  fs.writeFileSync(file, `${lines.join('\n')}\n`);
  return file;
}

// Gives the page the class list `file` through 班級名單 and waits for its
// table.
async function giveClassList(page, file) {
  await page.$eval('#class-results', (table) => table.replaceChildren());
  await (await page.$('#class-file')).uploadFile(file);
  await page.waitForFunction(() => document.querySelector('#class-results tbody tr') !== null);
}

// Opens 顯示整張分數對照表 and waits for the table: the page makes it at
// the details' toggle event, which comes in a task after `open` is set.
async function openTable(page) {
  await page.$eval('#table-details', (details) => {
    details.open = true;
  });
  await page.waitForSelector('#equivalence tfoot');
}

// Lets the page download into a new scratch folder, which it returns.
async function downloadsFolder(page) {
  const folder = scratchFolder();
  if (engine === 'webkit') {
    page.downloadTo(folder);
  } else if (engine === 'firefox') {
    repoint(downloadLinks.get(page.browser()), folder);
  } else {
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  }
  return folder;
}

// Runs `program` with `args` (and spawn's `options`) without blocking node's
// event loop while the browser talks to it: its standard output and error
// (strings with `encoding`, else Buffers) and its exit status.
function runProgram(program, args, options = {}) {
  return new Promise((resolve, reject) => {
    const child = childProcess.spawn(program, args, { ...options, stdio: ['ignore', 'pipe', 'pipe'] });
    const stdout = [];
    const stderr = [];
    child.stdout.on('data', (chunk) => stdout.push(chunk));
    child.stderr.on('data', (chunk) => stderr.push(chunk));
    child.on('error', reject);
    child.on('close', (status) => {
      const text = (chunks) => (options.encoding ? Buffer.concat(chunks).toString(options.encoding) : Buffer.concat(chunks));
      resolve({ stdout: text(stdout), stderr: text(stderr), status });
    });
  });
}

// Runs tesselin-cli with `args`; its standard output, standard error (both
// strings) and exit status.
function cli(args) {
  return runProgram(cliBinary(), args, { encoding: 'utf8' });
}

// Runs tesselin-cli with `args`; its standard output's bytes.
async function cliBytes(args) {
  return (await runProgram(cliBinary(), args)).stdout;
}

const subjects = ['國文', '英文', '數學', '專一', '專二'];

// A distribution file of generated counts: 101 records of five, from score
// 100 down to 0, some of them 0; the top scores vary with the seed.
function generatedDistribution(seed) {
  let state = seed >>> 0 || 1;
  const next = () => {
    state ^= state << 13;
    state >>>= 0;
    state ^= state >>> 17;
    state ^= state << 5;
    state >>>= 0;
    return state;
  };
  const tops = subjects.map(() => 60 + (next() % 41));
  const lines = [];
  for (let score = 100; score >= 0; score -= 1) {
    lines.push(
      tops
        .map((top) => {
          if (score > top) {
            return 0;
          }
          if (next() % 9 === 0) {
            return 0;
          }
          return 1 + (next() % (score > 40 && score < 80 ? 400 : 120));
        })
        .join(','),
    );
  }
  return lines.join('\r\n') + '\r\n';
}

module.exports = {
  engine,
  faultIn,
  lacks,
  useSiteAndBrowser,
  waitForFiles,
  carriedSiteDir,
  carriedSingleFile,
  classListFile,
  longClassListFile,
  downloadsFolder,
  giveClassList,
  openTable,
  waitForFile,
  addDataFiles,
  byName,
  cellText,
  cli,
  cliBytes,
  runProgram,
  control,
  fill,
  fixturesDir,
  focusedName,
  generatedDistribution,
  launchBrowser,
  openAlone,
  openPage,
  reloadUnderWorker,
  contentTypes,
  press,
  readMessage,
  samplesDir,
  scratchFolder,
  serveSite,
  setTextSize,
  singleFile,
  siteDir,
  subjects,
  textOf,
};
