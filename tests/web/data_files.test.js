// The data files the user gives the page: beside each, what `tesselin-cli
// check` warns about it, in check's words; a file that replaces another
// says so; every file the page cannot take is named with the reason (a name
// longer than a file system holds among them); and each given file can be
// removed on its own, a sample it had replaced coming back.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test, before, after } = require('node:test');
const web = require('./support');

const session = web.useSiteAndBrowser(before, after);

// The file's line in 資料檔 and the warnings under it, by the file's name.
function listed(page, name) {
  return page.$$eval('#file-list > li', (items, wanted) => {
    const item = items.find((line) => line.dataset.file === wanted);
    if (!item) {
      return null;
    }
    return {
      warnings: [...item.querySelectorAll('.warnings li')].map((line) => line.textContent),
      removable: item.querySelector('button.remove') !== null,
    };
  }, name);
}
const problems = (page) => page.$$eval('#file-problems li', (items) => items.map((item) => item.textContent));

// What check prints after 注意： for `file`.
async function checkWarnings(file) {
  return (await web.cli(['check', file])).stdout.split('\n').filter((line) => line.startsWith('  注意：'))
    .map((line) => line.slice('  注意：'.length));
}

test('each data file shows what check warns about it, and a file that replaces another says so', async () => {
  const page = await web.openPage(session.browser, session.url, { width: 1280, height: 800 });
  const folder = web.scratchFolder();
  const cases = [
    {
      // 10,000 lines of five counts: all but the first 505 fields unread.
      name: '115學年度原始成績(一萬行群).txt',
      bytes: web.generatedDistribution(7) + '1,1,1,1,1\r\n'.repeat(10000 - 101),
      replaces: false,
    },
    {
      // Over a sample, with a full-width comma and a negative count.
      name: '115學年度原始成績(範例群).txt',
      bytes: web.generatedDistribution(8).replace(',', '，').replace(/\r\n\d+/, '\r\n-3'),
      replaces: true,
    },
    { name: '114學年度原始成績(範例群).txt', bytes: web.generatedDistribution(9), replaces: true },
  ];
  for (const c of cases) {
    const file = path.join(folder, c.name);
    fs.writeFileSync(file, c.bytes);
    await web.addDataFiles(page, [file]);
    const expected = await checkWarnings(file);
    assert.deepEqual((await listed(page, c.name)).warnings, expected, c.name);
    assert.equal((await listed(page, c.name)).removable, true, c.name);
    assert.deepEqual(await problems(page), c.replaces ? [`${c.name}：取代了原有的同名資料檔`] : [], c.name);
  }
  assert.ok((await checkWarnings(path.join(folder, cases[0].name))).length > 0, 'check warns of the long file');
  assert.ok((await checkWarnings(path.join(folder, cases[1].name))).length > 1, 'check warns twice of the second');
  assert.deepEqual((await listed(page, cases[2].name)).warnings, []);
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('every file the page cannot take is named with the reason', async () => {
  const page = await web.openPage(session.browser, session.url, { width: 1280, height: 800 });
  const long = `115學年度原始成績(${'很長的群名'.repeat(18)}).txt`;
  assert.ok(Buffer.byteLength(long) > 255);
  const before = await page.$eval('#file-list', (list) => Number(list.dataset.added || 0));
  // A name no file system here holds: given as the page gets a file.
  await page.evaluate((names, text) => {
    const given = new DataTransfer();
    for (const name of names) {
      given.items.add(new File([text], name));
    }
    const input = document.getElementById('data-files');
    input.files = given.files;
    input.dispatchEvent(new Event('change'));
  }, [long, '成績.txt', '115學年度原始成績(好群).txt'], web.generatedDistribution(3));
  await page.waitForFunction((count) => Number(document.getElementById('file-list').dataset.added || 0) > count, {}, before);
  assert.deepEqual(await problems(page), [
    `${long}：檔名有 ${Buffer.byteLength(long)} 個位元組（UTF-8），超過 255 個位元組，存不進來`,
    '成績.txt：檔名不是資料檔的檔名（資料檔的檔名如 114學年度原始成績(商管群).txt）',
  ]);
  assert.notEqual(await listed(page, '115學年度原始成績(好群).txt'), null);
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});

test('each given file is removed on its own, a replaced sample coming back', async () => {
  const page = await web.openPage(session.browser, session.url, { width: 360, height: 740 });
  const folder = web.scratchFolder();
  const sample = '115學年度原始成績(範例群).txt';
  const other = '115學年度原始成績(另一群).txt';
  for (const name of [sample, other]) {
    fs.writeFileSync(path.join(folder, name), web.generatedDistribution(11).replace(/^\d+/, '-3'));
  }
  await web.addDataFiles(page, [path.join(folder, sample), path.join(folder, other)]);
  assert.ok((await listed(page, sample)).warnings.length > 0);
  const before = await page.$eval('#file-list', (list) => Number(list.dataset.added || 0));
  await web.press(page, `移除 ${sample}`);
  await page.waitForFunction((count) => Number(document.getElementById('file-list').dataset.added || 0) > count, {}, before);
  assert.deepEqual(await problems(page), [`${sample}：已移除，換回範例資料檔`]);
  assert.deepEqual(await listed(page, sample), { warnings: [], removable: false });
  assert.equal((await listed(page, other)).removable, true, 'the other file stays');
  // The sample's own numbers are back: the import gives check's top scores.
  await web.fill(page, '學群', '範例群');
  await web.fill(page, '去年：', '114');
  await web.fill(page, '今年：', '115');
  await web.press(page, '匯入資料');
  assert.equal(await web.textOf(page, '匯入狀態'), '匯入成功');
  const tops = (await web.cli(['check', path.join(web.samplesDir(), sample)])).stdout;
  const chinese = await page.$eval('#top-this-0', (box) => box.value);
  assert.ok(tops.includes(`國文：考生`) && tops.includes(`最高分 ${chinese}`), `${chinese} in ${tops}`);
  assert.deepEqual(page.pageErrors, []);
  await page.close();
});
