// Class lists of every size on the page, each made here: a long one is read
// a slice at a time (its memory checked loosely through the browser), shows
// its progress, and downloads what `tesselin-cli batch` writes, a Big5 one
// whose first Big5 byte comes megabytes in too; one over the page's limits
// is refused with the limits named; 停止換算 stops one; and whenever a list
// fails or stops, the earlier list's table and both downloads are gone.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test, before, after } = require('node:test');
const web = require('./support');

const session = web.useSiteAndBrowser(before, after);

const batchArgs = ['batch', '--group', '範例群', '--last', '114', '--this', '115', '--data-dir'];

// A file of `name` in a scratch folder holding `lines` (a generator of
// texts), joined by CRLF, then `tail` (bytes); its path.
function listFile(name, lines, tail = Buffer.alloc(0)) {
  const file = path.join(web.scratchFolder(), name);
  const out = fs.openSync(file, 'w');
  let block = [];
  let size = 0;
  for (const line of lines) {
    block.push(line);
    size += line.length;
    if (size > 1e6) {
      fs.writeSync(out, `${block.join('\r\n')}\r\n`);
      block = [];
      size = 0;
    }
  }
  if (block.length > 0) {
    fs.writeSync(out, `${block.join('\r\n')}\r\n`);
  }
  fs.writeSync(out, tail);
  fs.closeSync(out);
  return file;
}

// The header (unless `header` is false), then `count` candidates of
// generated scores, every 97th with a score that is no number (a row with a
// 備註).
function* candidates(count, header = true) {
  if (header) {
    yield '座號,國文,英文,數學,專一,專二';
  }
  for (let k = 0; k < count; k += 1) {
    yield k % 97 === 0 ? `${k},缺考,1,2,3,4`
      : `${k},${[0, 1, 2, 3, 4].map((j) => ((k * 13 + j * 7) % 401) / 4).join(',')}`;
  }
}

// A page with the samples imported, which records whether the class list's
// progress was ever shown and gives the test the page's core and its class
// list module (unless `watched` is false: a script before the page's own,
// which not every engine's driver can run).
async function importedPage(viewport = { width: 1280, height: 800 }, watched = true) {
  const page = await session.browser.newPage();
  page.pageErrors = [];
  page.on('pageerror', (error) => page.pageErrors.push(error.message));
  if (watched) {
    await page.evaluateOnNewDocument(() => {
      document.addEventListener('tesselin-ready', (event) => {
        window.testCore = event.detail;
      });
      document.addEventListener('tesselin-class-lists', (event) => {
        window.testClassLists = event.detail;
      });
      document.addEventListener('DOMContentLoaded', () => {
        const progress = document.getElementById('class-progress');
        new MutationObserver(() => {
          if (!progress.hidden) {
            window.progressSeen = true;
          }
        }).observe(progress, { attributes: true });
      });
    });
  }
  await page.setViewport(viewport);
  await page.goto(session.url);
  await page.waitForSelector('html[data-ready="true"]');
  await web.fill(page, '學群', '範例群');
  await web.fill(page, '去年：', '114');
  await web.fill(page, '今年：', '115');
  await web.press(page, '匯入資料');
  assert.equal(await web.textOf(page, '匯入狀態'), '匯入成功');
  return page;
}

const summaryOf = (page) => page.$eval('#class-summary', (summary) => summary.textContent);

// Gives the page `file` through 班級名單 and waits until the list has ended
// (converted, refused or stopped): the progress is hidden again and the
// summary says something.
async function giveAndWait(page, file) {
  await page.evaluate(() => {
    window.progressSeen = false;
    document.getElementById('class-summary').textContent = '';
  });
  await (await page.$('#class-file')).uploadFile(file);
  await page.waitForFunction(() => document.getElementById('class-progress').hidden &&
    document.getElementById('class-summary').textContent !== '', { timeout: 120000 });
}

