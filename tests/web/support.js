// What the page's tests share: the page served from its own folder on
// 127.0.0.1 (or opened from file://), Debian's chromium driven through
// puppeteer-core, controls found by their accessible names, and the
// command-line tool that the page must agree with.
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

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

// Debian's chromium, headless, in a profile of its own. --no-sandbox only
// when running as root, where chromium will not start without it.
async function launchBrowser() {
  const args = [
    '--disable-gpu',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-default-apps',
    '--disable-extensions',
    '--disable-quic',
    '--disable-features=MediaRouter,OptimizationHints,Translate',
  ];
  if (process.getuid && process.getuid() === 0) {
    args.push('--no-sandbox');
  }
  const browser = await puppeteer.launch({
    executablePath: process.env.TESSELIN_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
    userDataDir: scratchFolder(),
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
// order, from the browser's accessibility tree; the headings and sections
// that bear the same name (a frame's caption) and plain text are not among
// them. Names do not change while a document lives, so each page keeps
// what it found.
const notControls = new Set(['StaticText', 'InlineTextBox', 'heading', 'region', 'generic', 'paragraph']);
async function byName(page, name) {
  if (!page.tesselinNames) {
    page.tesselinNames = new Map();
  }
  if (!page.tesselinNames.has(name)) {
    // Each element found is marked with the number of its search, then
    // taken by that mark.
    const mark = String(page.tesselinNames.size);
    const cdp = await page.createCDPSession();
    const tree = await cdp.send('Accessibility.getFullAXTree', {});
    for (const node of tree.nodes) {
      if (node.ignored || !node.name || node.name.value !== name || notControls.has(node.role.value) || !node.backendDOMNodeId) {
        continue;
      }
      const { object } = await cdp.send('DOM.resolveNode', { backendNodeId: node.backendDOMNodeId });
      await cdp.send('Runtime.callFunctionOn', {
        objectId: object.objectId,
        functionDeclaration: 'function (mark) { this.setAttribute("data-named", (this.getAttribute("data-named") || "") + " " + mark); }',
        arguments: [{ value: mark }],
      });
    }
    await cdp.detach();
    page.tesselinNames.set(name, await page.$$(`[data-named~="${mark}"]`));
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
  await box.click({ clickCount: 3 });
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

async function focusedName(page) {
  const snapshot = await page.accessibility.snapshot({ interestingOnly: false });
  const focused = (node) => {
    if (!node) {
      return null;
    }
    if (node.focused) {
      return node;
    }
    for (const child of node.children || []) {
      const found = focused(child);
      if (found) {
        return found;
      }
    }
    return null;
  };
  const node = focused(snapshot);
  return node ? node.name : null;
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

// The first download that has arrived in `folder`, waiting up to five
// seconds for one.
async function waitForFile(folder) {
  for (let i = 0; i < 100; i += 1) {
    const done = fs.readdirSync(folder).filter((name) => !name.endsWith('.crdownload'));
    if (done.length > 0) {
      return path.join(folder, done[0]);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error('no download arrived');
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

// Lets the page download into a new scratch folder, which it returns.
async function downloadsFolder(page) {
  const folder = scratchFolder();
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  return folder;
}

// Runs tesselin-cli with `args`; its standard output, standard error and
// exit status.
function cli(args) {
  const run = childProcess.spawnSync(cliBinary(), args, { encoding: 'utf8' });
  return { stdout: run.stdout, stderr: run.stderr, status: run.status };
}

function cliBytes(args) {
  return childProcess.spawnSync(cliBinary(), args).stdout;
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
  useSiteAndBrowser,
  carriedSiteDir,
  carriedSingleFile,
  classListFile,
  longClassListFile,
  downloadsFolder,
  giveClassList,
  waitForFile,
  addDataFiles,
  byName,
  cellText,
  cli,
  cliBytes,
  control,
  fill,
  fixturesDir,
  focusedName,
  generatedDistribution,
  launchBrowser,
  openPage,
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
