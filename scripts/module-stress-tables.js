// The page's tables module (tesselin-tables.js and .wasm) made again and
// again in one engine, as page after page makes it: each instance is given
// the tables of tests/fixtures/tables with every count kind, asked again
// with a kind when it asks for one (as the page does), and then dropped.
// Every call that throws and every result that differs from the first
// instance's is counted (scripts/module-stress.js). Run by
// scripts/module-stress, which gives the globals below in JavaScriptCore
// (without a browser) or under node: createTesselinTables (the module's
// script, already run), FILES (name → bytes of each table) and runStress.
/* global createTesselinTables, FILES, runStress */
'use strict';

const stressSets = [['cumulative_bare.csv'], ['five_subjects.csv'], ['cumulative_big5.csv'], ['five_subjects_utf16.txt'],
  ['subject_1.csv', 'subject_2.csv', 'subject_3.csv', 'subject_4.csv', 'subject_5.csv'], ['six_columns.txt'],
  ['spanning_header.csv']];

// What each instance is given: every set of tables with every count kind,
// asked again with a kind when it asks for one, as the page does.
function exerciseTables(module, n, tally) {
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
        tally.threw(`instance ${n}, ${key}: threw ${error}`);
        continue;
      }
      const text = `${out.ok} ${out.message} ${out.bytes ? Array.prototype.join.call(out.bytes, ',') : ''}`;
      tally.gave(key, text, (first) => `instance ${n}, ${key}: gave「${out.message}」(ok ${out.ok}) where the first gave「${first.slice(0, 120)}」`);
    }
  }
}

// Runs `instances` instances one after the other (`keep`: none is dropped;
// `compileOnce`: all of one compilation); gives runStress's report.
// eslint-disable-next-line no-unused-vars
function moduleStress(instances, keep, compileOnce) {
  return runStress(instances, keep, compileOnce, createTesselinTables, exerciseTables);
}
