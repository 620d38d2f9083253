// A site built with data files (scripts/web-build --data DIR; here the
// files of tests/fixtures/carried: three groups, one to three years each)
// offers them from the start, says that they came with it, keeps them for
// offline use and converts them as convert --json does; the single file
// carries them too. A file the user adds in place of one loses the mark,
// and one the site cannot give is named.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test, before, after } = require('node:test');
const web = require('./support');

const carriedNames = [
  '113學年度原始成績(商業與管理群).txt',
  '114學年度原始成績(商業與管理群).txt',
  '115學年度原始成績(商業與管理群).txt',
  '114學年度原始成績(餐旅群).txt',
  '115學年度原始成績(餐旅群).txt',
  '115學年度原始成績(電機與電子群電機類).txt',
];
const carriedFolder = () => path.join(web.fixturesDir(), 'carried');

let browser;

before(async () => {
  browser = await web.launchBrowser();
});

after(async () => {
  await browser.close();
});

const listing = (page) => page.$$eval('#file-list > li > .line', (items) => items.map((item) => item.textContent));
const groupOptions = (page) => page.$$eval('#group-list option', (options) => options.map((option) => option.value));
const note = (page) => page.$eval('#carried-note', (element) => (element.hidden ? null : element.textContent));

// Imports `group` of `last` and `thisYear`, converts `scores` and compares
// what the page shows with convert --json on the carried files.
async function convertsAsCli(page, group, last, thisYear, scores) {
  await web.fill(page, '學群', group);
  await web.fill(page, '去年：', last);
  await web.fill(page, '今年：', thisYear);
  await web.press(page, '匯入資料');
  assert.equal(await web.textOf(page, '匯入狀態'), '匯入成功');
  for (let k = 0; k < 5; k += 1) {
    await web.fill(page, web.subjects[k], scores[k]);
  }
  await web.press(page, '開始換算', 0);
  await web.press(page, '開始換算', 1);
  const json = JSON.parse((await web.cli(['convert', '--group', group, '--last', last, '--this', thisYear,
    '--data-dir', carriedFolder(), `--scores=${scores.join(',')}`, '--json'])).stdout);
  assert.equal(await web.textOf(page, '加權總分'), json.weightedTotalText);
  assert.equal(await web.textOf(page, '成績換算結果'), json.summary);
  assert.equal(await web.textOf(page, '級分換算結果'), json.gradePoints.summary);
}

test('the site offers its data from the start, and converts it with the server stopped', async () => {
  const served = await web.serveSite(web.carriedSiteDir());
  let running = true;
  try {
    const page = await web.openPage(browser.browser, served.url);
    assert.deepEqual(await groupOptions(page), ['商業與管理群', '範例群', '電機與電子群電機類', '餐旅群']);
    assert.equal(await note(page),
      '這個網站附上了 6 個資料檔（商業與管理群、電機與電子群電機類、餐旅群），不必另外加入，離線也能匯入。');
    const lines = await listing(page);
    assert.equal(lines.filter((line) => line.endsWith('（隨網站附上）')).length, 6);
    assert.ok(lines.includes('餐旅群 114 學年度：可以匯入（隨網站附上）'), lines.join('\n'));
    assert.ok(lines.includes('範例群 114 學年度：可以匯入'), lines.join('\n'));
    // The page proposes a group that came with the site, and its two latest years.
    const value = (id) => page.$eval(id, (box) => box.value);
    assert.deepEqual([await value('#group'), await value('#last-year'), await value('#this-year')],
      ['商業與管理群', '114', '115']);
    for (const name of carriedNames) {
      assert.ok(served.requests.map(decodeURIComponent).includes(`/site/data/${name}`), name);
    }
    assert.equal(await web.reloadUnderWorker(page), true);
    await served.stop();
    running = false;
    const stopped = served.requests.length;
    await page.goto('about:blank');
    await page.goto(served.url);
    await page.waitForSelector('html[data-ready="true"]');
    assert.equal(await note(page),
      '這個網站附上了 6 個資料檔（商業與管理群、電機與電子群電機類、餐旅群），不必另外加入，離線也能匯入。');
    await convertsAsCli(page, '餐旅群', '114', '115', ['72', '65', '58.5', '81', '77']);
    assert.deepEqual(page.pageErrors, []);
    assert.equal(served.requests.length, stopped, 'the stopped server was asked for nothing');
    await page.close();
  } finally {
    if (running) {
      await served.stop();
    }
  }
});

test('the single file carries the data too, from file:// alone', async (t) => {
  const { page, url, seen } = await web.openAlone(browser.browser, web.carriedSingleFile());
  assert.deepEqual(await groupOptions(page), ['商業與管理群', '範例群', '電機與電子群電機類', '餐旅群']);
  assert.equal((await listing(page)).filter((line) => line.endsWith('（隨網站附上）')).length, 6);
  await convertsAsCli(page, '商業與管理群', '113', '115', ['88', '47.5', '100', '0', '63']);
  await t.test('nothing but the file itself was asked for', { skip: web.lacks('requests') }, () => {
    assert.deepEqual(seen.filter((requested) => requested !== url && !/^(data|blob):/.test(requested)), []);
  });
  await page.close();
});

test('a file added in place of a carried one is the user\'s, and a carried file the site lacks is named', async () => {
  // A copy of the site without one of its data files.
  const root = path.join(web.scratchFolder(), 'site');
  fs.cpSync(web.carriedSiteDir(), root, { recursive: true });
  fs.rmSync(path.join(root, 'data', carriedNames[5]));
  const served = await web.serveSite(root);
  try {
    const page = await web.openPage(browser.browser, served.url);
    assert.deepEqual(await page.$$eval('#file-problems li', (items) => items.map((item) => item.textContent)),
      [`${carriedNames[5]}：隨網站附上的資料檔讀不到，請連上網路後重新整理這一頁`]);
    assert.equal(await note(page), '這個網站附上了 5 個資料檔（商業與管理群、餐旅群），不必另外加入，離線也能匯入。');
    // 餐旅群 115 replaced by a file of the user's (the sample of 115).
    const mine = path.join(web.scratchFolder(), carriedNames[4]);
    fs.copyFileSync(path.join(web.samplesDir(), '115學年度原始成績(範例群).txt'), mine);
    await web.addDataFiles(page, [mine]);
    const lines = await listing(page);
    assert.ok(lines.includes('餐旅群 115 學年度：可以匯入'), lines.join('\n'));
    assert.ok(lines.includes('餐旅群 114 學年度：可以匯入（隨網站附上）'), lines.join('\n'));
    assert.equal(await note(page), '這個網站附上了 4 個資料檔（商業與管理群、餐旅群），不必另外加入，離線也能匯入。');
    assert.deepEqual(page.pageErrors.filter((error) => !/404/.test(error)), []);
    await page.close();
  } finally {
    await served.stop();
  }
});
