// What a first visit is told, and how the page shows what it is given: the
// samples said to be invented and where real data files come from; a
// success in the page's ink and a failure in red; a name with a direction
// mark (U+202E) kept to itself, so that the page's text around it still
// reads from left to right; the picture's labels at 12 px or more; and, in
// the single file only, what keeping files there means.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { test, before, after } = require('node:test');
const web = require('./support');

const session = web.useSiteAndBrowser(before, after);

test('a first visit asks for the core\'s WebAssembly once', async () => {
  // A context of its own: nothing cached, no service worker.
  const context = await session.browser.createBrowserContext();
  const page = await web.openPage(context, session.url);
  const asked = await page.evaluate(() => performance.getEntriesByType('resource')
    .map((entry) => new URL(entry.name).pathname.split('/').pop()).filter((name) => name.endsWith('.wasm')));
  assert.deepEqual(asked, ['tesselin.wasm']);
  assert.deepEqual(page.pageErrors, []);
  await context.close();
});

test('the samples are said to be invented, and where real data files come from', async () => {
  const page = await web.openPage(session.browser, session.url);
  const year = await page.$eval('#year-frame', (frame) => frame.textContent);
  assert.match(year, /範例群是虛構的/);
  const data = await page.$eval('#data-frame', (frame) => frame.textContent);
  assert.match(data, /虛構/);
  assert.match(data, /測驗中心公布/);
  assert.match(data, /tesselin-cli make/);
  await page.close();
});

test('a success shows in the page\'s ink, a failure in red', async () => {
  const page = await web.openPage(session.browser, session.url);
  const colour = (selector) => page.$eval(selector, (element) => getComputedStyle(element).color);
  const ink = await page.$eval('body', (element) => getComputedStyle(element).color);
  await web.press(page, '匯入資料');
  await web.giveClassList(page, web.classListFile());
  assert.match(await page.$eval('#class-summary', (element) => element.textContent), /^已換算/);
  assert.equal(await colour('#class-summary'), ink, 'a converted list');
  const empty = path.join(web.scratchFolder(), '空的名單.csv');
  fs.writeFileSync(empty, '座號,國文,英文,數學,專一,專二\r\n');
  await (await page.$('#class-file')).uploadFile(empty);
  await page.waitForFunction(() => document.getElementById('class-summary').textContent.includes('空的名單'));
  assert.equal(await colour('#class-summary'), 'rgb(208, 0, 0)', 'a list without candidates');
  await page.close();
});

// Whether the text of `element` outside its <bdi>s reads from left to
// right: each character left of the next on its line. The names isolated:
// the texts of its <bdi>s. A character's place is its own glyph's box: for
// the first character of a wrapped line WebKit gives the range an empty box
// at the end of the line before too, and the bounding box of both would
// put the character on the line above, at the left.
function layout(element) {
  const order = [];
  const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.parentElement.closest('bdi')) {
      continue;
    }
    for (let k = 0; k < node.data.length; k += 1) {
      if (/\s/.test(node.data[k])) {
        continue;
      }
      const range = document.createRange();
      range.setStart(node, k);
      range.setEnd(node, k + 1);
      const box = [...range.getClientRects()].find((rect) => rect.width > 0);
      if (box) {
        order.push({ top: Math.round(box.top), left: box.left, right: box.right });
      }
    }
  }
  let leftToRight = order.length > 1;
  for (let k = 1; k < order.length; k += 1) {
    if (order[k].top === order[k - 1].top && order[k].left < order[k - 1].left) {
      leftToRight = false;
    }
  }
  return { leftToRight, names: [...element.querySelectorAll('bdi')].map((name) => name.textContent) };
}

