// Every file the site serves (but its PNGs) has its precompressed copies
// beside it, file.gz and file.br, which a static host sends in its place:
// each must give exactly the file's bytes, or a visitor would get another
// page than the one built; and no copy is left without its file. The same
// holds in the site that carries data files.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { test } = require('node:test');
const web = require('./support');

// Every regular file under `folder`, as paths relative to it.
function filesUnder(folder, prefix = '') {
  return fs.readdirSync(path.join(folder, prefix), { withFileTypes: true }).flatMap((entry) => {
    const relative = path.join(prefix, entry.name);
    return entry.isDirectory() ? filesUnder(folder, relative) : [relative];
  });
}

for (const [name, site] of [['the site', web.siteDir], ['the site with carried data', web.carriedSiteDir]]) {
  test(`${name}: every precompressed copy gives its file's bytes`, () => {
    const root = site();
    const files = filesUnder(root);
    const served = files.filter((file) => !/\.(gz|br)$/.test(file));
    const copies = files.filter((file) => /\.(gz|br)$/.test(file));
    assert.ok(served.includes('index.html') && served.includes('tesselin.wasm'), served.join(' '));
    for (const file of copies) {
      assert.ok(served.includes(file.slice(0, -3)), `${file} has no file beside it`);
    }
    for (const file of served) {
      if (file.endsWith('.png')) {
        assert.ok(!copies.includes(`${file}.gz`) && !copies.includes(`${file}.br`), file);
        continue;
      }
      const bytes = fs.readFileSync(path.join(root, file));
      const gzip = path.join(root, `${file}.gz`);
      const brotli = path.join(root, `${file}.br`);
      assert.ok(fs.existsSync(gzip) && fs.existsSync(brotli), `${file} lacks a precompressed copy`);
      assert.ok(zlib.gunzipSync(fs.readFileSync(gzip)).equals(bytes), `${file}.gz`);
      assert.ok(zlib.brotliDecompressSync(fs.readFileSync(brotli)).equals(bytes), `${file}.br`);
    }
  });
}
