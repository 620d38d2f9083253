// Nothing leaves the page's own folder: every request of a whole session
// (load, import, conversions, the picture, the table and its download, an
// added data file) is for a file of the site folder, or stays in the
// browser (data: and blob: addresses).
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test, before, after } = require('node:test');
const web = require('./support');

let served;
let browser;

before(async () => {
  served = await web.serveSite();
  browser = await web.launchBrowser();
});

after(async () => {
  await browser.close();
  await served.stop();
});

test('every request of a session is for the page folder', { skip: web.lacks('requests') }, async () => {
  const seen = [];
  const context = await browser.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    seen.push(request.url());
    // Anything else is refused, so that it could not reach anywhere.
    if (request.url().startsWith(served.url) || /^(data|blob):/.test(request.url())) {
      request.continue();
    } else {
      request.abort();
    }
  });
  await web.downloadsFolder(page);
  await page.goto(served.url);
  await page.waitForSelector('html[data-ready="true"]');
  const upload = web.scratchFolder();
  const name = path.join(upload, '113學年度原始成績(範例群).txt');
  fs.copyFileSync(path.join(web.samplesDir(), '114學年度原始成績(範例群).txt'), name);
  await web.addDataFiles(page, [name]);
  await web.press(page, '匯入資料');
  for (let k = 0; k < 5; k += 1) {
    await web.fill(page, web.subjects[k], '66');
  }
  await web.press(page, '開始換算', 0);
  await web.press(page, '開始換算', 1);
  await web.press(page, '下載對照表 CSV');
  await new Promise((resolve) => setTimeout(resolve, 500));
  await page.reload();
  await page.waitForSelector('html[data-ready="true"]');
  const outside = seen.filter((url) => !url.startsWith(served.url) && !/^(data|blob):/.test(url));
  assert.deepEqual(outside, []);
  assert.ok(seen.some((url) => url.endsWith('/tesselin.wasm')), 'the core was loaded from the folder');
  // The server too saw nothing outside /site/.
  assert.deepEqual(served.requests.filter((requested) => !requested.startsWith('/site/')), []);
  await context.close();
});
