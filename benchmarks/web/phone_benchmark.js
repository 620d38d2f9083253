// The page on a cheap phone, on demand (never in CI), in Debian's headless
// chromium with its CPU slowed 4× (Emulation.setCPUThrottlingRate) and the
// network at 150 ms round trip and 1.6 Mbit/s down
// (Network.emulateNetworkConditions):
// - the first visit (a fresh browser context: empty cache, no service
//   worker), from the start of the navigation to the summary line of the
//   first 開始換算 (the import and the scores done by the page's own buttons
//   as soon as the core is ready), from a server that serves the
//   precompressed files beside each file (.br, else .gz, as the browser
//   accepts them; a file without one gzipped as it is sent), from one that
//   sends gzip alone (the .gz beside each file, as most servers do) and from
//   one that sends every file as it is (as python's http.server does);
// - the repeat visit: the same, in a context whose service worker keeps the
//   site;
// - where each kind of visit's time goes, step by step (medians): when the
//   page and each file had come, when the page was parsed, the core's
//   compilation, and when the core was ready;
// - the bytes of the first visit, file by file: on disk, and as each server
//   sent them.
// Run by scripts/web-benchmark, or: NODE_PATH=build-web/node/node_modules
// TESSELIN_SITE=build-web/site node benchmarks/web/phone_benchmark.js [RUNS]
// [SERVERS], SERVERS a comma-separated choice of brotli, gzip and plain (the
// three servers above, in that order; all three when not given).
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');
const web = require('../../tests/web/support');
const { firstConversionScript } = require('./first_conversion');


