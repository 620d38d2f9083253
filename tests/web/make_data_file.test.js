// The exam centre's published tables given to the page become the data file
// tesselin-cli make builds of them, byte for byte, in the page's list and as
// a download, and convert as convert --json does on make's file; a bad table
// gives make's message; a table whose count kind cannot be told asks, and
// the answer gives what make --per-score or --cumulative gives.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test, before, after } = require('node:test');
const web = require('./support');

const session = web.useSiteAndBrowser(before, after);
const tablesDir = () => path.join(web.fixturesDir(), 'tables');

// make run on `tables` (file names in tests/fixtures/tables) with `flags`,
// in a folder of its own: its data file's bytes, or null and its message.
async function make(tables, flags = [], dir = tablesDir()) {
  const folder = web.scratchFolder();
  const run = await web.runProgram(process.env.TESSELIN_CLI,
    ['make', '--group', '成績表群', '--year', '1', '--data-dir', folder, ...flags, ...tables], { cwd: dir, encoding: 'utf8' });
  const file = path.join(folder, '1學年度原始成績(成績表群).txt');
  return run.status === 0 ? { bytes: fs.readFileSync(file), folder } : { bytes: null, message: run.stderr.trim() };
}

// Gives `tables` (paths) to the page's 成績人數表 for 成績表群 of year 1,
// and waits until the page has taken them (after `answer`, when it asks).
async function giveTables(page, tables, answer = null) {
  await web.fill(page, '資料檔的學群', '成績表群');
  await web.fill(page, '資料檔的學年度', '1');
  const before = await page.$eval('#make-status', (status) => Number(status.dataset.tried || 0));
  const input = await web.control(page, '成績人數表');
  await input.uploadFile(...tables);
  if (answer) {
    await page.waitForSelector('#count-kind[open]');
    await page.click(`#count-kind-${answer}`);
  }
  await page.waitForFunction((count) => Number(document.getElementById('make-status').dataset.tried || 0) > count, {}, before);
  return page.$eval('#make-status', (status) => status.textContent);
}

test('tables make gives the same file, listed, downloaded and converting as make\'s', async () => {
  const shapes = [['five_subjects.csv'], ['cumulative_big5.csv'], ['five_subjects_utf16.txt'],
    ['subject_1.csv', 'subject_2.csv', 'subject_3.csv', 'subject_4.csv', 'subject_5.csv']];
  for (const tables of shapes) {
    const made = await make(tables);
    assert.ok(made.bytes, `${tables}: ${made.message}`);
    const page = await web.openPage(session.browser, session.url);
    const status = await giveTables(page, tables.map((name) => path.join(tablesDir(), name)));
    assert.equal(status, '1學年度原始成績(成績表群).txt：已做出', String(tables));
    const lines = await page.$$eval('#file-list > li > .line', (items) => items.map((item) => item.textContent));
    assert.ok(lines.includes('成績表群 1 學年度：可以匯入'), lines.join('\n'));
    const downloads = await web.downloadsFolder(page);
    await web.press(page, '下載做出的資料檔');
    const file = await web.waitForFile(downloads);
    assert.equal(path.basename(file), '1學年度原始成績(成績表群).txt');
    assert.ok(fs.readFileSync(file).equals(made.bytes), `${tables}: the downloaded file is make's`);
    // The file converts as convert does on make's file.
    await web.fill(page, '學群', '成績表群');
    await web.fill(page, '去年：', '1');
    await web.fill(page, '今年：', '1');
    await web.press(page, '匯入資料');
    assert.equal(await web.textOf(page, '匯入狀態'), '匯入成功');
    const scores = ['61', '48.5', '77', '90', '33'];
    for (let k = 0; k < 5; k += 1) {
      await web.fill(page, web.subjects[k], scores[k]);
    }
    await web.press(page, '開始換算', 0);
    const json = JSON.parse((await web.cli(['convert', '--group', '成績表群', '--last', '1', '--this', '1',
      '--data-dir', made.folder, `--scores=${scores.join(',')}`, '--json'])).stdout);
    assert.equal(await web.textOf(page, '成績換算結果'), json.summary);
    assert.deepEqual(page.pageErrors, []);
    await page.close();
  }
});

test('a bad table gives make\'s message, and no file', async () => {
  // five_subjects.csv with the line of score 57 given twice, and without
  // the line of score 3.
  const lines = fs.readFileSync(path.join(tablesDir(), 'five_subjects.csv'), 'utf8').split('\r\n');
  const folder = web.scratchFolder();
  const twice = lines.flatMap((line) => (line.startsWith('57,') ? [line, line] : [line]));
  const missing = lines.filter((line) => !line.startsWith('3,'));
  fs.writeFileSync(path.join(folder, '兩次.csv'), twice.join('\r\n'));
  fs.writeFileSync(path.join(folder, '少一行.csv'), missing.join('\r\n'));
  fs.writeFileSync(path.join(folder, '空的.csv'), '');
  for (const name of ['兩次.csv', '少一行.csv', '空的.csv']) {
    const refused = await make([name], [], folder);
    assert.equal(refused.bytes, null, name);
    const page = await web.openPage(session.browser, session.url);
    assert.equal(await giveTables(page, [path.join(folder, name)]), refused.message);
    assert.equal(await page.$eval('#make-status', (status) => status.className), 'reason failed');
    assert.equal(await web.control(page, '下載做出的資料檔').then((button) => button.evaluate((node) => node.disabled)), true);
    const listed = await page.$$eval('#file-list > li > .line', (items) => items.map((item) => item.textContent));
    assert.ok(!listed.some((line) => line.startsWith('成績表群')), listed.join('\n'));
    await page.close();
  }
});

