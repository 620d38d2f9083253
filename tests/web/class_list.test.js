// The class list on the page: a list given to 班級名單 shows its rows, marks
// those with a 備註, and its download is byte for byte what
// `tesselin-cli batch` writes for the same file, in UTF-8, UTF-16 or Big5;
// its workbook (下載 Excel) holds the cells of `tesselin-cli batch -o
// NAME.xlsx`, as tests/cli/read_back.py reads them; a list of more than 100
// rows is shown a page of 100 at a time, and all of it is printed; when the
// workbook part cannot be loaded, the message box says so; the class list
// part is loaded only when a list is first given, and when it cannot be,
// the summary says so and the next list tries again.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test, before, after } = require('node:test');
const web = require('./support');

const session = web.useSiteAndBrowser(before, after);

const lists = [
  {
    name: '三年一班.csv',
    bytes: () => Buffer.from(['座號,國文,英文,數學,專一,專二', '01 王小明,72,65,58,81,77',
      '02 李小華,88.5,91,76,90,85', '03 陳大文,缺考,60,60,60,60', '04,-0.5,100.4,50.5,49.5,0.25',
      '05,,,,,', '"06 ""引號""",5,6,7,8,9', '=07,1,2,3,4,5', ''].join('\r\n')),
    rows: 7,
    noted: 2,
  },
  {
    // Longer than a page of the table: shown 100 rows at a time.
    name: '全年級.csv',
    bytes: () => fs.readFileSync(web.longClassListFile(450)),
    rows: 450,
    noted: 5,
  },
  {
    name: 'utf16.csv',
    bytes: () => Buffer.concat([Buffer.from([0xff, 0xfe]),
      Buffer.from('姓名\t國文\t英文\t數學\t專一\t專二\r\n林一\t50\t60\t70\t80\t90\r\n', 'utf16le')]),
  },
  {
    name: 'big5.csv',
    bytes: () => fs.readFileSync(path.join(__dirname, '..', 'cli', 'windows', 'class-big5.csv')),
  },
  {
    // The subjects in another order, other columns between, full-width digits.
    name: '依欄名.csv',
    bytes: () => Buffer.from(['座號,姓名,英文,國文,班級,數學,專一,專二', '01,王小明,65,７２,301,58,81,77',
      '02,李小華,９１,88.5,301,76,　９０,85', ''].join('\r\n')),
  },
];

const batchArgs = ['batch', '--group', '範例群', '--last', '114', '--this', '115', '--data-dir'];

// The cells of a workbook as read_back.py reads them, with Debian's python3
// (which has python3-openpyxl) where it is; null when openpyxl is missing.
const python = fs.existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';
async function workbookCells(file) {
  const run = await web.runProgram(python, [path.join(__dirname, '..', 'cli', 'read_back.py'), 'xlsx', file],
    { encoding: 'utf8' });
  if (run.status === 3) {
    return null;
  }
  assert.equal(run.status, 0, run.stderr);
  return JSON.parse(run.stdout);
}

// Gives the page `list` (written to a scratch folder) through 班級名單 and
// waits for its table; the file's path.
async function giveList(page, list) {
  const file = path.join(web.scratchFolder(), list.name);
  fs.writeFileSync(file, list.bytes());
  const picker = await page.$('#class-file');
  await page.$eval('#class-results', (table) => table.replaceChildren());
  await picker.uploadFile(file);
  await page.waitForFunction(() => document.querySelector('#class-results tbody tr') !== null);
  return file;
}

// The rows in the table now: their cells, and whether each is marked.
function shownRows(page) {
  return page.$$eval('#class-results tbody tr', (lines) => lines.map((line) => ({
    cells: [...line.children].map((cell) => cell.textContent),
    noted: line.classList.contains('noted'),
  })));
}

// Every row of the list, page after page by 下一頁 from the first.
async function everyRow(page) {
  const rows = await shownRows(page);
  while (await page.$eval('#class-paging', (paging) => !paging.hidden) &&
    !(await page.$eval('#class-next', (button) => button.disabled))) {
    await page.click('#class-next');
    rows.push(...(await shownRows(page)));
  }
  return rows;
}

