// The script both page benchmarks put into every page before its own
// scripts: once the core is ready, 匯入資料, five scores and 開始換算, then
// window.firstConversion holds when the core was ready (`ready`), when the
// summary line was written (`done`), both in ms since the navigation began,
// and the summary line itself.
// `before` runs first (a benchmark's own probes); `more` adds fields to
// window.firstConversion, written as an object literal's entries that may
// use `ready`.
'use strict';

function firstConversionScript({ before = '', more = '' } = {}) {
  return `
  ${before}
  new MutationObserver((changes, observer) => {
    if (!document.documentElement || document.documentElement.dataset.ready !== 'true') {
      return;
    }
    observer.disconnect();
    const ready = performance.now();
    document.getElementById('import').click();
    ['72', '65', '58', '81', '77'].forEach((score, k) => {
      document.getElementById('score-' + k).value = score;
    });
    document.getElementById('convert').click();
    window.firstConversion = {
      ready,
      done: performance.now(),
      summary: document.getElementById('rank-summary').textContent,
      ${more}
    };
  }).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-ready'] });
`;
}

module.exports = { firstConversionScript };