test('a count kind that cannot be told is asked for, as make\'s --per-score and --cumulative', async () => {
  const unsaid = await make(['cumulative_bare.csv']);
  assert.equal(unsaid.bytes, null);
  for (const [answer, flags] of [['cumulative', ['--cumulative']], ['per-score', ['--per-score']]]) {
    const made = await make(['cumulative_bare.csv'], flags);
    const page = await web.openPage(session.browser, session.url);
    const status = await giveTables(page, [path.join(tablesDir(), 'cumulative_bare.csv')], answer);
    if (made.bytes) {
      assert.equal(status, '1學年度原始成績(成績表群).txt：已做出', answer);
      const downloads = await web.downloadsFolder(page);
      await web.press(page, '下載做出的資料檔');
      assert.ok(fs.readFileSync(await web.waitForFile(downloads)).equals(made.bytes), answer);
    } else {
      assert.equal(status, made.message, answer);
    }
    await page.close();
  }
  // Not answered: make's refusal without either, less the sentence that names
  // make's flags, which the page has not (it asks instead).
  const flags = '，或在命令列加上 --per-score 或 --cumulative';
  assert.ok(unsaid.message.endsWith(flags), unsaid.message);
  const refusal = unsaid.message.slice(0, -flags.length);
  const page = await web.openPage(session.browser, session.url);
  assert.equal(await giveTables(page, [path.join(tablesDir(), 'cumulative_bare.csv')], 'cancel'), refusal);
  assert.equal(await page.$eval('#count-kind-reason', (reason) => reason.textContent), refusal);
  await page.close();
});

test('a call of the tables module that throws is said, and the next tables get the module anew', async () => {
  // The module's call made to throw as a WebAssembly trap would: the page
  // must not take that module again, since its memory may be half changed.
  const made = await make(['five_subjects.csv']);
  const page = await web.openPage(session.browser, session.url);
  await page.waitForFunction(() => typeof window.tesselinLoadModule === 'function');
  await page.evaluate(async () => {
    const tables = await window.tesselinLoadModule('tesselin-tables.js', 'createTesselinTables');
    tables.makeDataFile = () => {
      throw new WebAssembly.RuntimeError('Out of bounds memory access');
    };
  });
  const table = path.join(tablesDir(), 'five_subjects.csv');
  assert.equal(await giveTables(page, [table]),
    '內部錯誤：做資料檔時出了錯（Out of bounds memory access），沒有做出資料檔；請再給一次表格');
  assert.equal(await page.$eval('#make-status', (status) => status.className), 'reason failed');
  assert.equal(await web.control(page, '下載做出的資料檔').then((button) => button.evaluate((node) => node.disabled)), true);
  assert.equal(await giveTables(page, [table]), '1學年度原始成績(成績表群).txt：已做出');
  const downloads = await web.downloadsFolder(page);
  await web.press(page, '下載做出的資料檔');
  assert.ok(fs.readFileSync(await web.waitForFile(downloads)).equals(made.bytes));
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('tables dropped on the single file\'s zone, from file:// alone, give make\'s file', async (t) => {
  const made = await make(['five_subjects.csv']);
  const folder = web.scratchFolder();
  const file = path.join(folder, path.basename(web.singleFile()));
  fs.copyFileSync(web.singleFile(), file);
  const url = require('node:url').pathToFileURL(file).href;
  const page = await web.openPage(session.browser, url);
  const seen = [];
  if (!web.lacks('requests')) {
    page.on('request', (request) => seen.push(request.url()));
  }
  await web.fill(page, '資料檔的學群', '成績表群');
  await web.fill(page, '資料檔的學年度', '1');
  const bytes = [...fs.readFileSync(path.join(tablesDir(), 'five_subjects.csv'))];
  await page.evaluate((data) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(data)], 'five_subjects.csv', { type: 'text/csv' }));
    const zone = document.getElementById('table-zone');
    zone.dispatchEvent(new DragEvent('dragover', { bubbles: true, cancelable: true, dataTransfer: transfer }));
    zone.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: transfer }));
  }, bytes);
  await page.waitForFunction(() => Number(document.getElementById('make-status').dataset.tried || 0) > 0);
  assert.equal(await page.$eval('#make-status', (status) => status.textContent), '1學年度原始成績(成績表群).txt：已做出');
  const downloads = await web.downloadsFolder(page);
  await web.press(page, '下載做出的資料檔');
  assert.ok(fs.readFileSync(await web.waitForFile(downloads)).equals(made.bytes));
  await t.test('nothing but the file itself was asked for', { skip: web.lacks('requests') }, () => {
    assert.deepEqual(seen.filter((requested) => requested !== url && !/^(data|blob):/.test(requested)), []);
  });
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});
