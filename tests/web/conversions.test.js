// One candidate through the page, as a person would: 匯入資料, the scores,
// 開始換算, the top scores, the second 開始換算; every cell, box and line
// must be what `tesselin-cli convert --json` gives for the same data, on the
// samples and on generated data files; a score out of range must be refused
// with the window's message, and a score or top score that is not a number
// as the command line refuses it, each naming its subject.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test, before, after } = require('node:test');
const web = require('./support');

let served;
let browser;

before(async () => {
  served = await web.serveSite();
  browser = await web.launchBrowser();
});

after(async () => {
  await browser.close();
  await served.stop();
});

// Generated data files for three groups of two years, in a scratch folder.
function generatedFolder() {
  const folder = web.scratchFolder();
  const files = [];
  ['生成甲群', '生成乙群', '生成丙群'].forEach((group, g) => {
    for (const year of [112, 113]) {
      const name = path.join(folder, `${year}學年度原始成績(${group}).txt`);
      fs.writeFileSync(name, web.generatedDistribution(7919 * (g + 1) + year));
      files.push(name);
    }
  });
  return { folder, files };
}

// Quarter scores from -0.5 to 100.25, empty boxes and numbers written with
// a sign and blanks, from a seed: what is typed, and the number the command
// line is given for it (an empty box reads as 0).
function generatedScores(seed) {
  let state = seed;
  const next = () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state;
  };
  const typed = [];
  const given = [];
  for (let k = 0; k < 5; k += 1) {
    const pick = next() % 20;
    if (pick === 0) {
      typed.push('');
      given.push('0');
    } else if (pick === 1) {
      const score = String(next() % 101);
      typed.push(` +${score} `);
      given.push(score);
    } else {
      const score = String((next() % 403) / 4 - 0.5);
      typed.push(score);
      given.push(score);
    }
  }
  return { typed, given };
}

// The rows of cases: the data, the candidate's five texts and, where the
// user typed over them, the top-score boxes.
function cases(generated) {
  const samples = { folder: web.samplesDir(), group: '範例群', last: '114', now: '115' };
  // What is typed into the boxes, and (where it differs) the numbers the
  // command line is given for the same candidate.
  const rows = [
    [['72', '65', '58', '81', '77']],
    [['88.5', '91', '76', '90', '85']],
    [['0', '0', '0', '0', '0']],
    [['100', '100', '100', '100', '100']],
    [['-0.5', '100.4', '50.5', '49.5', '0.25']],
    [['87', '92', '64.5', '5', '70']],
    [['', '', '', '', ''], ['0', '0', '0', '0', '0']],
    [['85.', '.5', '12e0', '+3', ' 7'], ['85', '0.5', '12', '3', '7']],
    [['100.5', '0', '0', '0', '0']],
    [['50', '50', '-0.6', '50', '50']],
    [['1e3', '-0', '', '5', '5'], ['1000', '0', '0', '5', '5']],
    [['99', '98', '97', '100.49', '0.0'], ['99', '98', '97', '100.49', '0']],
    // Full-width digits, point and signs, and blanks of any kind around them.
    [['８０', '6５', '５８．５', '\u3000８１\u3000', '－０．５'], ['80', '65', '58.5', '81', '-0.5']],
    [['＋７７', '\u00a0７２', '５０', '１００', '９９\u2003'], ['77', '72', '50', '100', '99']],
  ].map(([scores, given]) => ({ data: samples, scores, given: given || scores }));
  rows.push({ data: { ...samples, last: '１１４', now: '\u3000１１５' }, scores: ['72', '65', '58', '81', '77'], given: ['72', '65', '58', '81', '77'] });
  const five = ['72', '65', '58', '81', '77'];
  const tops = (last, now, givenLast = last, givenNow = now) => ({ last, now, givenLast, givenNow });
  rows.push({ data: samples, scores: five, given: five, tops: tops(['90', '80', '70', '60', '50'], ['0', '1', '2', '3', '4']) });
  rows.push({
    data: samples,
    scores: five,
    given: five,
    tops: tops(['99.5', '', '', '0', '1e3'], ['', '', '', '', ''], ['99.5', '0', '0', '0', '1e3'], ['0', '0', '0', '0', '0']),
  });
  rows.push({
    data: samples,
    scores: five,
    given: five,
    tops: tops([' 98 ', '-10', '0.5', '0.2', '100'], ['97', '', '99', '95', '98'], ['98', '-10', '0.5', '0.2', '100'], ['97', '0', '99', '95', '98']),
  });
  rows.push({
    data: samples,
    scores: five,
    given: five,
    tops: tops(['９８', '１００．０', '100', '９６', '\u300099'], ['97', '１００', '100', '95', '９８'], ['98', '100', '100', '96', '99'], ['97', '100', '100', '95', '98']),
  });
  ['生成甲群', '生成乙群', '生成丙群'].forEach((group, g) => {
    for (let n = 0; n < 8; n += 1) {
      const { typed, given } = generatedScores(1000 * g + n + 1);
      rows.push({ data: { folder: generated, group, last: '112', now: '113' }, scores: typed, given });
    }
  });
  return rows;
}

