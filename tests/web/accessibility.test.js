// axe-core finds no violation on the page, at a phone's width and at a
// desktop's, before anything is done, with every result and the picture
// shown, with the message box open, with the whole table open and with a
// class list shown.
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
    await page.$eval('#table-details', (details) => {
      details.open = true;
    });
    assert.deepEqual(await violations(page), [], 'with the table open');
    await web.giveClassList(page, web.classListFile());
    assert.deepEqual(await violations(page), [], 'with the class list shown');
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
    await page.$eval('#table-details', (details) => {
      details.open = true;
    });
    await web.giveClassList(page, web.classListFile());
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
