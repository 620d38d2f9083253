// Bad data files and bad years through the page: the listing says why a
// file would not import as `tesselin-cli list` says it, a failed import
// shows the window's texts (匯入失敗, 請輸入正確學群及年度 titled 提示訊息)
// with the reason `check` gives, and a file whose name is no data file's
// name is turned away.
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

// The data files added to the page: every data file of the fixtures, and
// the broken fixtures under data files' names. `folder` holds the same files
// and the samples, as the page's own folder does.
function dataFiles() {
  const upload = web.scratchFolder();
  const folder = web.scratchFolder();
  const files = [];
  const add = (source, name) => {
    fs.copyFileSync(source, path.join(upload, name));
    fs.copyFileSync(source, path.join(folder, name));
    files.push(path.join(upload, name));
  };
  for (const name of fs.readdirSync(web.fixturesDir())) {
    if (name.includes('學年度原始成績(')) {
      add(path.join(web.fixturesDir(), name), name);
    }
  }
  add(path.join(web.fixturesDir(), 'not_a_number_at_field_137_line_28.txt'), '3學年度原始成績(壞檔群).txt');
  add(path.join(web.fixturesDir(), 'empty.txt'), '4學年度原始成績(壞檔群).txt');
  add(path.join(web.fixturesDir(), 'short_504_fields.txt'), '5學年度原始成績(壞檔群).txt');
  for (const name of fs.readdirSync(web.samplesDir())) {
    if (name.endsWith('.txt')) {
      fs.copyFileSync(path.join(web.samplesDir(), name), path.join(folder, name));
    }
  }
  return { files, folder };
}

async function listing(page) {
  return page.$$eval('#file-list > li > .line', (items) => items.map((item) => item.textContent));
}

test('the listing says what list says of every file', async () => {
  const { files, folder } = dataFiles();
  const page = await web.openPage(browser.browser, served.url);
  await web.addDataFiles(page, files);
  const expected = await web.cli(['list', '--data-dir', folder]);
  assert.equal(expected.status, 0, expected.stderr);
  assert.deepEqual(await listing(page), expected.stdout.trimEnd().split('\n'));
  await page.close();
});

// The failed imports: the years and group typed, and the file whose check
// gives the reason (null: the reason is that of a failure before any file).
const failures = [
  { name: 'short file', group: '短檔群', last: '1', now: '2', file: '2學年度原始成績(短檔群).txt' },
  { name: 'not a number', group: '壞檔群', last: '3', now: '5', file: '3學年度原始成績(壞檔群).txt' },
  { name: 'empty this year', group: '例題群', last: '1', now: '4', file: '4學年度原始成績(例題群).txt', missing: true },
  { name: 'empty file', group: '壞檔群', last: '4', now: '3', file: '4學年度原始成績(壞檔群).txt' },
  { name: 'missing group', group: '沒有這個群', last: '114', now: '115', file: '114學年度原始成績(沒有這個群).txt', missing: true },
  { name: 'year not a number', group: '範例群', last: '一一四', now: '115', reason: '年度不是數字' },
  { name: 'empty year', group: '範例群', last: '114', now: '', reason: '年度不是數字' },
  { name: 'group with a slash', group: '範例/群', last: '114', now: '115', reason: '學群名稱含有不能用在檔名中的字元' },
];

test('a failed import shows the window texts and the reason check gives', async () => {
  const { files, folder } = dataFiles();
  const page = await web.openPage(browser.browser, served.url);
  await web.addDataFiles(page, files);
  // A successful import first: a failed one later leaves 開始換算 enabled.
  await web.press(page, '匯入資料');
  assert.equal(await web.textOf(page, '匯入狀態'), '匯入成功');
  for (const failure of failures) {
    await web.fill(page, '學群', failure.group);
    await web.fill(page, '去年：', failure.last);
    await web.fill(page, '今年：', failure.now);
    await web.press(page, '匯入資料');
    assert.equal(await web.textOf(page, '匯入狀態'), '匯入失敗', failure.name);
    const colour = await (await web.control(page, '匯入狀態')).evaluate((node) => getComputedStyle(node).color);
    assert.equal(colour, 'rgb(208, 0, 0)', failure.name);
    let reason = failure.reason;
    if (!reason) {
      const check = JSON.parse((await web.cli(['check', '--json', path.join(folder, failure.file)])).stdout);
      assert.equal(check.ok, false, failure.name);
      reason = `${failure.file}：無法匯入，${check.error}`;
    }
    const seen = await web.readMessage(page);
    assert.deepEqual(seen, { title: '提示訊息', text: '請輸入正確學群及年度', reason }, failure.name);
    assert.equal(await web.focusedName(page), '去年：', failure.name);
    const convert = await web.control(page, '開始換算', 0);
    assert.equal(await convert.evaluate((node) => node.disabled), false, failure.name);
  }
  await page.close();
});

test('a file whose name is not a data file name is turned away', async () => {
  const upload = web.scratchFolder();
  const names = ['empty.txt', '0114學年度原始成績(範例群).txt', '114學年度原始成績(範例群).csv'];
  for (const name of names) {
    fs.copyFileSync(path.join(web.samplesDir(), '114學年度原始成績(範例群).txt'), path.join(upload, name));
  }
  const page = await web.openPage(browser.browser, served.url);
  const before = await listing(page);
  await web.addDataFiles(page, names.map((name) => path.join(upload, name)));
  const problems = await page.$$eval('#file-problems li', (items) => items.map((item) => item.textContent));
  assert.deepEqual(
    problems,
    names.map((name) => `${name}：檔名不是資料檔的檔名（資料檔的檔名如 114學年度原始成績(商管群).txt）`),
  );
  assert.deepEqual(await listing(page), before);
  await page.close();
});
