// The page at the usual text size and at the sizes phones are set to (125,
// 150 and 200 %) on screens 320 and 360 px wide, with every result, the
// picture, the whole table and a class list shown: nothing scrolls sideways
// (a table may scroll in its own box, its first column kept in view), no
// number and no table caption is broken across lines, and no box, cell or
// button cuts its text.
'use strict';

const assert = require('node:assert/strict');
const { test, before, after } = require('node:test');
const web = require('./support');

const session = web.useSiteAndBrowser(before, after);

async function everythingShown(page) {
  await web.press(page, '匯入資料');
  const scores = ['58.5', '100', '7', '81.25', '77'];
  for (let k = 0; k < 5; k += 1) {
    await web.fill(page, web.subjects[k], scores[k]);
  }
  await web.press(page, '開始換算', 0);
  await web.press(page, '開始換算', 1);
  await web.openTable(page);
  await web.giveClassList(page, web.classListFile());
  await page.$eval('.licences', (details) => {
    details.open = true;
  });
  await page.waitForSelector('.licences pre');
}

// What does not fit, as texts naming the element and how.
function faults() {
  const name = (element) => {
    const id = element.id ? `#${element.id}` : '';
    const text = ('value' in element && element.tagName === 'INPUT' ? element.value : element.textContent).trim();
    return `${element.tagName.toLowerCase()}${id} "${text.slice(0, 24)}"`;
  };
  const found = [];
  const root = document.documentElement;
  if (root.scrollWidth > root.clientWidth) {
    found.push(`the page is ${root.scrollWidth} px wide`);
  }
  const shown = (element) => element.checkVisibility() && !element.closest('.licences pre, dialog:not([open])');
  // A number is one line box: its digits, points and signs never split.
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (!node.parentElement || !shown(node.parentElement) || node.parentElement.closest('script, style, svg')) {
      continue;
    }
    // A sign belongs to the number unless it follows a letter (LGPL-2.1).
    for (const match of node.data.matchAll(/(?:(?<![\p{L}\p{N}])[-+])?\d+(?:[.,]\d+)*/gu)) {
      const range = document.createRange();
      range.setStart(node, match.index);
      range.setEnd(node, match.index + match[0].length);
      const lines = new Set([...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.top)));
      if (lines.size > 1) {
        found.push(`${name(node.parentElement)}: "${match[0]}" on ${lines.size} lines`);
      }
    }
  }
  // A table's caption (總級分) is one line.
  for (const caption of document.querySelectorAll('th')) {
    if (!shown(caption) || caption.textContent.trim() === '') {
      continue;
    }
    const range = document.createRange();
    range.selectNodeContents(caption);
    const lines = new Set([...range.getClientRects()].filter((r) => r.width > 0).map((r) => Math.round(r.top)));
    if (lines.size > 1) {
      found.push(`${name(caption)} is broken over ${lines.size} lines`);
    }
  }
  // Text boxes show their whole text; cells, headers, buttons and labels
  // hold theirs. An inline one wraps its text rather than cutting it (and
  // has no width of its own to measure: Firefox gives its text's width as
  // its scrollWidth against a clientWidth of 0).
  for (const element of document.querySelectorAll('input[type="text"], td, th, button, summary, label, output, h1, h2')) {
    if (!shown(element) || getComputedStyle(element).display === 'inline') {
      continue;
    }
    if (element.scrollWidth > element.clientWidth + 1) {
      found.push(`${name(element)} cuts its text (${element.scrollWidth} in ${element.clientWidth} px)`);
    }
  }
  // Nothing sticks out of its frame, unless it scrolls in a box of its own
  // whose first column stays in view.
  for (const frame of document.querySelectorAll('.frame, .foot, .banner')) {
    const edge = frame.getBoundingClientRect().right;
    for (const element of frame.querySelectorAll('*')) {
      if (!shown(element) || element.closest('.grid-box, .table-box')) {
        continue;
      }
      if (element.getBoundingClientRect().right > edge + 0.5) {
        found.push(`${name(element)} sticks out of ${frame.id || frame.className}`);
      }
    }
  }
  for (const box of document.querySelectorAll('.grid-box, .table-box')) {
    if (!shown(box) || box.scrollWidth <= box.clientWidth) {
      continue;
    }
    // A keyboard scrolls it: it takes the focus, or a control inside does.
    if (box.tabIndex < 0 && !box.querySelector('input, button, a[href]')) {
      found.push(`${name(box.closest('section'))} scrolls its table but Tab cannot reach it`);
    }
    for (const row of box.querySelectorAll('tr')) {
      const first = row.cells[0];
      if (!first || !shown(first)) {
        continue;
      }
      if (getComputedStyle(first).position !== 'sticky') {
        found.push(`${name(first)} scrolls away with its table`);
        break;
      }
    }
  }
  return found;
}

const sizes = [100, 125, 150, 200];
const widths = [320, 360];
for (const width of widths) {
  // The usual size in every engine, the larger ones where the engine's
  // driver can set them.
  test(`at ${width} px every text size fits`, async (t) => {
    const page = await web.openPage(session.browser, session.url, { width, height: 740 });
    await everythingShown(page);
    for (const size of sizes) {
      const larger = size !== 100;
      await t.test(`${size} %`, { skip: larger && web.lacks('textSize') }, async () => {
        if (larger) {
          await web.setTextSize(page, size);
        }
        assert.deepEqual(await page.evaluate(faults), []);
      });
    }
    await page.close();
  });
}