// What the page shows of the class list: rows in the table, and whether
// each download is on.
function shownState(page) {
  return page.evaluate(() => ({
    rows: document.querySelectorAll('#class-results tbody tr').length,
    csv: !document.getElementById('download-class').disabled,
    workbook: !document.getElementById('download-workbook').disabled,
  }));
}

// The memory the page has taken: its JS heap, and the WebAssembly memory
// (which only grows) of its core and of its class list module, in MB.
async function memory(page) {
  const metrics = await page.metrics();
  return {
    heap: metrics.JSHeapUsedSize / 1e6,
    core: (await page.evaluate(() => window.testCore.memoryBytes())) / 1e6,
    classLists: (await page.evaluate(() => window.testClassLists.ClassLists.memoryBytes())) / 1e6,
  };
}

// Presses 下載 CSV and checks that the file saved is what batch writes of
// `file`; `what` begins the message.
async function downloadIsBatchs(page, file, what = '') {
  const downloads = await web.downloadsFolder(page);
  await web.press(page, '下載 CSV');
  const downloaded = await web.waitForFile(downloads);
  const expected = path.join(web.scratchFolder(), 'batch.csv');
  const run = await web.cli([...batchArgs, web.samplesDir(), '-o', expected, file]);
  assert.ok(fs.existsSync(expected), run.stderr);
  assert.ok(fs.readFileSync(downloaded).equals(fs.readFileSync(expected)), `${what}the download is what batch writes`);
}

const lists = [
  {
    name: '九萬九千列.csv',
    file: () => listFile('九萬九千列.csv', candidates(99000)),
    summary: '已換算 97979 列；有 1021 列無法換算，原因見「備註」欄',
  },
  {
    // Some megabytes of ASCII first (no header, whose UTF-8 would not go
    // with Big5 rows): the page feeds it again as Big5.
    name: '晚到的大五碼.csv',
    file: () => listFile('晚到的大五碼.csv', candidates(60000, false),
      Buffer.from([0xa4, 0xa4, 0xa4, 0xe5, 0x2c, 0x35, 0x30, 0x2c, 0x36, 0x30, 0x2c, 0x37, 0x30, 0x2c, 0x38,
        0x30, 0x2c, 0x39, 0x30, 0x0d, 0x0a])),
    summary: '已換算 59382 列；有 619 列無法換算，原因見「備註」欄',
  },
];

