// Screenshots of the page after a conversion of the samples, at a phone's
// size (412 x 915) and a desktop's (1280 x 800), for docs/, and of a site
// that carries data files (TESSELIN_CARRIED_SITE) as it opens on a phone;
// with --full, whole-page pictures too (a 360 px phone's result and refusal
// box, and where the engine can set it, a 360 px phone at 200 % text), for
// looking over every part, and what of the page's headers is broken over
// lines at 360 px. In the engine of TESSELIN_ENGINE (support.js). Run by
// scripts/web-screenshot: node screenshots.js OUT_DIR [--full].
'use strict';

const path = require('node:path');
const web = require('./support');

async function converted(browser, url, viewport) {
  const page = await web.openPage(browser, url, viewport);
  await web.press(page, '匯入資料');
  const scores = ['72', '65', '58', '81', '77'];
  for (let k = 0; k < 5; k += 1) {
    await web.fill(page, web.subjects[k], scores[k]);
  }
  await web.press(page, '開始換算', 0);
  await web.press(page, '開始換算', 1);
  await page.evaluate(() => document.activeElement.blur());
  return page;
}

(async () => {
  const out = process.argv[2];
  const full = process.argv.includes('--full');
  const served = await web.serveSite();
  const browser = await web.launchBrowser();
  try {
    const phone = await converted(browser.browser, served.url, { width: 412, height: 915 });
    // The phone's picture starts at the scores: what a candidate sees after
    // 開始換算.
    await phone.$eval('#score-frame', (frame) => frame.scrollIntoView());
    await phone.screenshot({ path: path.join(out, 'web-phone.png') });
    if (full) {
      await phone.screenshot({ path: path.join(out, 'web-phone-full.png'), fullPage: true });
      await web.openTable(phone);
      await phone.screenshot({ path: path.join(out, 'web-phone-table.png'), fullPage: true });
      await phone.setViewport({ width: 915, height: 412 });
      await phone.screenshot({ path: path.join(out, 'web-landscape-full.png'), fullPage: true });
      await phone.emulateMediaType('print');
      await phone.setViewport({ width: 794, height: 1123 });
      await phone.screenshot({ path: path.join(out, 'web-print.png'), fullPage: true });
      if (web.lacks('pdf')) {
        console.log(`screenshots: no web-print.pdf (${web.lacks('pdf')})`);
      } else {
        await phone.pdf({ path: path.join(out, 'web-print.pdf'), format: 'A4', printBackground: true });
      }
    }
    if (full) {
      // A small phone: the results after 開始換算, whether any header of
      // their tables is broken over lines, and the box that refuses a score
      // over 100.
      const small = await converted(browser.browser, served.url, { width: 360, height: 740 });
      await small.$eval('#score-frame', (frame) => frame.scrollIntoView());
      await small.screenshot({ path: path.join(out, 'web-phone-360.png') });
      await small.$eval('#point-frame', (frame) => frame.scrollIntoView());
      await small.screenshot({ path: path.join(out, 'web-phone-360-points.png') });
      await small.screenshot({ path: path.join(out, 'web-phone-360-full.png'), fullPage: true });
      const broken = await small.$$eval('th', (headers) => headers.filter((header) => {
        const range = document.createRange();
        range.selectNodeContents(header);
        return new Set([...range.getClientRects()].filter((rect) => rect.width > 0).map((rect) => Math.round(rect.top))).size > 1;
      }).map((header) => header.textContent));
      console.log(`screenshots: at 360 px ${broken.length > 0 ? `headers broken over lines: ${broken.join(' ')}` : 'no header is broken over lines'}`);
      await web.fill(small, '國文', '101');
      await web.press(small, '開始換算', 0);
      await small.waitForSelector('dialog[open]');
      await small.screenshot({ path: path.join(out, 'web-phone-360-refusal.png') });
    }
    if (full && web.lacks('textSize')) {
      console.log(`screenshots: no 200 % pictures (${web.lacks('textSize')})`);
    } else if (full) {
      // A small phone set to 200 % text: the whole page, and the results
      // as a candidate sees them after 開始換算.
      const large = await converted(browser.browser, served.url, { width: 360, height: 740 });
      await web.setTextSize(large, 200);
      await large.$eval('#bound-frame', (frame) => frame.scrollIntoView());
      await large.screenshot({ path: path.join(out, 'web-phone-200.png') });
      // A whole-page picture lays the page out again: the text size with it.
      await web.setTextSize(large, 200);
      await large.screenshot({ path: path.join(out, 'web-phone-200-full.png'), fullPage: true });
    }
    const desktop = await converted(browser.browser, served.url, { width: 1280, height: 800 });
    await desktop.evaluate(() => window.scrollTo(0, 0));
    await desktop.screenshot({ path: path.join(out, 'web-desktop.png') });
    if (full) {
      await desktop.screenshot({ path: path.join(out, 'web-desktop-full.png'), fullPage: true });
      await desktop.$eval('#message', (dialog) => dialog.remove());
      await web.fill(desktop, '國文', '101');
      await web.press(desktop, '開始換算', 0);
    }
    if (process.env.TESSELIN_CARRIED_SITE) {
      const carried = await web.serveSite(process.env.TESSELIN_CARRIED_SITE);
      try {
        const page = await web.openPage(browser.browser, carried.url, { width: 412, height: 915 });
        await page.screenshot({ path: path.join(out, 'web-carried-phone.png') });
        if (full) {
          await page.screenshot({ path: path.join(out, 'web-carried-phone-full.png'), fullPage: true });
        }
      } finally {
        await carried.stop();
      }
    }
  } finally {
    await browser.close();
    await served.stop();
  }
})();