function convertArgs(row) {
  const args = ['convert', '--group', row.data.group, '--last', row.data.last, '--this', row.data.now,
    '--data-dir', row.data.folder, `--scores=${row.given.join(',')}`, '--json'];
  if (row.tops) {
    args.push(`--top-last=${row.tops.givenLast.join(',')}`, `--top-this=${row.tops.givenNow.join(',')}`);
  }
  return args;
}

async function runCase(page, row) {
  // A fresh window's top-score boxes are empty: the import fills those it
  // has a top score for.
  await web.press(page, '清除重填', 1);
  await web.fill(page, '學群', row.data.group);
  await web.fill(page, '去年：', row.data.last);
  await web.fill(page, '今年：', row.data.now);
  await web.press(page, '匯入資料');
  assert.equal(await web.textOf(page, '匯入狀態'), '匯入成功');
  if (row.tops) {
    for (let k = 0; k < 5; k += 1) {
      await web.fill(page, `去年 ${web.subjects[k]}`, row.tops.last[k]);
      await web.fill(page, `今年 ${web.subjects[k]}`, row.tops.now[k]);
    }
  }
  for (let k = 0; k < 5; k += 1) {
    await web.fill(page, web.subjects[k], row.scores[k]);
  }
  await web.press(page, '開始換算', 0);
}

