// The loop of scripts/module-stress: a module of the page made again and
// again in one engine, as page after page makes it, each instance given the
// same work by the module's own script (module-stress-tables.js,
// module-stress-page.js), which then calls runStress. Every call that throws
// and every result that differs from the first instance's is counted. Run
// before that script, with the globals the launcher gives: WASM (the .wasm's
// bytes) and print(text).
/* global WASM, print, WebAssembly */
'use strict';

// One instance of the module whose factory is `factory`, made synchronously
// so that the engine's own work is all that runs; of `compiled` (a
// WebAssembly.Module) when given, else of the .wasm compiled anew, as each
// page compiles it.
function stressInstance(factory, compiled) {
  return factory({
    print: () => {},
    printErr: () => {},
    instantiateWasm: (imports, receive) => {
      const instance = new WebAssembly.Instance(compiled || new WebAssembly.Module(WASM), imports);
      receive(instance);
      return instance.exports;
    },
  });
}

// Runs `instances` instances of `factory`'s module one after the other
// (`keep`: none is dropped; `compileOnce`: all of one compilation), each
// given to `exercise(module, n, tally)`, which tells `tally.threw(text)` of
// a call that threw and `tally.gave(key, text, where)` of a call's result
// (`key` names the call, the same in every instance; `where(first)` says how
// `text` differs from the first instance's). Gives {instances, calls,
// thrown, differ, first} with the first few problems seen.
// eslint-disable-next-line no-unused-vars
async function runStress(instances, keep, compileOnce, factory, exercise) {
  const compiled = compileOnce ? new WebAssembly.Module(WASM) : null;
  const expected = new Map();
  const kept = [];
  const report = { instances: 0, calls: 0, thrown: 0, differ: 0, first: [] };
  const note = (text) => {
    if (report.first.length < 5) {
      report.first.push(text);
    }
  };
  const tally = {
    threw(text) {
      report.thrown += 1;
      note(text);
    },
    gave(key, text, where) {
      report.calls += 1;
      if (!expected.has(key)) {
        expected.set(key, text);
      } else if (expected.get(key) !== text) {
        report.differ += 1;
        note(where(expected.get(key)));
      }
    },
  };
  for (let n = 0; n < instances; n += 1) {
    const module = await stressInstance(factory, compiled);
    if (keep) {
      kept.push(module);
    }
    report.instances += 1;
    exercise(module, n, tally);
    if ((n + 1) % 50 === 0) {
      print(`${n + 1} instances: ${report.calls} calls, ${report.thrown} threw, ${report.differ} differed`);
    }
  }
  return report;
}
