// The page's first module (tesselin.js and .wasm) made again and again in
// one engine, as page after page makes it: each instance imports the
// samples (範例群, 114 and 115) and converts forty sets of five scores five
// times, and is then dropped. Every call that throws and every result that
// differs from the first instance's is counted. Run by scripts/module-stress,
// which gives the globals below in JavaScriptCore (without a browser) or
// under node: createTesselin (the module's script, already run), WASM (the
// .wasm's bytes) and print(text).
/* global createTesselin, WASM, print, WebAssembly */
'use strict';

// JavaScriptCore without a browser has no TextDecoder, which the module
// reads its texts with: UTF-8 decoded here in its place.
if (typeof TextDecoder === 'undefined') {
  globalThis.TextDecoder = class {
    decode(bytes) {
      let text = '';
      for (let i = 0; i < bytes.length;) {
        let c = bytes[i++];
        if (c >= 0xf0) {
          c = ((c & 7) << 18) | ((bytes[i++] & 63) << 12) | ((bytes[i++] & 63) << 6) | (bytes[i++] & 63);
        } else if (c >= 0xe0) {
          c = ((c & 15) << 12) | ((bytes[i++] & 63) << 6) | (bytes[i++] & 63);
        } else if (c >= 0xc0) {
          c = ((c & 31) << 6) | (bytes[i++] & 63);
        }
        text += String.fromCodePoint(c);
      }
      return text;
    }
  };
}

// Forty sets of five scores, the same for every instance.
const stressScores = Array.from({ length: 40 }, (_, k) =>
  [String(k * 2.5), String(100 - k * 2), String((k * 7) % 101), String(k), String(50 + k / 4)]);

// Runs `instances` instances one after the other (`keep`: none is dropped;
// `compileOnce`: all of one compilation); gives {instances, calls, thrown,
// differ, first} with the first few problems seen, a differing result shown
// around where it first differs.
// eslint-disable-next-line no-unused-vars
async function moduleStress(instances, keep, compileOnce) {
  const compiled = compileOnce ? new WebAssembly.Module(WASM) : null;
  const expected = new Map();
  const kept = [];
  const report = { instances: 0, calls: 0, thrown: 0, differ: 0, first: [] };
  const note = (text) => {
    if (report.first.length < 5) {
      report.first.push(text);
    }
  };
  for (let n = 0; n < instances; n += 1) {
    const module = await createTesselin({
      print: () => {},
      printErr: () => {},
      instantiateWasm: (imports, receive) => {
        const instance = new WebAssembly.Instance(compiled || new WebAssembly.Module(WASM), imports);
        receive(instance);
        return instance.exports;
      },
    });
    if (keep) {
      kept.push(module);
    }
    report.instances += 1;
    let page = null;
    try {
      page = new module.Page();
      const imported = page.importData('114', '115', '範例群');
      if (!imported.ok) {
        report.thrown += 1;
        note(`instance ${n}: the samples did not import (${imported.status})`);
        continue;
      }
    } catch (error) {
      report.thrown += 1;
      note(`instance ${n}: the import threw ${error}`);
      continue;
    }
    for (let round = 0; round < 5; round += 1) {
      for (const [k, scores] of stressScores.entries()) {
        let text = null;
        try {
          text = JSON.stringify(page.convertRanks(scores));
        } catch (error) {
          report.thrown += 1;
          note(`instance ${n}, scores ${scores}: threw ${error}`);
          continue;
        }
        report.calls += 1;
        if (!expected.has(k)) {
          expected.set(k, text);
        } else if (expected.get(k) !== text) {
          report.differ += 1;
          const first = expected.get(k);
          let at = 0;
          while (at < text.length && text[at] === first[at]) {
            at += 1;
          }
          const around = (whole) => whole.slice(Math.max(0, at - 60), at + 60);
          note(`instance ${n}, scores ${scores}: gave …${around(text)}… where the first gave …${around(first)}…`);
        }
      }
    }
    if ((n + 1) % 50 === 0) {
      print(`${n + 1} instances: ${report.calls} calls, ${report.thrown} threw, ${report.differ} differed`);
    }
  }
  return report;
}
