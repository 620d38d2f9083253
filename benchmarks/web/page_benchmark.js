// The page's figures, on demand (never in CI), in Debian's headless chromium:
// - load to first conversion: from the start of the navigation to the
//   summary line of the first 開始換算, with the import and the scores done
//   by the page's own buttons as soon as the core is ready; a fresh browser
//   context (empty cache, no service worker) for each run;
// - one conversion: 開始換算 pressed again and again on the loaded page;
// - a class list of 1,000 rows, from the file picked to its first page of
//   rows shown with both downloads ready, a page turned (下一頁), and its
//   workbook (下載 Excel);
// - what the page loads, gzipped (gzip -9), file by file, and the single
//   file gzipped.
// Run by scripts/web-benchmark, or: NODE_PATH=build-web/node/node_modules
// TESSELIN_SITE=build-web/site TESSELIN_SINGLE_FILE=build-web/Tesselin-*.html
// node benchmarks/web/page_benchmark.js [RUNS]
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const web = require('../../tests/web/support');
const { firstConversionScript } = require('./first_conversion');

const firstConversion = firstConversionScript();

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

(async () => {
  const runs = Number(process.argv[2] || 20);
  const served = await web.serveSite();
  const browser = await web.launchBrowser();
  try {
    const times = [];
    const readies = [];
    const loaded = new Set();
    for (let run = 0; run < runs; run += 1) {
      const context = await browser.browser.createBrowserContext();
      const page = await context.newPage();
      page.on('requestfinished', (request) => loaded.add(new URL(request.url()).pathname));
      await page.evaluateOnNewDocument(firstConversion);
      await page.goto(served.url);
      await page.waitForFunction(() => window.firstConversion);
      const result = await page.evaluate(() => window.firstConversion);
      if (!result.summary) {
        throw new Error('the first conversion wrote no summary');
      }
      times.push(result.done);
      readies.push(result.ready);
      await context.close();
    }
    console.log(`load to first conversion, ${runs} fresh loads: median ${median(times).toFixed(1)} ms, ` +
      `best ${Math.min(...times).toFixed(1)} ms, worst ${Math.max(...times).toFixed(1)} ms ` +
      `(the core ready after ${median(readies).toFixed(1)} ms, median)`);

    const page = await web.openPage(browser.browser, served.url);
    const perConversion = await page.evaluate(() => {
      document.getElementById('import').click();
      ['72', '65', '58', '81', '77'].forEach((score, k) => {
        document.getElementById('score-' + k).value = score;
      });
      const button = document.getElementById('convert');
      const count = 1000;
      const start = performance.now();
      for (let i = 0; i < count; i += 1) {
        button.click();
      }
      return (performance.now() - start) / count;
    });
    console.log(`one 開始換算 (conversion, cells, picture drawn): ${perConversion.toFixed(3)} ms`);

    // A class list of 1,000 rows: from the file picked (the change event of
    // 班級名單) to its first page of rows in the table with both downloads
    // ready, and to the next frame drawn with them; then a page turned
    // (下一頁), to the next frame drawn.
    const listRows = ['座號,國文,英文,數學,專一,專二'];
    for (let row = 1; row <= 1000; row += 1) {
      const score = (k) => ((row * 37 + k * 11) % 101) + (row % 4 === 0 ? 0.5 : 0);
      listRows.push(row % 100 === 0 ? `${row},缺考,60,60,60,60`
        : `${row} 學生,${[0, 1, 2, 3, 4].map(score).join(',')}`);
    }
    const listFile = path.join(web.scratchFolder(), '千人名單.csv');
    fs.writeFileSync(listFile, `${listRows.join('\r\n')}\r\n`);
    const picker = await page.$('#class-file');
    const listTimes = { ready: [], drawn: [], turned: [] };
    // Calls `done` with the time since `start` once the next frame is drawn.
    await page.evaluate(() => {
      window.drawnAfter = (start, done) => requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));
    });
    for (let run = 0; run < 10; run += 1) {
      await page.evaluate(() => {
        const drawn = window.drawnAfter;
        window.classListTimes = null;
        const results = document.getElementById('class-results');
        results.replaceChildren();
        const times = {};
        let start = 0;
        document.addEventListener('change', () => {
          start = performance.now();
        }, { capture: true, once: true });
        new MutationObserver((changes, observer) => {
          observer.disconnect();
          times.ready = performance.now() - start;
          const workbook = document.getElementById('download-workbook');
          if (document.getElementById('download-class').disabled || (workbook && workbook.disabled)) {
            times.ready = NaN;
          }
          drawn(start, (at) => {
            times.drawn = at;
            window.classListTimes = times;
          });
        }).observe(results, { childList: true });
      });
      await picker.uploadFile(listFile);
      await page.waitForFunction(() => window.classListTimes && window.classListTimes.drawn !== undefined);
      const times = await page.evaluate(() => window.classListTimes);
      const rows = await page.$$eval('#class-results tbody tr', (lines) => lines.length);
      const status = await page.$eval('#class-paging-status', (element) => element.textContent);
      if (rows !== 100 || Number.isNaN(times.ready) || status !== '第 1–100 列，共 1,000 列') {
        throw new Error(`the class list showed ${rows} rows (${status})`);
      }
      times.turned = await page.evaluate(() => new Promise((resolve) => {
        const drawn = window.drawnAfter;
        const start = performance.now();
        document.getElementById('class-next').click();
        drawn(start, resolve);
      }));
      for (const key of Object.keys(listTimes)) {
        listTimes[key].push(times[key]);
      }
    }
    const figure = (values) => `${median(values).toFixed(1)} ms median (worst ${Math.max(...values).toFixed(1)})`;
    console.log(`a class list of 1,000 rows, 10 runs: its first page of 100 rows in the table with both downloads ` +
      `ready ${figure(listTimes.ready)}, drawn ${figure(listTimes.drawn)}; 下一頁 to the next page drawn ` +
      `${figure(listTimes.turned)}`);

    // 下載 Excel of the same list: pressed the first time (the workbook part
    // loaded, then the workbook made) and again.
    const workbookTimes = [];
    if (await page.$('#download-workbook')) {
      const downloads = await web.downloadsFolder(page);
      for (let run = 0; run < 3; run += 1) {
        workbookTimes.push(await page.evaluate(() => new Promise((resolve) => {
          const button = document.getElementById('download-workbook');
          const start = performance.now();
          new MutationObserver((changes, observer) => {
            if (!button.hasAttribute('aria-busy')) {
              observer.disconnect();
              resolve(performance.now() - start);
            }
          }).observe(button, { attributes: true, attributeFilter: ['aria-busy'] });
          button.click();
        })));
      }
      await web.waitForFile(downloads);
      console.log(`下載 Excel of the 1,000 rows: ${workbookTimes[0].toFixed(1)} ms the first time (the workbook part loaded), ` +
        `then ${workbookTimes.slice(1).map((time) => time.toFixed(1)).join(' and ')} ms`);
    }

    let total = 0;
    const lines = [];
    for (const requested of [...loaded].sort()) {
      const file = path.join(web.siteDir(), decodeURIComponent(requested.replace(/^\/site\//, '')) || 'index.html');
      const name = requested.endsWith('/') ? path.join(web.siteDir(), 'index.html') : file;
      const bytes = fs.readFileSync(name);
      const gzipped = zlib.gzipSync(bytes, { level: 9 }).length;
      total += gzipped;
      lines.push(`  ${path.basename(name)}: ${bytes.length} bytes, ${gzipped} gzipped`);
    }
    console.log(`everything the page loads: ${(total / 1024).toFixed(1)} KiB gzipped`);
    console.log(lines.join('\n'));
    const single = fs.readFileSync(web.singleFile());
    console.log(`${path.basename(web.singleFile())}: ${single.length} bytes, ${zlib.gzipSync(single, { level: 9 }).length} gzipped`);
  } finally {
    await browser.close();
    await served.stop();
  }
})();
