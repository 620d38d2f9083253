// axe-core finds no violation on the page, at a phone's width and at a
// desktop's, before anything is done, with every result and the picture
// shown, with the message box open, with the whole table open and with a
// class list shown; and in the browser's accessibility tree the live
// regions are there while still empty, the controls stand in the order Tab
// reaches them, and each result cell is read as its row, column and number.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const { test, before, after } = require('node:test');
const web = require('./support');

let served;
let browser;
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

before(async () => {
  served = await web.serveSite();
  browser = await web.launchBrowser();
});

after(async () => {
  await browser.close();
  await served.stop();
});

async function violations(page) {
  if (!(await page.evaluate(() => typeof window.axe !== 'undefined'))) {
    await page.evaluate(axeSource);
  }
  const results = await page.evaluate(() => window.axe.run(document));
  return results.violations.map((violation) => ({
    id: violation.id,
    nodes: violation.nodes.map((node) => node.target.join(' ')),
  }));
}

async function convertSample(page) {
  await web.press(page, '匯入資料');
  const scores = ['72', '65', '58', '81', '77'];
  for (let k = 0; k < 5; k += 1) {
    await web.fill(page, web.subjects[k], scores[k]);
  }
  await web.press(page, '開始換算', 0);
  await web.press(page, '開始換算', 1);
}

for (const [width, height] of [[412, 915], [360, 740], [1280, 800]]) {
  test(`no violation at ${width} px`, async () => {
    const page = await web.openPage(browser.browser, served.url, { width, height });
    assert.deepEqual(await violations(page), [], 'at the start');
    await convertSample(page);
    assert.deepEqual(await violations(page), [], 'with the results');
    await web.openTable(page);
    assert.deepEqual(await violations(page), [], 'with the table open');
    await web.giveClassList(page, web.classListFile());
    assert.deepEqual(await violations(page), [], 'with the class list shown');
    await web.giveClassList(page, web.longClassListFile(250));
    await web.press(page, '下一頁');
    assert.deepEqual(await violations(page), [], 'with a long class list and its pages');
    await page.$eval('.licences', (details) => {
      details.open = true;
    });
    await page.waitForSelector('.licences pre');
    assert.deepEqual(await violations(page), [], 'with the licences open');
    await web.fill(page, '國文', '101');
    await web.press(page, '開始換算', 0);
    await page.waitForSelector('dialog[open]');
    assert.deepEqual(await violations(page), [], 'with the message box');
    await page.close();
  });
}

test('the page never scrolls sideways from 360 px, and every tap target is at least 44 px', async () => {
  for (const [width, height] of [[360, 740], [412, 915], [915, 412], [1280, 800]]) {
    const page = await web.openPage(browser.browser, served.url, { width, height });
    await convertSample(page);
    await web.openTable(page);
    await web.giveClassList(page, web.longClassListFile(250));
    await page.$eval('.licences', (details) => {
      details.open = true;
    });
    await page.waitForSelector('.licences pre');
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    assert.equal(overflow, 0, `sideways at ${width} px`);
    const small = await page.evaluate(() =>
      [...document.querySelectorAll('button, input, summary, label.check')]
        .filter((element) => element.checkVisibility() && element.type !== 'checkbox')
        .map((element) => ({ id: element.id || element.textContent.trim(), box: element.getBoundingClientRect() }))
        .filter(({ box }) => box.height < 44 || box.width < 44)
        .map(({ id, box }) => `${id} ${Math.round(box.width)}x${Math.round(box.height)}`),
    );
    assert.deepEqual(small, [], `at ${width} px`);
    await page.close();
  }
});

// The browser's accessibility tree, as a screen reader reads it.
async function accessibilityTree(page) {
  const cdp = await page.createCDPSession();
  const { nodes } = await cdp.send('Accessibility.getFullAXTree', {});
  await cdp.detach();
  return { nodes };
}

// What tells an element apart: its id, else its tag and accessible name.
const elementKey = `(element) => element.id || (element.tagName.toLowerCase() + ' ' +
  (element.getAttribute('aria-label') || element.textContent.trim()))`;

// The key (elementKey) of the element of each node of the tree.
async function elementIds(page, nodes) {
  const cdp = await page.createCDPSession();
  const ids = new Map();
  for (const node of nodes) {
    if (!node.backendDOMNodeId) {
      continue;
    }
    const { object } = await cdp.send('DOM.resolveNode', { backendNodeId: node.backendDOMNodeId }).catch(() => ({}));
    if (!object || !object.objectId) {
      continue;
    }
    const { result } = await cdp.send('Runtime.callFunctionOn', {
      objectId: object.objectId,
      functionDeclaration: `function () { return (${elementKey})(this); }`,
      returnByValue: true,
    });
    if (result.value) {
      ids.set(node.nodeId, result.value);
    }
  }
  await cdp.detach();
  return ids;
}

