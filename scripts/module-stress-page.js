// The page's first module (tesselin.js and .wasm) made again and again in
// one engine, as page after page makes it: each instance imports the
// samples (範例群, 114 and 115) and converts forty sets of five scores five
// times, and is then dropped. Every call that throws and every result that
// differs from the first instance's is counted (scripts/module-stress.js).
// Run by scripts/module-stress, which gives the globals below in
// JavaScriptCore (without a browser) or under node: createTesselin (the
// module's script, already run) and runStress.
/* global createTesselin, runStress */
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

// What each instance is given: the samples imported, then every set of
// scores converted five times.
function exercisePage(module, n, tally) {
  let page = null;
  try {
    page = new module.Page();
    const imported = page.importData('114', '115', '範例群');
    if (!imported.ok) {
      tally.threw(`instance ${n}: the samples did not import (${imported.status})`);
      return;
    }
  } catch (error) {
    tally.threw(`instance ${n}: the import threw ${error}`);
    return;
  }
  for (let round = 0; round < 5; round += 1) {
    for (const [k, scores] of stressScores.entries()) {
      let text = null;
      try {
        text = JSON.stringify(page.convertRanks(scores));
      } catch (error) {
        tally.threw(`instance ${n}, scores ${scores}: threw ${error}`);
        continue;
      }
      // A differing result is shown around where it first differs.
      tally.gave(k, text, (first) => {
        let at = 0;
        while (at < text.length && text[at] === first[at]) {
          at += 1;
        }
        const around = (whole) => whole.slice(Math.max(0, at - 60), at + 60);
        return `instance ${n}, scores ${scores}: gave …${around(text)}… where the first gave …${around(first)}…`;
      });
    }
  }
}

// Runs `instances` instances one after the other (`keep`: none is dropped;
// `compileOnce`: all of one compilation); gives runStress's report.
// eslint-disable-next-line no-unused-vars
function moduleStress(instances, keep, compileOnce) {
  return runStress(instances, keep, compileOnce, createTesselin, exercisePage);
}
