// What scripts/lint checks the JavaScript with: ESLint's recommended rules,
// on the page's scripts as a browser runs them (each a classic script; the
// modules emscripten makes are read by their global names) and on the
// page's tests and benchmark as node runs them.
'use strict';

const js = require('@eslint/js');
const globals = require('globals');

module.exports = [
  js.configs.recommended,
  {
    files: ['web/page/**/*.js'],
    languageOptions: {
      sourceType: 'script',
      globals: {
        ...globals.browser,
        createTesselin: 'readonly',
        createTesselinWorkbook: 'readonly',
        createTesselinTables: 'readonly',
      },
    },
  },
  {
    files: ['web/page/sw.js'],
    languageOptions: { globals: globals.serviceworker },
  },
  // What the tests hand to the page (page.evaluate) runs in the browser.
  {
    files: ['tests/web/**/*.js', 'benchmarks/web/**/*.js', 'tests/lint/**/*.js'],
    languageOptions: {
      sourceType: 'commonjs',
      globals: { ...globals.node, ...globals.browser },
    },
  },
];