test('the live regions are in the accessibility tree while still empty', { skip: web.lacks('accessibilityTree') }, async () => {
  const page = await web.openPage(browser.browser, served.url, { width: 412, height: 915 });
  const { nodes } = await accessibilityTree(page);
  const ids = await elementIds(page, nodes);
  const live = new Map();
  for (const node of nodes) {
    const id = ids.get(node.nodeId);
    if (['import-reason', 'class-summary'].includes(id)) {
      live.set(id, !node.ignored && (node.properties || []).some((p) => p.name === 'live' && p.value.value === 'polite'));
    }
  }
  assert.deepEqual(Object.fromEntries(live), { 'import-reason': true, 'class-summary': true });
  await page.close();
});

test('the controls stand in the accessibility tree in the order Tab reaches them', { skip: web.lacks('accessibilityTree') }, async () => {
  for (const [width, height] of [[360, 740], [1280, 800]]) {
    const page = await web.openPage(browser.browser, served.url, { width, height });
    await convertSample(page);
    const { nodes } = await accessibilityTree(page);
    const ids = await elementIds(page, nodes);
    // The tree's order: a node's children follow it, depth first.
    const byId = new Map(nodes.map((node) => [node.nodeId, node]));
    const order = [];
    const walk = (node) => {
      if (ids.has(node.nodeId) && !node.ignored) {
        order.push(ids.get(node.nodeId));
      }
      for (const child of node.childIds || []) {
        if (byId.has(child)) {
          walk(byId.get(child));
        }
      }
    };
    walk(nodes[0]);
    await page.evaluate(`window.tesselinKey = ${elementKey}`);
    const tabbable = await page.$$eval('input:not([type="hidden"]), button, summary, [tabindex="0"]', (elements) =>
      elements.filter((element) => !element.disabled && element.checkVisibility() && !element.closest('dialog'))
        .map((element) => window.tesselinKey(element)));
    const inTree = order.filter((id) => tabbable.includes(id));
    // From the top of the page, as a person starts.
    await page.click('h1');
    const reached = [];
    for (let k = 0; k < inTree.length; k += 1) {
      await page.keyboard.press('Tab');
      reached.push(await page.evaluate(() => window.tesselinKey(document.activeElement)));
    }
    assert.deepEqual(reached, inTree, `at ${width} px`);
    await page.close();
  }
});

test('each result cell is read as its row, its column and its number', { skip: web.lacks('accessibilityTree') }, async () => {
  const page = await web.openPage(browser.browser, served.url, { width: 412, height: 915 });
  await convertSample(page);
  const read = [];
  for (const frame of ['bound-frame', 'point-frame']) {
    const cells = await page.$$(`#${frame} tbody td`);
    for (const cell of cells) {
      const text = await cell.evaluate((element) => element.textContent);
      const node = await page.accessibility.snapshot({ root: cell, interestingOnly: false });
      const rowHeader = await page.accessibility.snapshot({ root: await cell.evaluateHandle((element) => element.parentElement.cells[0]), interestingOnly: false });
      const columnHeader = await page.accessibility.snapshot({
        root: await cell.evaluateHandle((element) => element.closest('table').tHead.rows[0].cells[[...element.parentElement.cells].indexOf(element)]),
        interestingOnly: false,
      });
      read.push({ cell: [node.role, node.name], row: [rowHeader.role, rowHeader.name], column: [columnHeader.role, columnHeader.name], text });
    }
  }
  assert.equal(read.length, 2 * 7 + 2 * 6);
  for (const entry of read) {
    assert.match(entry.text, /^\d+$/);
    assert.deepEqual(entry.cell, ['cell', entry.text], JSON.stringify(entry));
    assert.equal(entry.row[0], 'rowheader', JSON.stringify(entry));
    assert.match(entry.row[1], /^(下限|上限)$/);
    assert.equal(entry.column[0], 'columnheader', JSON.stringify(entry));
    assert.match(entry.column[1], /^(國文|英文|數學|專一|專二|總分|加權|總級分)$/);
  }
  await page.close();
});

test('no violation on a small phone at 200 % text, where the result tables scroll', { skip: web.lacks('textSize') },
  async () => {
  const page = await web.openPage(browser.browser, served.url, { width: 360, height: 740 });
  await convertSample(page);
  await web.setTextSize(page, 200);
  assert.deepEqual(await violations(page), []);
  // Tab reaches each table that scrolls, named as a table that scrolls.
  const regions = await page.$$eval('.grid-box[tabindex="0"]', (boxes) => boxes.map((box) => box.getAttribute('aria-label')));
  assert.deepEqual(regions, ['成績換算結果表，可以左右捲動', '級分換算結果表，可以左右捲動']);
  await page.close();
});
