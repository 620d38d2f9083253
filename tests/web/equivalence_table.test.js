// The whole table on the page has the rows of `tesselin-cli table --json`,
// and its download is byte for byte `tesselin-cli table --csv`.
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

const imports = [
  { group: '範例群', last: '114', now: '115', folder: () => web.samplesDir() },
  { group: '例題群', last: '1', now: '2', folder: () => web.fixturesDir() },
  { group: '匯入例題群', last: '1', now: '2', folder: () => web.fixturesDir() },
  { group: '級分例題群', last: '2', now: '1', folder: () => web.fixturesDir() },
];

test('the table and its CSV are what table gives', async () => {
  const page = await web.openPage(browser.browser, served.url, { width: 1280, height: 800 });
  const fixtures = fs.readdirSync(web.fixturesDir()).filter((name) => name.includes('學年度原始成績('));
  await web.addDataFiles(page, fixtures.map((name) => path.join(web.fixturesDir(), name)));
  for (const data of imports) {
    const args = ['table', '--group', data.group, '--last', data.last, '--this', data.now, '--data-dir', data.folder()];
    await web.fill(page, '學群', data.group);
    await web.fill(page, '去年：', data.last);
    await web.fill(page, '今年：', data.now);
    await web.press(page, '匯入資料');
    assert.equal(await web.textOf(page, '匯入狀態'), '匯入成功', data.group);
    const json = JSON.parse((await web.cli([...args, '--json'])).stdout);
    // The table is made when it is opened, and again at each import while it
    // is open.
    if (!(await page.$eval('#table-details', (details) => details.open))) {
      await web.press(page, '顯示整張分數對照表');
      await page.waitForSelector('#equivalence tbody tr');
    }
    const rows = await page.$$eval('#equivalence tbody tr', (lines) =>
      lines.map((line) => [...line.children].map((cell) => cell.textContent)));
    const expected = json.rows.map((row) => {
      const cells = [String(row.score)];
      for (let k = 0; k < 5; k += 1) {
        cells.push(String(row.lower[k]), String(row.upper[k]), row.gradePoint[k] === null ? '' : String(row.gradePoint[k]));
      }
      return cells;
    });
    assert.deepEqual(rows, expected, data.group);
    const downloads = await web.downloadsFolder(page);
    await web.press(page, '下載對照表 CSV');
    const file = await web.waitForFile(downloads);
    assert.ok(fs.readFileSync(file).equals(await web.cliBytes([...args, '--csv'])), `${data.group} CSV`);
  }
  await page.close();
});
