// Added data files stay in the page's memory only, unless the box to keep
// them is ticked: then they are in the browser's storage (IndexedDB) and
// come back at the next visit, until the box is cleared again.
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

const added = '113學年度原始成績(範例群).txt';

async function visit(page) {
  await page.goto(served.url);
  await page.waitForSelector('html[data-restored="true"]');
  page.tesselinNames = null;
  return {
    files: await page.$$eval('#file-list > li > .line', (items) => items.map((item) => item.textContent)),
    ticked: await page.$eval('#keep-files', (box) => box.checked),
    stored: await page.evaluate(async () => (await indexedDB.databases()).map((database) => database.name)),
  };
}

test('a data file is kept across visits only while the box is ticked', async () => {
  const upload = web.scratchFolder();
  fs.copyFileSync(path.join(web.samplesDir(), '114學年度原始成績(範例群).txt'), path.join(upload, added));
  const context = await browser.browser.createBrowserContext();
  const page = await context.newPage();
  const first = await visit(page);
  assert.deepEqual(first.stored, []);
  await web.addDataFiles(page, [path.join(upload, added)]);
  const line = '範例群 113 學年度：可以匯入';
  assert.ok((await page.$$eval('#file-list > li > .line', (items) => items.map((item) => item.textContent))).includes(line));

  // Not ticked: nothing is stored, and the file is gone at the next visit.
  const untouched = await visit(page);
  assert.deepEqual(untouched.stored, []);
  assert.ok(!untouched.files.includes(line));
  assert.equal(untouched.ticked, false);

  // Ticked: the file comes back, with the box ticked.
  await web.addDataFiles(page, [path.join(upload, added)]);
  await (await web.control(page, '在這個瀏覽器保留我加入的資料檔')).click();
  await page.waitForFunction(async () => (await indexedDB.databases()).length > 0);
  const kept = await visit(page);
  assert.ok(kept.files.includes(line), 'the kept file is listed again');
  assert.equal(kept.ticked, true);
  await web.fill(page, '去年：', '113');
  await web.press(page, '匯入資料');
  assert.equal(await web.textOf(page, '匯入狀態'), '匯入成功');

  // Cleared: the storage is gone, and so is the file at the next visit.
  await (await web.control(page, '在這個瀏覽器保留我加入的資料檔')).click();
  await page.waitForFunction(async () => (await indexedDB.databases()).length === 0);
  const cleared = await visit(page);
  assert.deepEqual(cleared.stored, []);
  assert.ok(!cleared.files.includes(line));
  await context.close();
});