const pagingStatus = (page) => page.$eval('#class-paging-status', (status) => status.textContent);

// The records of a CSV (RFC 4180 quoting), without the empty last line.
function csvRecords(text) {
  const records = [];
  let record = [];
  let field = '';
  let quoted = false;
  for (let at = 0; at < text.length; at += 1) {
    const c = text[at];
    if (quoted) {
      if (c === '"' && text[at + 1] === '"') {
        field += '"';
        at += 1;
      } else if (c === '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c === '"') {
      quoted = true;
    } else if (c === ',') {
      record.push(field);
      field = '';
    } else if (c === '\n' || c === '\r') {
      if (c === '\r' && text[at + 1] === '\n') {
        at += 1;
      }
      record.push(field);
      records.push(record);
      record = [];
      field = '';
    } else {
      field += c;
    }
  }
  return records;
}

async function importSamples(page) {
  await web.fill(page, '學群', '範例群');
  await web.fill(page, '去年：', '114');
  await web.fill(page, '今年：', '115');
  await web.press(page, '匯入資料');
  assert.equal(await web.textOf(page, '匯入狀態'), '匯入成功');
}

test('the class list shows its rows and downloads what batch writes', async () => {
  const page = await web.openPage(session.browser, session.url, { width: 1280, height: 800 });
  await importSamples(page);
  for (const list of lists) {
    const file = await giveList(page, list);
    const rows = await everyRow(page);
    if (list.rows !== undefined) {
      assert.equal(rows.length, list.rows, list.name);
      assert.equal(rows.filter((row) => row.noted).length, list.noted, list.name);
      assert.deepEqual(rows[0].cells.slice(0, 7), ['01 王小明', '72', '65', '58', '81', '77', '511']);
    }
    const downloads = await web.downloadsFolder(page);
    await web.press(page, '下載 CSV');
    const downloaded = await web.waitForFile(downloads);
    const expected = await web.cliBytes([...batchArgs, web.samplesDir(), file]);
    assert.ok(fs.readFileSync(downloaded).equals(expected), `${list.name}: the download is what batch writes`);
  }
  await page.close();
});

test('a header the columns cannot be taken from is refused with its line and captions named', async () => {
  const page = await web.openPage(session.browser, session.url, { width: 1280, height: 800 });
  await importSamples(page);
  const file = path.join(web.scratchFolder(), '重複.csv');
  fs.writeFileSync(file, '姓名,國文,英文,數學,專一,專二,國文排名\r\n01,72,65,58,81,77,3\r\n');
  const run = await web.cli([...batchArgs, web.samplesDir(), file]);
  assert.equal(run.status, 1);
  await page.$eval('#class-summary', (summary) => { summary.textContent = ''; });
  const picker = await page.$('#class-file');
  await picker.uploadFile(file);
  await page.waitForFunction(() => document.querySelector('#class-summary').textContent !== '');
  const summary = await page.$eval('#class-summary', (element) => element.textContent);
  assert.equal(summary, '第 1 行的標題有兩欄是國文：「國文」和「國文排名」；每一科只能有一欄成績');
  assert.ok(run.stderr.includes(summary), run.stderr);
  assert.equal(await page.$$eval('#class-results tbody tr', (rows) => rows.length), 0);
  await page.close();
});

test('下載 Excel gives the workbook batch writes, with the cells of the list first converted',
  async (t) => {
  const page = await web.openPage(session.browser, session.url, { width: 1280, height: 800 });
  await importSamples(page);
  for (const list of lists) {
    const file = await giveList(page, list);
    // An import of other years after the list: the workbook is still the
    // list's as it was converted.
    await web.fill(page, '去年：', '115');
    await web.fill(page, '今年：', '114');
    await web.press(page, '匯入資料');
    const downloads = await web.downloadsFolder(page);
    await web.press(page, '下載 Excel');
    const downloaded = await web.waitForFile(downloads);
    assert.equal(path.basename(downloaded), `${path.basename(list.name, '.csv')}-換算結果.xlsx`);
    const expectedFile = path.join(web.scratchFolder(), 'batch.xlsx');
    const run = await web.cli([...batchArgs, web.samplesDir(), '-o', expectedFile, file]);
    assert.ok(fs.existsSync(expectedFile), run.stderr);
    const seen = await workbookCells(downloaded);
    if (seen === null) {
      t.skip('python3-openpyxl is missing');
      break;
    }
    assert.deepEqual(seen, await workbookCells(expectedFile), `${list.name}: the workbook's cells are batch's`);
    await web.fill(page, '去年：', '114');
    await web.fill(page, '今年：', '115');
    await web.press(page, '匯入資料');
  }
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('a long list is shown 100 rows at a time, 上一頁 and 下一頁 turn the page, and all of it prints', async () => {
  const page = await web.openPage(session.browser, session.url, { width: 1280, height: 800 });
  await importSamples(page);
  const list = { name: '千人名單.csv', bytes: () => fs.readFileSync(web.longClassListFile(1000)) };
  const file = await giveList(page, list);
  const csv = csvRecords((await web.cliBytes([...batchArgs, web.samplesDir(), file])).toString('utf8').replace(/^\ufeff/, ''));
  const header = csv[0];
  const note = header.indexOf('備註');
  assert.ok(note >= 0, 'the CSV has a 備註 column');
  const asShown = (records) => records.map((cells) => ({ cells, noted: cells[note] !== '' }));
  assert.deepEqual(await page.$$eval('#class-results thead th', (cells) => cells.map((cell) => cell.textContent)),
    header);
  assert.deepEqual(await shownRows(page), asShown(csv.slice(1, 101)), 'rows 1-100 first');
  assert.equal(await pagingStatus(page), '第 1–100 列，共 1,000 列');
  assert.equal(await page.$eval('#class-previous', (button) => button.disabled), true);
  await web.press(page, '下一頁');
  assert.deepEqual(await shownRows(page), asShown(csv.slice(101, 201)), 'rows 101-200 after 下一頁');
  assert.equal(await pagingStatus(page), '第 101–200 列，共 1,000 列');
  await web.press(page, '上一頁');
  assert.deepEqual(await shownRows(page), asShown(csv.slice(1, 101)), 'rows 1-100 again after 上一頁');
  for (let turn = 0; turn < 9; turn += 1) {
    await web.press(page, '下一頁');
  }
  assert.deepEqual(await shownRows(page), asShown(csv.slice(901, 1001)), 'the last page');
  assert.equal(await pagingStatus(page), '第 901–1,000 列，共 1,000 列');
  assert.equal(await page.$eval('#class-next', (button) => button.disabled), true);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'class-previous',
    'the focus goes to 上一頁 when 下一頁 can go no further');

  // For print every row is in the table; after it, the page shown before.
  await page.evaluate(() => window.dispatchEvent(new Event('beforeprint')));
  assert.deepEqual(await shownRows(page), asShown(csv.slice(1)), 'all rows for print');
  await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
  assert.deepEqual(await shownRows(page), asShown(csv.slice(901, 1001)), 'the last page again after print');

  // A list of 100 rows or fewer has no page to turn; a new list starts at
  // its first page.
  await giveList(page, { name: '百人.csv', bytes: () => fs.readFileSync(web.longClassListFile(100)) });
  assert.equal((await shownRows(page)).length, 100);
  assert.equal(await page.$eval('#class-paging', (paging) => paging.checkVisibility()), false);
  await giveList(page, { name: '一百零一人.csv', bytes: () => fs.readFileSync(web.longClassListFile(101)) });
  assert.equal(await pagingStatus(page), '第 1–100 列，共 101 列');
  await web.press(page, '下一頁');
  assert.equal((await shownRows(page)).length, 1);
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('when the workbook part cannot be loaded, 下載 Excel says so in the message box',
  { skip: web.lacks('requests', 'bypassServiceWorker') }, async () => {
  for (const blocked of ['tesselin-workbook.js', 'tesselin-workbook.wasm']) {
    const page = await web.openPage(session.browser, session.url, { width: 1280, height: 800 });
    await page.setBypassServiceWorker(true);
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      if (new URL(request.url()).pathname.endsWith(`/${blocked}`)) {
        request.abort('internetdisconnected');
      } else {
        request.continue();
      }
    });
    await importSamples(page);
    await giveList(page, lists[0]);
    await web.press(page, '下載 Excel');
    await page.waitForSelector('dialog[open]');
    const text = await page.$eval('#message-text', (element) => element.textContent);
    assert.match(text, new RegExp(`^無法載入 Excel 功能：.*${blocked.replace('.', '\\.')}`), blocked);
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'download-workbook');
    assert.equal(await page.$eval('#download-workbook', (button) => button.hasAttribute('aria-busy')), false);
    await page.close();
  }
});

test('on a first visit the class list part loads when a list is given; when it cannot, the summary says so and the next list tries again',
  { skip: web.lacks('requests', 'bypassServiceWorker') }, async () => {
  for (const blocked of ['tesselin-class-list.js', 'tesselin-class-list.wasm']) {
    // A first visit: a context of its own, which no service worker serves.
    const context = await session.browser.createBrowserContext();
    const page = await web.openPage(context, session.url, { width: 1280, height: 800 });
    await page.setBypassServiceWorker(true);
    await page.setRequestInterception(true);
    const asked = [];
    const intercept = (request) => {
      const name = path.basename(new URL(request.url()).pathname);
      asked.push(name);
      if (name === blocked) {
        request.abort('internetdisconnected');
      } else {
        request.continue();
      }
    };
    page.on('request', intercept);
    await importSamples(page);
    assert.deepEqual(asked.filter((name) => name.startsWith('tesselin-class-list')), [], 'not asked for before a list');
    const file = path.join(web.scratchFolder(), lists[0].name);
    fs.writeFileSync(file, lists[0].bytes());
    await (await page.$('#class-file')).uploadFile(file);
    await page.waitForFunction(() => document.getElementById('class-summary').textContent !== '');
    const summary = await page.$eval('#class-summary', (element) => ({ text: element.textContent, failed: element.classList.contains('failed') }));
    assert.match(summary.text, new RegExp(`^無法載入班級名單功能：.*${blocked.replace('.', '\\.')}`), blocked);
    assert.equal(summary.failed, true, blocked);
    assert.deepEqual(await page.$$eval('#download-class, #download-workbook', (buttons) => buttons.map((button) => button.disabled)),
      [true, true], blocked);
    page.off('request', intercept);
    await page.setRequestInterception(false);
    await giveList(page, lists[0]);
    assert.equal((await shownRows(page)).length, lists[0].rows, `${blocked}: the next list converts`);
    await context.close();
  }
});

test('a list that is no text is refused with the reason batch gives, and both downloads go off', async () => {
  const page = await web.openPage(session.browser, session.url, { width: 1280, height: 800 });
  await importSamples(page);
  const rows = '座號,國文,英文,數學,專一,專二\r\n01 王小明,72,65,58,81,77\r\n';
  const cases = [
    { name: '照片.csv', bytes: Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 0x0d]), Buffer.from(rows)]) },
    { name: '沒有記號的UTF-16.csv', bytes: Buffer.from(rows, 'utf16le') },
  ];
  for (const list of cases) {
    await giveList(page, lists[0]);
    const file = path.join(web.scratchFolder(), list.name);
    fs.writeFileSync(file, list.bytes);
    const run = await web.cli([...batchArgs, web.samplesDir(), file]);
    assert.equal(run.status, 1, list.name);
    await page.$eval('#class-summary', (summary) => { summary.textContent = ''; });
    await (await page.$('#class-file')).uploadFile(file);
    await page.waitForFunction(() => document.querySelector('#class-summary').textContent !== '');
    const summary = await page.$eval('#class-summary', (element) => element.textContent);
    assert.match(summary, /不是文字檔/, list.name);
    assert.ok(run.stderr.includes(summary), `${list.name}: ${run.stderr}`);
    assert.deepEqual(await page.evaluate(() => ({
      rows: document.querySelectorAll('#class-results tbody tr').length,
      csv: document.getElementById('download-class').disabled,
      workbook: document.getElementById('download-workbook').disabled,
    })), { rows: 0, csv: true, workbook: true }, list.name);
  }
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});
