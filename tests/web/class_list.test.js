// The class list on the page: a list given to 班級名單 shows its rows, marks
// those with a 備註, and its download is byte for byte what
// `tesselin-cli batch` writes for the same file, in UTF-8, UTF-16 or Big5;
// its workbook (下載 Excel) holds the cells of `tesselin-cli batch -o
// NAME.xlsx`, as tests/cli/read_back.py reads them.
'use strict';

const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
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
    // Longer than the table's first slice: the rest follow in later tasks.
    name: '全年級.csv',
    bytes: () => Buffer.from(['座號,國文,英文,數學,專一,專二', '01 王小明,72,65,58,81,77',
      ...Array.from({ length: 449 }, (_, k) => (k % 90 === 0 ? `${k + 2},缺考,1,2,3,4`
        : `${k + 2},${[0, 1, 2, 3, 4].map((j) => (k * 13 + j * 7) % 101).join(',')}`)), ''].join('\n')),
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
];

const batchArgs = ['batch', '--group', '範例群', '--last', '114', '--this', '115', '--data-dir'];

// The cells of a workbook as read_back.py reads them, with Debian's python3
// (which has python3-openpyxl) where it is; null when openpyxl is missing.
const python = fs.existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';
function workbookCells(file) {
  const run = childProcess.spawnSync(python, [path.join(__dirname, '..', 'cli', 'read_back.py'), 'xlsx', file],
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
  await page.waitForFunction(() => document.querySelector('#class-results tbody tr') !== null &&
    !document.getElementById('class-results').hasAttribute('aria-busy'));
  return file;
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
  const cdp = await page.createCDPSession();
  for (const list of lists) {
    const file = await giveList(page, list);
    const rows = await page.$$eval('#class-results tbody tr', (lines) => lines.map((line) => ({
      cells: [...line.children].map((cell) => cell.textContent),
      noted: line.classList.contains('noted'),
    })));
    if (list.rows !== undefined) {
      assert.equal(rows.length, list.rows, list.name);
      assert.equal(rows.filter((row) => row.noted).length, list.noted, list.name);
      assert.deepEqual(rows[0].cells.slice(0, 7), ['01 王小明', '72', '65', '58', '81', '77', '511']);
    }
    const downloads = web.scratchFolder();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await web.press(page, '下載 CSV');
    const downloaded = await web.waitForFile(downloads);
    const expected = web.cliBytes([...batchArgs, web.samplesDir(), file]);
    assert.ok(fs.readFileSync(downloaded).equals(expected), `${list.name}: the download is what batch writes`);
  }
  await page.close();
});

test('下載 Excel gives the workbook batch writes, with the cells of the list first converted', async (t) => {
  const page = await web.openPage(session.browser, session.url, { width: 1280, height: 800 });
  await importSamples(page);
  const cdp = await page.createCDPSession();
  for (const list of lists) {
    const file = await giveList(page, list);
    // An import of other years after the list: the workbook is still the
    // list's as it was converted.
    await web.fill(page, '去年：', '115');
    await web.fill(page, '今年：', '114');
    await web.press(page, '匯入資料');
    const downloads = web.scratchFolder();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await web.press(page, '下載 Excel');
    const downloaded = await web.waitForFile(downloads);
    assert.equal(path.basename(downloaded), `${path.basename(list.name, '.csv')}-換算結果.xlsx`);
    const expectedFile = path.join(web.scratchFolder(), 'batch.xlsx');
    const run = web.cli([...batchArgs, web.samplesDir(), '-o', expectedFile, file]);
    assert.ok(fs.existsSync(expectedFile), run.stderr);
    const seen = workbookCells(downloaded);
    if (seen === null) {
      t.skip('python3-openpyxl is missing');
      break;
    }
    assert.deepEqual(seen, workbookCells(expectedFile), `${list.name}: the workbook's cells are batch's`);
    await web.fill(page, '去年：', '114');
    await web.fill(page, '今年：', '115');
    await web.press(page, '匯入資料');
  }
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});
