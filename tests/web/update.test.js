// A new version of the site reaches the page: with every file served with
// a Last-Modified date months old (which lets the browser keep it in its
// HTTP cache without asking), a new page.js and a new service worker are
// published; the new worker's cache holds exactly the files now served, the
// page says that a new version is ready, and 重新載入 runs the new page.js,
// with the old cache gone.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test, before, after } = require('node:test');
const web = require('./support');

let served;
let launched;
let site;

// Sets the modification time of every file of `folder` to `days` ago.
function age(folder, days) {
  const then = new Date(Date.now() - days * 24 * 3600 * 1000);
  for (const name of fs.readdirSync(folder)) {
    fs.utimesSync(path.join(folder, name), then, then);
  }
}

before(async () => {
  site = path.join(web.scratchFolder(), 'site');
  fs.cpSync(web.siteDir(), site, { recursive: true });
  age(site, 90);
  served = await web.serveSite({ root: site, lastModified: true });
  launched = await web.launchBrowser();
});

after(async () => {
  await launched.close();
  await served.stop();
});

// The names of the page's caches, and the text of each file in the cache
// named `name`, by its path in the site.
function cacheNames(page) {
  return page.evaluate(() => caches.keys());
}
function cachedFiles(page, name) {
  return page.evaluate(async (cacheName) => {
    const cache = await caches.open(cacheName);
    const files = {};
    for (const request of await cache.keys()) {
      const response = await cache.match(request);
      const bytes = new Uint8Array(await response.arrayBuffer());
      let hex = '';
      for (let k = 0; k < bytes.length; k += 4096) {
        hex += bytes[k].toString(16);
      }
      files[new URL(request.url).pathname] = `${bytes.length}:${hex}`;
    }
    return files;
  }, name);
}
// The same digest of a file of the served folder.
function servedDigest(relative) {
  const bytes = fs.readFileSync(path.join(site, relative || 'index.html'));
  let hex = '';
  for (let k = 0; k < bytes.length; k += 4096) {
    hex += bytes[k].toString(16);
  }
  return `${bytes.length}:${hex}`;
}

test('a new version installs the files now served, says so, and takes over when asked', async () => {
  const page = await web.openPage(launched.browser, served.url, { width: 1280, height: 800 });
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await page.waitForSelector('html[data-ready="true"]');
  assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true);
  const [oldCache] = await cacheNames(page);
  assert.equal(await page.$eval('#update-notice', (notice) => notice.hidden), true);

  // Publishing: a new page.js, and the service worker with a new cache name.
  fs.appendFileSync(path.join(site, 'page.js'), '\nwindow.tesselinPublished = 2;\n');
  const worker = path.join(site, 'sw.js');
  fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8')
    .replace(/const cacheName = 'tesselin-[^']*';/, "const cacheName = 'tesselin-published-2';"));
  const newCache = 'tesselin-published-2';

  await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
  });
  // The new worker has installed (or failed to) once none is installing.
  await page.waitForFunction(async (name) => {
    const registration = await navigator.serviceWorker.getRegistration();
    return registration.installing === null && (await caches.has(name));
  }, { timeout: 20000 }, newCache);
  // Every file of the new cache is the file the server now has.
  const files = await cachedFiles(page, newCache);
  assert.ok(Object.keys(files).length > 5, JSON.stringify(Object.keys(files)));
  for (const [where, digest] of Object.entries(files)) {
    assert.equal(digest, servedDigest(where.slice('/site/'.length)), `${where} in the new cache`);
  }
  // The page still runs on the old version, and says a new one is ready.
  await page.waitForSelector('#update-notice:not([hidden])', { timeout: 20000 });
  assert.equal(await page.evaluate(() => window.tesselinPublished), undefined);
  assert.ok((await cacheNames(page)).includes(oldCache), 'the old version keeps its files meanwhile');

  const reloaded = page.waitForNavigation();
  await web.press(page, '重新載入，換成新版本');
  await reloaded;
  await page.waitForSelector('html[data-ready="true"]');
  assert.equal(await page.evaluate(() => window.tesselinPublished), 2);
  assert.deepEqual(await cacheNames(page), [newCache]);
  assert.equal(await page.$eval('#update-notice', (notice) => notice.hidden), true);
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});
