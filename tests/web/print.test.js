// Printing: on an A4 page's width the result, the whole table and a class
// list fit without being cut at the right, the table repeats
// 試算結果，僅供參考 at the foot of every page and the page ends with it, the
// rows with a 備註 stay marked without background colours, and what only
// works on screen (buttons, file pickers, the class list before a list is
// given) is left out.
'use strict';

const assert = require('node:assert/strict');
const { test, before, after } = require('node:test');
const web = require('./support');

const session = web.useSiteAndBrowser(before, after);
const notice = '試算結果，僅供參考';

// An A4 page less 10 mm margins at each side, at 96 px to the inch.
const printWidth = Math.floor((190 / 25.4) * 96);

async function printed(page) {
  return page.evaluate(() => {
    const shown = (selector) => [...document.querySelectorAll(selector)].some((element) => element.checkVisibility());
    const trial = document.getElementById('trial-notice');
    const noted = document.querySelector('#class-results tr.noted td');
    return {
      sideways: document.documentElement.scrollWidth - document.documentElement.clientWidth,
      notice: trial.checkVisibility() ? trial.textContent : null,
      last: [...document.body.querySelectorAll('main .frame, .foot')].filter((element) => element.checkVisibility())
        .sort((a, b) => a.getBoundingClientRect().bottom - b.getBoundingClientRect().bottom).pop().className,
      tableFoot: [...document.querySelectorAll('#equivalence tfoot td')]
        .filter((cell) => cell.checkVisibility()).map((cell) => cell.textContent),
      buttons: shown('main button') || shown('input[type="file"]'),
      classList: document.getElementById('class-frame').checkVisibility(),
      notedMark: noted ? getComputedStyle(noted).borderLeftStyle : null,
    };
  });
}

test('the print of the result, the table and the class list', async (t) => {
  const page = await web.openPage(session.browser, session.url, { width: 412, height: 915 });
  await web.press(page, '匯入資料');
  for (const [k, score] of ['72', '65', '58', '81', '77'].entries()) {
    await web.fill(page, web.subjects[k], score);
  }
  await web.press(page, '開始換算', 0);
  await web.press(page, '開始換算', 1);
  await page.emulateMediaType('print');
  await page.setViewport({ width: printWidth, height: 1000 });
  let seen = await printed(page);
  assert.equal(seen.sideways, 0, 'the result fits the width');
  assert.equal(seen.notice, notice);
  assert.equal(seen.last, 'foot', 'the notice comes last');
  assert.equal(seen.buttons, false, 'no button or file picker is printed');
  assert.equal(seen.classList, false, 'no class list before a list is given');

  await web.openTable(page);
  seen = await printed(page);
  assert.equal(seen.sideways, 0, 'the table fits the width');
  assert.deepEqual(seen.tableFoot, [notice], 'the table repeats the notice at the foot of its pages');

  await page.emulateMediaType('screen');
  await web.giveClassList(page, web.classListFile());
  await page.emulateMediaType('print');
  seen = await printed(page);
  assert.equal(seen.sideways, 0, 'the class list fits the width');
  assert.equal(seen.classList, true);
  assert.equal(seen.notedMark, 'solid', 'the row with a 備註 is marked by a border');
  assert.equal(seen.buttons, false);
  assert.equal(seen.last, 'foot');
  await t.test('it prints to a PDF', { skip: web.lacks('pdf') }, async () => {
    const pdf = await page.pdf({ format: 'A4', margin: { left: '10mm', right: '10mm', top: '10mm', bottom: '10mm' } });
    assert.ok(pdf.length > 0);
  });
  await page.close();
});
