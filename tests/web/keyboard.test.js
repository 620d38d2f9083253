// The whole workflow by keyboard alone, Tab going in the page's reading
// order: the group and the years, 匯入資料, the scores, 開始換算, the
// top-score boxes row by row from left to right, the second 開始換算 and
// 清除重填; Enter in a score box converts; the results as convert gives
// them; and the class list, picked, downloaded and read by keyboard too.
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

const tops = (year) => web.subjects.map((subject) => `${year} ${subject}`);

// The reading order, with both 開始換算 disabled (as at the start).
const orderAtStart = ['學群', '去年：', '今年：', '匯入資料', ...web.subjects, '清除重填',
  ...tops('去年'), ...tops('今年'), '清除重填'];

async function tabThrough(page, count, shift = false) {
  const names = [];
  for (let i = 0; i < count; i += 1) {
    if (shift) {
      await page.keyboard.down('Shift');
    }
    await page.keyboard.press('Tab');
    if (shift) {
      await page.keyboard.up('Shift');
    }
    names.push(await web.focusedName(page));
  }
  return names;
}

async function typeOver(page, text) {
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  await page.keyboard.press('Backspace');
  await page.keyboard.type(text);
}

test('Tab follows the reading order, skipping the disabled buttons, and Shift+Tab goes back', async () => {
  const page = await web.openPage(browser.browser, served.url);
  assert.deepEqual(await tabThrough(page, orderAtStart.length), orderAtStart);
  // Past the window's controls: the page's own, in the order they stand
  // (下載 CSV is disabled until a class list is converted).
  assert.deepEqual(await tabThrough(page, 4), ['顯示整張分數對照表', '班級名單', '班級換算結果', '資料檔']);
  const back = await tabThrough(page, orderAtStart.length + 3, true);
  assert.deepEqual(back, ['班級換算結果', '班級名單', '顯示整張分數對照表', ...[...orderAtStart].reverse()]);
  await page.close();
});

test('a conversion by keyboard alone gives what convert gives', async () => {
  const page = await web.openPage(browser.browser, served.url);
  const scores = ['88.5', '91', '76', '90', '85'];
  await tabThrough(page, 2);
  assert.equal(await web.focusedName(page), '去年：');
  await typeOver(page, '114');
  await page.keyboard.press('Tab');
  await typeOver(page, '115');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  // The import puts the caret into 國文.
  assert.equal(await web.textOf(page, '匯入狀態'), '匯入成功');
  assert.equal(await web.focusedName(page), '國文');
  for (let k = 0; k < 5; k += 1) {
    await page.keyboard.type(scores[k]);
    await page.keyboard.press('Tab');
  }
  assert.equal(await web.focusedName(page), '開始換算');
  await page.keyboard.press('Enter');
  // The top scores of this year, typed over from 國文 to 專二.
  await tabThrough(page, 1 + 5 + 1);
  assert.equal(await web.focusedName(page), '今年 國文');
  const thisTops = ['97', '100', '99', '95', '98'];
  for (let k = 0; k < 5; k += 1) {
    await typeOver(page, thisTops[k]);
    await page.keyboard.press('Tab');
  }
  assert.equal(await web.focusedName(page), '開始換算');
  await page.keyboard.press('Space');

  const json = JSON.parse((await web.cli(['convert', '--group', '範例群', '--last', '114', '--this', '115',
    '--data-dir', web.samplesDir(), `--scores=${scores.join(',')}`, `--top-this=${thisTops.join(',')}`, '--json'])).stdout);
  for (let k = 0; k < 5; k += 1) {
    assert.equal(await web.cellText(page, '成績換算結果', '下限', web.subjects[k]), String(json.lower[k]));
    assert.equal(await web.cellText(page, '成績換算結果', '上限', web.subjects[k]), String(json.upper[k]));
  }
  assert.equal(await web.textOf(page, '成績換算結果'), json.summary);
  assert.equal(await web.textOf(page, '級分換算結果'), json.gradePoints.summary);

  // 清除重填 of the top scores by keyboard: the boxes empty, the caret in
  // 去年 國文.
  await tabThrough(page, 1);
  await page.keyboard.press('Enter');
  assert.equal(await web.focusedName(page), '去年 國文');
  assert.equal(await web.textOf(page, '今年 專二'), '');
  await page.close();
});

test('a refused score by keyboard: Enter closes the message and the caret is in that box', async () => {
  const page = await web.openPage(browser.browser, served.url);
  await tabThrough(page, 4);
  await page.keyboard.press('Enter');
  for (const score of ['70', '70', '70', '101', '70']) {
    await page.keyboard.type(score);
    await page.keyboard.press('Tab');
  }
  await page.keyboard.press('Enter');
  await page.waitForSelector('dialog[open]');
  assert.equal(await web.focusedName(page), '確定');
  await page.keyboard.press('Enter');
  await page.waitForSelector('dialog:not([open])');
  assert.equal(await web.focusedName(page), '專一');
  // Escape closes it the same way.
  await tabThrough(page, 2);
  await page.keyboard.press('Enter');
  await page.waitForSelector('dialog[open]');
  await page.keyboard.press('Escape');
  await page.waitForSelector('dialog:not([open])');
  await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'score-3');
  assert.equal(await web.focusedName(page), '專一');
  await page.close();
});

