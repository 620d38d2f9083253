// The page's tables module (tesselin-tables.js and .wasm) made again and
// again in one engine, as page after page makes it: each instance is given
// the tables of tests/fixtures/tables with every count kind, asked again
// with a kind when it asks for one (as the page does), and then dropped.
// Every call that throws and every result that differs from the first
// instance's is counted. Run by scripts/module-stress, which gives
// the globals below in JavaScriptCore (without a browser) or under node:
// createTesselinTables (the module's script, already run), WASM (the .wasm's
// bytes), FILES (name → bytes of each table) and print(text).
/* global createTesselinTables, WASM, FILES, print, WebAssembly */
'use strict';

const stressSets = [['cumulative_bare.csv'], ['five_subjects.csv'], ['cumulative_big5.csv'], ['five_subjects_utf16.txt'],
  ['subject_1.csv', 'subject_2.csv', 'subject_3.csv', 'subject_4.csv', 'subject_5.csv'], ['six_columns.txt'],
  ['spanning_header.csv']];

// One instance, made synchronously so that the engine's own work is all
// that runs; of `compiled` (a WebAssembly.Module) when given, else of the
// .wasm compiled anew, as each page compiles it.
function makeInstance(compiled) {
  return createTesselinTables({
    print: () => {},
    printErr: () => {},
    instantiateWasm: (imports, receive) => {
      const instance = new WebAssembly.Instance(compiled || new WebAssembly.Module(WASM), imports);
      receive(instance);
      return instance.exports;
    },
  });
}

// Runs `instances` instances one after the other (`keep`: none is dropped;
// `compileOnce`: all of one compilation);
// gives {instances, calls, thrown, differ, first} with the first few
// problems seen.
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
    const module = await makeInstance(compiled);
    if (keep) {
      kept.push(module);
    }
    report.instances += 1;
    for (const set of stressSets) {
      const tables = set.map((name) => ({ name, bytes: FILES[name] }));
      for (const kind of [0, 1, 2]) {
        const key = `${set.join('+')} kind ${kind}`;
        let out = null;
        try {
          out = module.makeDataFile('1', '成績表群', tables, kind);
          if (!out.ok && out.askKind) {
            out = module.makeDataFile('1', '成績表群', tables, 2);
          }
        } catch (error) {
          report.thrown += 1;
          note(`instance ${n}, ${key}: threw ${error}`);
          continue;
        }
        report.calls += 1;
        const text = `${out.ok} ${out.message} ${out.bytes ? Array.prototype.join.call(out.bytes, ',') : ''}`;
        if (!expected.has(key)) {
          expected.set(key, text);
        } else if (expected.get(key) !== text) {
          report.differ += 1;
          note(`instance ${n}, ${key}: gave「${out.message}」(ok ${out.ok}) where the first gave「${expected.get(key).slice(0, 120)}」`);
        }
      }
    }
    if ((n + 1) % 50 === 0) {
      print(`${n + 1} instances: ${report.calls} calls, ${report.thrown} threw, ${report.differ} differed`);
    }
  }
  return report;
}