test('a name with a direction mark does not turn the page\'s text around it', async () => {
  const mark = '\u202E';
  const group = `${mark}甲群`;
  const upload = web.scratchFolder();
  const sample = path.join(web.samplesDir(), '114學年度原始成績(範例群).txt');
  const files = [];
  for (const year of ['114', '115']) {
    files.push(path.join(upload, `${year}學年度原始成績(${group}).txt`));
    fs.copyFileSync(path.join(web.samplesDir(), `${year}學年度原始成績(範例群).txt`), files[files.length - 1]);
  }
  const badName = path.join(upload, `${mark}名單.txt`);
  fs.copyFileSync(sample, badName);
  const shortFile = path.join(upload, `1學年度原始成績(${group}).txt`);
  fs.copyFileSync(path.join(web.fixturesDir(), 'short_504_fields.txt'), shortFile);
  const page = await web.openPage(session.browser, session.url, { width: 1280, height: 800 });
  await web.addDataFiles(page, [...files, badName, shortFile]);
  const seen = {};
  const see = async (what, selector) => {
    seen[what] = await page.$eval(selector, layout);
  };
  await page.evaluate(() => {
    document.querySelectorAll('#file-list li').forEach((item, k) => {
      item.dataset.at = String(k);
    });
  });
  const at = await page.$$eval('#file-list li', (items, name) => items.findIndex((item) => item.textContent.startsWith(name)), group);
  await see('listing', `#file-list li[data-at="${at}"]`);
  await see('file problem', '#file-problems li');
  // An import that fails on the short file: the reason names it.
  await web.fill(page, '學群', group);
  await web.fill(page, '去年：', '1');
  await web.fill(page, '今年：', '114');
  await web.press(page, '匯入資料');
  await page.waitForSelector('dialog[open]');
  await see('message reason', '#message-reason');
  await web.press(page, '確定');
  await see('import reason', '#import-reason');
  // The group's own import: the table's and the picture's titles.
  await web.fill(page, '去年：', '114');
  await web.fill(page, '今年：', '115');
  await web.press(page, '匯入資料');
  for (let k = 0; k < 5; k += 1) {
    await web.fill(page, web.subjects[k], '70');
  }
  await web.press(page, '開始換算', 0);
  await see('table title', '#table-title');
  await see('picture title', '#picture-title');
  // A class list of that name and no candidate.
  const list = path.join(web.scratchFolder(), `${mark}空.csv`);
  fs.writeFileSync(list, '座號,國文,英文,數學,專一,專二\r\n');
  await (await page.$('#class-file')).uploadFile(list);
  await page.waitForFunction(() => document.getElementById('class-summary').textContent !== '');
  await see('class list', '#class-summary');
  const expected = (name) => ({ leftToRight: true, names: [name] });
  assert.deepEqual(seen, {
    listing: expected(group),
    'file problem': expected(`${mark}名單.txt`),
    'message reason': expected(`1學年度原始成績(${group}).txt`),
    'import reason': expected(`1學年度原始成績(${group}).txt`),
    'table title': expected(group),
    'picture title': expected(group),
    'class list': expected(`${mark}空.csv`),
  });
  // The marks around a name are the page's own: the texts are the core's.
  const texts = await page.$$eval('#file-list li, #file-problems li, #import-reason, #table-title', (elements) =>
    elements.map((element) => element.textContent).filter((text) => /[\u2066-\u2069]/.test(text)));
  assert.deepEqual(texts, []);
  await page.close();
});

test('the picture\'s labels are 12 px or more wherever it is laid out', async () => {
  const small = {};
  for (const [width, height] of [[320, 640], [360, 740], [412, 915], [600, 900], [915, 412], [1024, 768], [1280, 800]]) {
    const page = await web.openPage(session.browser, session.url, { width, height });
    await web.press(page, '匯入資料');
    for (let k = 0; k < 5; k += 1) {
      await web.fill(page, web.subjects[k], '70');
    }
    await web.press(page, '開始換算', 0);
    const sizes = await page.$$eval('#picture svg text', (texts) =>
      texts.map((text) => {
        // The scale of the text's own units on the screen (turned or not).
        const { a, b } = text.getScreenCTM();
        return Math.hypot(a, b) * parseFloat(getComputedStyle(text).fontSize);
      }));
    assert.ok(sizes.length > 20, `${sizes.length} labels at ${width} px`);
    const below = sizes.filter((size) => size < 12);
    if (below.length > 0) {
      small[width] = Math.min(...below).toFixed(1);
    }
    await page.close();
  }
  assert.deepEqual(small, {});
});

test('only the single file says that other local pages can read the files kept', async () => {
  const note = /其他從檔案開啟的網頁也讀得到/;
  const site = await web.openPage(session.browser, session.url);
  assert.doesNotMatch(await site.$eval('#data-frame', (frame) => frame.textContent), note);
  await site.close();
  const folder = web.scratchFolder();
  const file = path.join(folder, path.basename(web.singleFile()));
  fs.copyFileSync(web.singleFile(), file);
  const single = await web.openPage(session.browser, pathToFileURL(file).href);
  // Beside the tick box, right after it.
  const beside = await single.$eval('#keep-files', (box) => box.closest('label').nextElementSibling.textContent);
  assert.match(beside, note);
  await single.close();
});