// Serves `root` on 127.0.0.1 as a static host with precompressed files does:
// `compress` 'brotli' sends the .br where the browser takes it, else the
// .gz; 'gzip' the .gz alone; 'plain' every file as it is. While `sent` is a
// Map, the bytes of each body sent go into it by path.
async function serve(root, compress) {
  const served = { sent: null };
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const relative = decodeURIComponent(url.pathname.slice(1)) || 'index.html';
    const file = path.resolve(root, relative);
    if (!file.startsWith(path.resolve(root) + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    const headers = { 'Content-Type': web.contentTypes[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
    let body = fs.readFileSync(file);
    if (compress !== 'plain') {
      const accepted = String(request.headers['accept-encoding'] || '');
      if (compress === 'brotli' && /\bbr\b/.test(accepted) && fs.existsSync(`${file}.br`)) {
        headers['Content-Encoding'] = 'br';
        body = fs.readFileSync(`${file}.br`);
      } else if (/\bgzip\b/.test(accepted)) {
        headers['Content-Encoding'] = 'gzip';
        body = fs.existsSync(`${file}.gz`) ? fs.readFileSync(`${file}.gz`) : zlib.gzipSync(body, { level: 6 });
      }
      headers.Vary = 'Accept-Encoding';
    }
    headers['Content-Length'] = body.length;
    if (served.sent) {
      served.sent.set(url.pathname, body.length);
    }
    response.writeHead(200, headers);
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  served.url = `http://127.0.0.1:${server.address().port}/`;
  served.stop = async () => {
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
  };
  return served;
}

// The first conversion, with the core's compilation timed (before) and
// what was asked for and where the time went (more).
const firstConversion = firstConversionScript({
  before: `
  for (const name of ['instantiateStreaming', 'instantiate', 'compileStreaming', 'compile']) {
    const original = WebAssembly[name];
    WebAssembly[name] = function (...args) {
      const start = performance.now();
      return original.apply(WebAssembly, args).then((result) => {
        (window.wasmSteps = window.wasmSteps || []).push(['WebAssembly.' + name, start, performance.now()]);
        return result;
      });
    };
  }
`,
  more: `
      // What was asked for until then (later requests, the service
      // worker's among them, are not the first conversion's).
      asked: [location.pathname, ...performance.getEntriesByType('resource').map((entry) => new URL(entry.name).pathname)],
      // Where the time went: the page itself, then each file (when it was
      // asked for and when it had come), the page's script run, and the
      // core's compilation.
      steps: [
        ['index.html', 0, performance.getEntriesByType('navigation')[0].responseEnd],
        ['parsed', 0, performance.getEntriesByType('navigation')[0].domInteractive],
        ...performance.getEntriesByType('resource').map((entry) => [new URL(entry.name).pathname.slice(1), entry.startTime, entry.responseEnd]),
        ...(window.wasmSteps || []),
        ['core ready', 0, ready],
      ],
`,
});

// A cheap phone's CPU and network for `page`.
async function slowPhone(page) {
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false,
    latency: 150,
    downloadThroughput: 200000,
    uploadThroughput: 93750,
  });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  return cdp;
}

// A visit to the first conversion: its time, and the paths asked for.
async function visit(page) {
  await page.goto(page.benchmarkUrl);
  await page.waitForFunction(() => window.firstConversion, { timeout: 60000 });
  const result = await page.evaluate(() => window.firstConversion);
  if (!result.summary) {
    throw new Error('the first conversion wrote no summary');
  }
  return result;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const figure = (values) =>
  `median ${median(values).toFixed(0)} ms (best ${Math.min(...values).toFixed(0)}, worst ${Math.max(...values).toFixed(0)})`;

// The steps of a kind of visit, each its median start and end in ms since
// the navigation began, in the order of their ends.
function printSteps(kind, runs) {
  const names = [...new Set(runs.flatMap((steps) => steps.map(([name]) => name)))];
  const rows = names.map((name) => {
    const found = runs.map((steps) => steps.find(([step]) => step === name)).filter(Boolean);
    return [name, median(found.map(([, start]) => start)), median(found.map(([, , end]) => end))];
  });
  rows.sort((a, b) => a[2] - b[2]);
  console.log(`  the ${kind}, step by step (median start → end, ms):`);
  for (const [name, start, end] of rows) {
    console.log(`    ${start.toFixed(0).padStart(6)} → ${end.toFixed(0).padStart(6)}  ${name}`);
  }
}

(async () => {
  const runs = Number(process.argv[2] || 10);
  const root = web.siteDir();
  const browser = await web.launchBrowser();
  const wire = {};
  try {
    const servers = {
      brotli: 'a server with the precompressed files',
      gzip: 'a server that sends gzip alone',
      plain: 'a server that sends the files as they are',
    };
    const chosen = (process.argv[3] || Object.keys(servers).join(',')).split(',');
    for (const compress of chosen) {
      if (!servers[compress]) {
        throw new Error(`${compress}: not a server (brotli, gzip or plain)`);
      }
    }
    for (const compress of chosen) {
      const name = servers[compress];
      const served = await serve(root, compress);
      const first = [];
      const repeat = [];
      const firstSteps = [];
      const repeatSteps = [];
      const sent = new Map();
      for (let run = 0; run < runs; run += 1) {
        const context = await browser.browser.createBrowserContext();
        const page = await context.newPage();
        page.benchmarkUrl = served.url;
        await page.evaluateOnNewDocument(firstConversion);
        await slowPhone(page);
        const all = new Map();
        served.sent = all;
        const result = await visit(page);
        served.sent = null;
        first.push(result.done);
        firstSteps.push(result.steps);
        if (run === 0) {
          for (const asked of result.asked) {
            if (all.has(asked)) {
              sent.set(asked, all.get(asked));
            }
          }
        }
        // The service worker keeps the site (its install fetches every file)
        // and controls the next visit.
        await page.evaluate(async () => {
          const registration = await navigator.serviceWorker.ready;
          if (!navigator.serviceWorker.controller) {
            await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
          }
          return registration.active.state;
        });
        await page.goto('about:blank');
        const again = await visit(page);
        repeat.push(again.done);
        repeatSteps.push(again.steps);
        await context.close();
      }
      wire[name] = sent;
      console.log(`${name}, ${runs} runs on a slow phone (CPU 4×, 150 ms, 1.6 Mbit/s):`);
      console.log(`  first visit to the first conversion: ${figure(first)}`);
      console.log(`  repeat visit (service worker):       ${figure(repeat)}`);
      printSteps('first visit', firstSteps);
      printSteps('repeat visit', repeatSteps);
      await served.stop();
    }
    console.log('the first visit to its first conversion, file by file: bytes on disk, then as each server sent them');
    console.log(`  ${'disk'.padStart(8)} ${chosen.map((compress) => compress.padStart(8)).join(' ')}`);
    const names = [...new Set(Object.values(wire).flatMap((sent) => [...sent.keys()]))].sort();
    const totals = { disk: 0 };
    for (const requested of names) {
      const file = path.join(root, decodeURIComponent(requested.slice(1)) || 'index.html');
      const size = fs.statSync(file).size;
      totals.disk += size;
      const cells = Object.entries(wire).map(([name, sent]) => {
        totals[name] = (totals[name] || 0) + (sent.get(requested) || 0);
        return String(sent.get(requested) || 0).padStart(8);
      });
      console.log(`  ${String(size).padStart(8)} ${cells.join(' ')}  ${requested === '/' ? 'index.html' : decodeURIComponent(requested.slice(1))}`);
    }
    console.log(`  ${String(totals.disk).padStart(8)} ${Object.keys(wire).map((name) => String(totals[name]).padStart(8)).join(' ')}  in all`);
  } finally {
    await browser.close();
  }
})();