test('a long list converts a slice at a time, shows its progress, and downloads what batch writes',
  { skip: web.lacks('cpuThrottling', 'metrics', 'newDocumentScripts') }, async () => {
  const page = await importedPage();
  const cdp = await page.createCDPSession();
  // A slower phone, so that the progress has time to show.
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  for (const list of lists) {
    const file = list.file();
    await giveAndWait(page, file);
    assert.equal(await summaryOf(page), list.summary, list.name);
    assert.equal(await page.evaluate(() => window.progressSeen), true, `${list.name}: the progress was shown`);
    assert.deepEqual(await shownState(page), { rows: 100, csv: true, workbook: true }, list.name);
    await downloadIsBatchs(page, file, `${list.name}: `);
    // Loosely: far less than the tens of bytes per byte of the list that
    // reading it whole took.
    const used = await memory(page);
    assert.ok(used.core < 160 && used.classLists < 160 && used.heap < 120, `${list.name}: ${JSON.stringify(used)} MB`);
  }
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

const refused = [
  {
    // Refused before a byte of it is read.
    name: '兩億位元組.csv',
    file: () => {
      const block = [...candidates(20000)].slice(1).join('\r\n');
      return listFile('兩億位元組.csv', (function* rows() {
        yield '座號,國文,英文,數學,專一,專二';
        for (let written = 0; written < 200e6; written += block.length) {
          yield block;
        }
      })());
    },
  },
  {
    // Short rows: within 20 MB, over 100,000 rows.
    name: '十五萬列.csv',
    file: () => listFile('十五萬列.csv', (function* rows() {
      for (let k = 0; k < 150000; k += 1) {
        yield `${k % 10},1,2,3,4,5`;
      }
    })()),
  },
];

test('a list over the page\'s limits is refused with the limits named, and nothing of the list before stays',
  async (t) => {
  // The memory it takes, where the engine's driver tells it.
  const measured = !web.lacks('metrics');
  if (!measured) {
    t.diagnostic(`its memory is not measured: ${web.lacks('metrics')}`);
  }
  const page = await importedPage(undefined, measured);
  for (const list of refused) {
    const file = list.file();
    await giveAndWait(page, web.classListFile());
    assert.deepEqual(await shownState(page), { rows: 3, csv: true, workbook: true });
    await giveAndWait(page, file);
    assert.equal(await summaryOf(page),
      `${list.name} 太大：這個頁面只換算 20 MB、100,000 列以內的班級名單；更大的名單請用 tesselin-cli batch 換算`);
    assert.deepEqual(await shownState(page), { rows: 0, csv: false, workbook: false }, list.name);
    if (measured) {
      const used = await memory(page);
      assert.ok(used.core < 64 && used.classLists < 64 && used.heap < 64, `${list.name}: ${JSON.stringify(used)} MB`);
    }
  }
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('停止換算 stops a list; the next one converts', async () => {
  const page = await importedPage({ width: 360, height: 740 }, false);
  await giveAndWait(page, web.classListFile());
  // A disk that stalls after the file's first slice: the rest arrives only
  // once 停止換算 has been pressed, however long the driver takes to find
  // it (a list that had ended meanwhile would leave nothing to stop).
  await page.evaluate(() => {
    const read = Blob.prototype.arrayBuffer;
    let reads = 0;
    window.stalled = new Promise((resolve) => {
      window.goOn = resolve;
    });
    Blob.prototype.arrayBuffer = function slowly() {
      reads += 1;
      return (reads === 1 ? Promise.resolve() : window.stalled).then(() => read.call(this));
    };
  });
  const file = listFile('全校.csv', candidates(99000));
  await (await page.$('#class-file')).uploadFile(file);
  await page.waitForSelector('#class-progress:not([hidden])');
  assert.deepEqual(await shownState(page), { rows: 0, csv: false, workbook: false }, 'while it converts');
  await web.press(page, '停止換算');
  await page.evaluate(() => window.goOn());
  await page.waitForSelector('#class-progress[hidden]');
  assert.equal(await summaryOf(page), '已停止換算 全校.csv');
  assert.deepEqual(await shownState(page), { rows: 0, csv: false, workbook: false });
  await giveAndWait(page, web.classListFile());
  assert.equal(await summaryOf(page), '已換算 2 列；有 1 列無法換算，原因見「備註」欄');
  assert.deepEqual(await shownState(page), { rows: 3, csv: true, workbook: true });
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('the single file, opened from file://, converts a long list a slice at a time too', async () => {
  const folder = web.scratchFolder();
  const single = path.join(folder, path.basename(web.singleFile()));
  fs.copyFileSync(web.singleFile(), single);
  const page = await session.browser.newPage();
  page.pageErrors = [];
  page.on('pageerror', (error) => page.pageErrors.push(error.message));
  await page.setViewport({ width: 360, height: 740 });
  await page.goto(require('node:url').pathToFileURL(single).href);
  await page.waitForSelector('html[data-ready="true"]');
  await web.press(page, '匯入資料');
  assert.equal(await web.textOf(page, '匯入狀態'), '匯入成功');
  const file = listFile('六萬列.csv', candidates(60000));
  assert.ok(fs.statSync(file).size > 2 * 512 * 1024, 'more than two slices');
  await (await page.$('#class-file')).uploadFile(file);
  await page.waitForFunction(() => document.getElementById('class-summary').textContent.startsWith('已換算'),
    { timeout: 120000 });
  // A page of the rows, not all 60,000.
  assert.deepEqual(await shownState(page), { rows: 100, csv: true, workbook: true });
  await downloadIsBatchs(page, file);
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});