test('Enter in a score box converts, and in a top-score box converts the grade points', async () => {
  const page = await web.openPage(browser.browser, served.url);
  await web.press(page, '匯入資料');
  const scores = ['72', '65', '58', '81', '77'];
  for (let k = 0; k < 5; k += 1) {
    await web.fill(page, web.subjects[k], scores[k]);
  }
  const json = JSON.parse((await web.cli(['convert', '--group', '範例群', '--last', '114', '--this', '115',
    '--data-dir', web.samplesDir(), `--scores=${scores.join(',')}`, '--json'])).stdout);
  // Enter where the caret is, in 數學: the scores convert, the caret stays.
  await (await web.control(page, '數學')).focus();
  await page.keyboard.press('Enter');
  assert.equal(await web.textOf(page, '成績換算結果'), json.summary);
  assert.equal(await web.focusedName(page), '數學');
  await (await web.control(page, '今年 專二')).focus();
  await page.keyboard.press('Enter');
  assert.equal(await web.textOf(page, '級分換算結果'), json.gradePoints.summary);
  // A refusal by Enter: the message, then the caret in the box refused.
  await web.fill(page, '英文', '101');
  await page.keyboard.press('Enter');
  await page.waitForSelector('dialog[open]');
  await page.keyboard.press('Enter');
  await page.waitForSelector('dialog:not([open])');
  assert.equal(await web.focusedName(page), '英文');
  await page.close();
});

test('the class list by keyboard alone: the file picked, both downloads, the table reached',
  { skip: web.lacks('fileChooser') }, async () => {
  const page = await web.openPage(browser.browser, served.url);
  // The file chooser that Space opens is caught: asked for before the keys
  // below, since the driver turns the catching on without waiting for it,
  // and a chooser that opens before then is the browser's own.
  const opened = page.waitForFileChooser({ timeout: 120000 });
  opened.catch(() => {});
  await tabThrough(page, 4);
  await page.keyboard.press('Enter');
  assert.equal(await web.textOf(page, '匯入狀態'), '匯入成功');
  const passed = [];
  while (passed.length < 60 && (await web.focusedName(page)) !== '班級名單') {
    passed.push(...(await tabThrough(page, 1)));
  }
  assert.equal(await web.focusedName(page), '班級名單', `Tab went through ${passed.join(', ')}`);
  // Space opens it; it is given the list.
  await page.keyboard.press('Space');
  await (await opened).accept([web.classListFile()]);
  await page.waitForFunction(() => document.querySelector('#class-results tbody tr') !== null);
  const downloads = await web.downloadsFolder(page);
  assert.deepEqual(await tabThrough(page, 1), ['下載 CSV']);
  await page.keyboard.press('Enter');
  assert.equal(path.basename(await web.waitForFile(downloads)), '三年一班-換算結果.csv');
  assert.deepEqual(await tabThrough(page, 1), ['下載 Excel']);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.getElementById('download-workbook').hasAttribute('aria-busy'));
  assert.deepEqual((await web.waitForFiles(downloads, 2)).map((file) => path.basename(file)),
    ['三年一班-換算結果.csv', '三年一班-換算結果.xlsx']);
  // The table scrolls by the arrow keys once reached.
  assert.deepEqual(await tabThrough(page, 1), ['班級換算結果']);
  await page.keyboard.press('ArrowRight');
  await page.waitForFunction(() => document.querySelector('#class-frame .table-box').scrollLeft > 0);
  await page.close();
});

test('a long class list\'s pages are turned by keyboard, after the downloads', async () => {
  const page = await web.openPage(browser.browser, served.url);
  await web.press(page, '匯入資料');
  await web.giveClassList(page, web.longClassListFile(250));
  await page.focus('#download-workbook');
  // 上一頁 is disabled on the first page: 下一頁 comes next.
  assert.deepEqual(await tabThrough(page, 1), ['下一頁']);
  await page.keyboard.press('Enter');
  const status = () => page.$eval('#class-paging-status', (element) => element.textContent);
  assert.equal(await status(), '第 101–200 列，共 250 列');
  await page.keyboard.press('Enter');
  assert.equal(await status(), '第 201–250 列，共 250 列');
  // 下一頁 can go no further: the focus is on 上一頁.
  assert.equal(await web.focusedName(page), '上一頁');
  await page.keyboard.press('Space');
  assert.equal(await status(), '第 101–200 列，共 250 列');
  assert.deepEqual(await tabThrough(page, 1), ['下一頁']);
  assert.deepEqual(await tabThrough(page, 1), ['班級換算結果']);
  await page.close();
});
