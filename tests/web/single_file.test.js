// The single file opens from file:// with nothing beside it, converts as
// convert --json does, converts a class list into both its downloads, and
// asks for nothing but itself; it and the site hold, in the footer's 授權,
// the licence texts of the libraries in them, as the tree holds them.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { test, before, after } = require('node:test');
const web = require('./support');

let browser;

before(async () => {
  browser = await web.launchBrowser();
});

after(async () => {
  await browser.close();
});

test('the single file works from file:// alone', async (t) => {
  const { page, url, seen } = await web.openAlone(browser.browser, web.singleFile());
  await web.press(page, '匯入資料');
  assert.equal(await web.textOf(page, '匯入狀態'), '匯入成功');
  const scores = ['87', '92', '64.5', '5', '70'];
  for (let k = 0; k < 5; k += 1) {
    await web.fill(page, web.subjects[k], scores[k]);
  }
  await web.press(page, '開始換算', 0);
  await web.press(page, '開始換算', 1);
  const json = JSON.parse((await web.cli(['convert', '--group', '範例群', '--last', '114', '--this', '115',
    '--data-dir', web.samplesDir(), `--scores=${scores.join(',')}`, '--json'])).stdout);
  assert.equal(await web.textOf(page, '成績換算結果'), json.summary);
  assert.equal(await web.textOf(page, '級分換算結果'), json.gradePoints.summary);
  assert.equal(await web.textOf(page, '加權總分'), json.weightedTotalText);
  // The class list and both its downloads.
  await web.giveClassList(page, web.classListFile());
  const downloads = await web.downloadsFolder(page);
  await web.press(page, '下載 CSV');
  await web.press(page, '下載 Excel');
  assert.deepEqual((await web.waitForFiles(downloads, 2)).map((file) => path.basename(file)),
    ['三年一班-換算結果.csv', '三年一班-換算結果.xlsx']);
  assert.ok(fs.readFileSync(path.join(downloads, '三年一班-換算結果.csv')).equals(await web.cliBytes(['batch',
    '--group', '範例群', '--last', '114', '--this', '115', '--data-dir', web.samplesDir(), web.classListFile()])));
  await t.test('nothing but the file itself was asked for', { skip: web.lacks('requests') }, () => {
    assert.deepEqual(seen.filter((requested) => requested !== url && !/^(data|blob):/.test(requested)), []);
  });
  await page.close();
});

test('both forms hold the licence texts, as the tree\'s files say them', async () => {
  const top = path.join(__dirname, '..', '..');
  const tree = (name) => fs.readFileSync(path.join(top, name), 'utf8');
  const notices = tree('packaging/THIRD-PARTY-NOTICES.txt');
  const section = (heading) => notices.split(`${heading}\n${'='.repeat(72)}\n`)[1].split(`\n${'='.repeat(72)}\n`)[0].trim();
  const expected = [tree('LICENSE'), section('MIT (nlohmann/json, fast_float)'), section('BSD-3-Clause (double-conversion)'),
    section('BSD-2-Clause (libxlsxwriter)'),
    section('Zlib (zlib, minizip)'), tree('packaging/licenses/LGPL-2.1')];
  const served = await web.serveSite();
  try {
    for (const url of [pathToFileURL(web.singleFile()).href, served.url]) {
      const page = await browser.browser.newPage();
      await page.goto(url);
      // The site's page takes them from licences.html when 授權 is opened.
      await page.$eval('.licences summary', (summary) => summary.click());
      await page.waitForSelector('.licences pre');
      const texts = await page.$$eval('.licences pre', (blocks) => blocks.map((block) => block.textContent));
      for (const text of expected) {
        assert.ok(texts.includes(text), `${url}: ${text.slice(0, 60)}`);
      }
      for (const name of ['libcsv', 'fast_float', 'double-conversion', 'libxlsxwriter', 'minizip', 'zlib']) {
        assert.ok(texts.some((text) => text.startsWith(name) && /Licence: /.test(text)), `${url}: ${name}`);
      }
      await page.close();
    }
  } finally {
    await served.stop();
  }
});
