// The site works offline after the first visit: the service worker keeps
// every file, and with the server stopped the page still opens, converts
// as convert --json does, converts a class list into its workbook, and
// shows the licence texts.
'use strict';

const assert = require('node:assert/strict');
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

test('with the server stopped the page opens and converts', async () => {
  const page = await web.openPage(browser.browser, served.url);
  // Once the worker controls the page, everything it serves is kept.
  assert.equal(await web.reloadUnderWorker(page), true);
  await served.stop();
  const stopped = served.requests.length;
  await page.goto('about:blank');
  await page.goto(served.url);
  await page.waitForSelector('html[data-ready="true"]');
  await web.press(page, '匯入資料');
  const scores = ['72', '65', '58', '81', '77'];
  for (let k = 0; k < 5; k += 1) {
    await web.fill(page, web.subjects[k], scores[k]);
  }
  await web.press(page, '開始換算', 0);
  await web.press(page, '開始換算', 1);
  const json = JSON.parse((await web.cli(['convert', '--group', '範例群', '--last', '114', '--this', '115',
    '--data-dir', web.samplesDir(), `--scores=${scores.join(',')}`, '--json'])).stdout);
  assert.equal(await web.textOf(page, '成績換算結果'), json.summary);
  assert.equal(await web.textOf(page, '級分換算結果'), json.gradePoints.summary);
  // The class list, and its workbook, whose module the page had not
  // loaded before.
  await web.giveClassList(page, web.classListFile());
  const downloads = await web.downloadsFolder(page);
  await web.press(page, '下載 Excel');
  assert.equal(path.basename(await web.waitForFile(downloads)), '三年一班-換算結果.xlsx');
  // The licence texts, which the page had not asked for before.
  await page.$eval('.licences summary', (summary) => summary.click());
  await page.waitForSelector('.licences pre');
  assert.match(await page.$eval('.licences', (licences) => licences.textContent), /GNU LESSER GENERAL PUBLIC LICENSE/);
  assert.deepEqual(page.pageErrors, []);
  assert.equal(served.requests.length, stopped, 'the stopped server was asked for nothing');
  await page.close();
  // The next test of the same run would find no server: none follows.
  served.stop = async () => {};
});