test('every case converts on the page as convert --json gives it', async () => {
  const generated = generatedFolder();
  const page = await web.openPage(browser.browser, served.url);
  await web.addDataFiles(page, generated.files);
  for (const row of cases(generated.folder)) {
    const label = `${row.data.group} ${row.scores.join('|')}${row.tops ? ' tops' : ''}`;
    const json = JSON.parse((await web.cli(convertArgs(row))).stdout);
    await runCase(page, row);
    if (json.ok === false) {
      // The refusal: the window's message box, and the caret in the box to
      // correct.
      const error = json.error;
      assert.match(error, /成績超出範圍/, label);
      const seen = await web.readMessage(page);
      assert.equal(seen.title, '提示訊息', label);
      assert.equal(seen.text, error, label);
      const subject = web.subjects.find((name) => error.startsWith(name));
      assert.equal(await web.focusedName(page), subject, label);
      continue;
    }
    await web.press(page, '開始換算', 1);
    for (let k = 0; k < 5; k += 1) {
      const subject = web.subjects[k];
      assert.equal(await web.textOf(page, subject), row.scores[k] === '' ? '0' : row.scores[k], `${label} box ${subject}`);
      for (const [year, key] of [['去年', 'last'], ['今年', 'this']]) {
        const shown = await web.textOf(page, `${year} ${subject}`);
        const typed = row.tops ? row.tops[key === 'last' ? 'last' : 'now'][k] : null;
        const value = json.topScores[key][k];
        assert.equal(shown, typed !== null ? typed : value === null ? '' : String(value), `${label} top ${year} ${subject}`);
      }
      assert.equal(await web.cellText(page, '成績換算結果', '下限', subject), String(json.lower[k]), `${label} lower ${subject}`);
      assert.equal(await web.cellText(page, '成績換算結果', '上限', subject), String(json.upper[k]), `${label} upper ${subject}`);
      assert.equal(await web.cellText(page, '級分換算結果', '下限', subject), String(json.gradePoints.lower[k]), `${label} lower point ${subject}`);
      assert.equal(await web.cellText(page, '級分換算結果', '上限', subject), String(json.gradePoints.upper[k]), `${label} upper point ${subject}`);
    }
    assert.equal(await web.cellText(page, '成績換算結果', '下限', '總分'), String(json.lowerTotal), label);
    assert.equal(await web.cellText(page, '成績換算結果', '上限', '總分'), String(json.upperTotal), label);
    assert.equal(await web.cellText(page, '成績換算結果', '下限', '加權'), String(json.weightedLowerTotal), label);
    assert.equal(await web.cellText(page, '成績換算結果', '上限', '加權'), String(json.weightedUpperTotal), label);
    assert.equal(await web.textOf(page, '加權總分'), json.weightedTotalText, label);
    assert.equal(await web.textOf(page, '成績換算結果'), json.summary, label);
    assert.equal(await web.cellText(page, '級分換算結果', '下限', '總級分'), String(json.gradePoints.lowerTotal), label);
    assert.equal(await web.cellText(page, '級分換算結果', '上限', '總級分'), String(json.gradePoints.upperTotal), label);
    assert.equal(await web.textOf(page, '級分換算結果'), json.gradePoints.summary, label);
  }
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('the picture shows each subject as plot draws it', async () => {
  const page = await web.openPage(browser.browser, served.url);
  await web.press(page, '匯入資料');
  const scores = ['72', '65', '58', '81', '77'];
  for (let k = 0; k < 5; k += 1) {
    await web.fill(page, web.subjects[k], scores[k]);
  }
  await web.press(page, '開始換算', 0);
  // The panels' captions are the texts of plot's picture.
  const folder = web.scratchFolder();
  const svgFile = path.join(folder, 'plot.svg');
  const plot = await web.cli(['plot', '--group', '範例群', '--last', '114', '--this', '115', '--data-dir', web.samplesDir(),
    `--scores=${scores.join(',')}`, '-o', svgFile]);
  assert.equal(plot.status, 0, plot.stderr);
  const svg = fs.readFileSync(svgFile, 'utf8');
  const panels = await page.$$eval('#picture figure', (figures) => figures.map((figure) => figure.querySelector('figcaption').textContent));
  assert.equal(panels.length, 6);
  for (let k = 0; k < 5; k += 1) {
    const caption = panels[k].slice(web.subjects[k].length);
    assert.ok(svg.includes(caption), `plot draws ${caption}`);
  }
  const curves = await page.$$eval('#picture polyline', (lines) => lines.map((line) => line.getAttribute('points').split(' ').length));
  assert.deepEqual(curves, Array(10).fill(101));
  // Each panel is the core's SVG, drawn on the page (its curves span the
  // plot's 240 units) and named for those who cannot see it; its share
  // label is plot's.
  const shown = await page.$$eval('#picture figure svg', (pictures) => pictures.map((picture) => ({
    namespace: picture.namespaceURI,
    role: picture.getAttribute('role'),
    label: picture.getAttribute('aria-label'),
    width: Math.round(picture.querySelector('polyline').getBBox().width),
    texts: [...picture.querySelectorAll('text')].map((text) => text.textContent),
  })));
  assert.equal(shown.length, 5);
  shown.forEach((panel, k) => {
    const caption = `${web.subjects[k]} ${panels[k].slice(web.subjects[k].length)}`;
    assert.equal(panel.namespace, 'http://www.w3.org/2000/svg');
    assert.equal(panel.role, 'img');
    assert.ok(panel.label.startsWith(`${caption}，今年前 `), panel.label);
    assert.equal(panel.width, 240);
    const share = panel.label.slice(caption.length + 1);
    assert.ok(panel.texts.includes(share), `panel ${k} shows ${share}`);
    assert.ok(svg.includes(`>${share}</text>`), `plot draws ${share}`);
  });
  await page.close();
});

// Texts that are not numbers, in a score box or a top-score box: the page
// refuses each with a message naming the box, puts the caret there and
// leaves the results as they were; the command line refuses the same text.
const notNumbers = [
  { name: 'NaN', text: 'NaN', box: 1 },
  { name: 'infinity', text: 'Infinity', box: 2 },
  { name: 'hexadecimal', text: '0x10', box: 0 },
  { name: 'trailing letters', text: '80abc', box: 3 },
  { name: 'decimal comma', text: '80,5', box: 4 },
  { name: 'Chinese numeral', text: '八十', box: 0 },
  { name: 'unit after the number', text: '87分', box: 2 },
  { name: 'blanks only', text: '   ', box: 1 },
  { name: 'top score cut', text: '1(', box: 1, top: '今年' },
  { name: 'top score NaN', text: 'NaN', box: 4, top: '去年' },
  { name: 'top score with letters', text: '98a', box: 0, top: '今年' },
];

test('a score or top score that is not a number is refused, naming its box', async () => {
  const page = await web.openPage(browser.browser, served.url);
  await web.press(page, '匯入資料');
  const five = ['72', '65', '58', '81', '77'];
  for (let k = 0; k < 5; k += 1) {
    await web.fill(page, web.subjects[k], five[k]);
  }
  await web.press(page, '開始換算', 0);
  await web.press(page, '開始換算', 1);
  const results = () => page.$$eval('#bound-frame td, #point-frame td, #weighted-total', (cells) => cells.map((cell) => cell.textContent));
  const shown = await results();
  for (const row of notNumbers) {
    const subject = web.subjects[row.box];
    const boxName = row.top ? `${row.top} ${subject}` : subject;
    const before = await web.textOf(page, boxName);
    await web.fill(page, boxName, row.text);
    const given = row.top ? ['97', '100', '100', '95', '98'] : [...five];
    given[row.box] = row.text;
    const option = row.top ? (row.top === '去年' ? '--top-last' : '--top-this') : '--scores';
    const refused = await web.cli(['convert', '--group', '範例群', '--last', '114', '--this', '115', '--data-dir', web.samplesDir(),
      ...(row.top ? [`--scores=${five.join(',')}`] : []), `${option}=${given.join(',')}`]);
    assert.equal(refused.status, 2, `${row.name}: the command line refuses it`);
    await web.press(page, '開始換算', row.top ? 1 : 0);
    const seen = await web.readMessage(page);
    const text = row.top ? `${row.top}${subject}最高分不是數字：請輸入數字` : `${subject}成績不是數字：請輸入 -0.5 以上、未滿 100.5 的分數`;
    assert.deepEqual(seen, { title: '提示訊息', text, reason: '' }, row.name);
    assert.equal(await web.focusedName(page), boxName, row.name);
    assert.deepEqual(await results(), shown, row.name);
    await web.fill(page, boxName, before);
  }
  // A score that is not a number stops the second 開始換算 too.
  await web.fill(page, '數學', 'x');
  await web.press(page, '開始換算', 1);
  assert.equal((await web.readMessage(page)).text, '數學成績不是數字：請輸入 -0.5 以上、未滿 100.5 的分數');
  assert.equal(await web.focusedName(page), '數學');
  assert.deepEqual(await results(), shown);
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});
