// The page's script: it moves texts between the page and the core (every
// number, text and refusal comes from there), keeps the focus where the
// window keeps it, and inserts the picture the core draws as SVG text.
'use strict';

(() => {
  const byId = (id) => document.getElementById(id);
  const five = (prefix) => [0, 1, 2, 3, 4].map((k) => byId(`${prefix}-${k}`));

  const controls = {
    group: byId('group'),
    lastYear: byId('last-year'),
    thisYear: byId('this-year'),
    importButton: byId('import'),
    importStatus: byId('import-status'),
    importReason: byId('import-reason'),
    scores: five('score'),
    convert: byId('convert'),
    clearScores: byId('clear-scores'),
    weightedTotal: byId('weighted-total'),
    boundLower: five('bound-lower'),
    boundUpper: five('bound-upper'),
    boundLowerTotal: byId('bound-lower-total'),
    boundUpperTotal: byId('bound-upper-total'),
    boundLowerWeighted: byId('bound-lower-weighted'),
    boundUpperWeighted: byId('bound-upper-weighted'),
    rankSummary: byId('rank-summary'),
    topsLast: five('top-last'),
    topsThis: five('top-this'),
    convertPoints: byId('convert-points'),
    clearTops: byId('clear-tops'),
    pointLower: five('point-lower'),
    pointUpper: five('point-upper'),
    pointLowerTotal: byId('point-lower-total'),
    pointUpperTotal: byId('point-upper-total'),
    pointSummary: byId('point-summary'),
    picture: byId('picture'),
    pictureTitle: byId('picture-title'),
    tableTitle: byId('table-title'),
    tableNote: byId('table-note'),
    table: byId('equivalence'),
    tableDetails: byId('table-details'),
    downloadTable: byId('download-table'),
    dataFiles: byId('data-files'),
    dropZone: byId('drop-zone'),
    makeGroup: byId('make-group'),
    makeYear: byId('make-year'),
    tableZone: byId('table-zone'),
    tableFiles: byId('table-files'),
    makeStatus: byId('make-status'),
    downloadMade: byId('download-made'),
    countKind: byId('count-kind'),
    countKindReason: byId('count-kind-reason'),
    countKindPerScore: byId('count-kind-per-score'),
    countKindCumulative: byId('count-kind-cumulative'),
    countKindCancel: byId('count-kind-cancel'),
    keepFiles: byId('keep-files'),
    fileList: byId('file-list'),
    fileProblems: byId('file-problems'),
    carriedNote: byId('carried-note'),
    message: byId('message'),
    messageTitle: byId('message-title'),
    messageText: byId('message-text'),
    messageReason: byId('message-reason'),
    messageOk: byId('message-ok'),
  };

  let core = null;
  let page = null;
  let groups = [];
  // The data files the user added, for keeping them when asked to.
  const added = new Map();

  const texts = (boxes) => boxes.map((box) => box.value);
  // A text from the core; a name inside it comes between the marks U+2068
  // and U+2069 and is set in a <bdi> of its own (the marks left out), so
  // that a mark such as U+202E in a file's name cannot turn the text around
  // it.
  const isolated = /\u2068([^\u2068\u2069]*)\u2069/g;
  function textNodes(text) {
    const nodes = [];
    let at = 0;
    for (const match of text.matchAll(isolated)) {
      nodes.push(document.createTextNode(text.slice(at, match.index)));
      const name = document.createElement('bdi');
      name.textContent = match[1];
      nodes.push(name);
      at = match.index + match[0].length;
    }
    nodes.push(document.createTextNode(text.slice(at)));
    return nodes.filter((node) => node.nodeType !== Node.TEXT_NODE || node.data !== '');
  }
  const setText = (element, text) => {
    element.replaceChildren(...textNodes(text || ''));
  };
  // The class list's script shows its texts the same way.
  window.tesselinSetText = setText;

  // The message box: modal, one 確定 button; `then` runs once it is closed,
  // however it is closed.
  let afterMessage = null;
  function showMessage(title, text, reason, then) {
    setText(controls.messageTitle, title);
    setText(controls.messageText, text);
    setText(controls.messageReason, reason || '');
    afterMessage = then;
    controls.message.showModal();
    controls.messageOk.focus();
  }
  function messageClosed() {
    const then = afterMessage;
    afterMessage = null;
    if (then) {
      then();
    }
  }
  controls.messageOk.addEventListener('click', () => {
    controls.message.close();
    messageClosed();
  });
  // Escape closes it too.
  controls.message.addEventListener('close', messageClosed);
  // The class list's messages come through the same box.
  document.addEventListener('tesselin-message', (event) => {
    showMessage(event.detail.title, event.detail.text, event.detail.reason, event.detail.then);
  });

  // Enter in a score box converts, as in a form: 開始換算 of the scores in
  // a score box, of the grade points in a top-score box (when the button is
  // enabled). Tab keeps the page's reading order.
  const enterPresses = (boxes, button) => {
    for (const box of boxes) {
      box.addEventListener('keydown', (event) => {
        if (event.key === 'Enter' && !event.isComposing && !button.disabled) {
          event.preventDefault();
          button.click();
        }
      });
    }
  };
  enterPresses(controls.scores, controls.convert);
  enterPresses(controls.topsLast.concat(controls.topsThis), controls.convertPoints);

  // A result table too wide for its box (large text on a phone) scrolls
  // there: while it does, the box is a region that Tab reaches, named as the
  // page names it (data-scroll-label), so that a keyboard can scroll it;
  // otherwise it takes no focus.
  for (const box of document.querySelectorAll('.grid-box[data-scroll-label]')) {
    const title = box.dataset.scrollLabel;
    const fit = () => {
      if (box.scrollWidth > box.clientWidth) {
        box.tabIndex = 0;
        box.setAttribute('role', 'region');
        box.setAttribute('aria-label', title);
      } else {
        box.removeAttribute('tabindex');
        box.removeAttribute('role');
        box.removeAttribute('aria-label');
      }
    };
    new ResizeObserver(fit).observe(box);
    new ResizeObserver(fit).observe(box.querySelector('table'));
  }

  // The data files: the listing as list shows it, the groups and their years
  // for the boxes.
  function refreshFiles(propose) {
    const listing = page.files();
    controls.fileList.replaceChildren(
      ...listing.files.map((file) => {
        const item = document.createElement('li');
        item.dataset.file = file.file;
        const line = document.createElement('span');
        line.className = 'line';
        setText(line, file.line);
        item.append(line);
        item.classList.toggle('bad', !file.ok);
        item.classList.toggle('carried', file.carried);
        // What check warns about it, and, for a file the user gave, 移除.
        if (file.warnings.length > 0) {
          const warnings = document.createElement('ul');
          warnings.className = 'warnings';
          for (const warning of file.warnings) {
            const line = document.createElement('li');
            setText(line, warning);
            warnings.append(line);
          }
          item.append(warnings);
        }
        if (added.has(file.file)) {
          const remove = document.createElement('button');
          remove.type = 'button';
          remove.className = 'remove';
          remove.textContent = '移除';
          remove.setAttribute('aria-label', `移除 ${file.file}`);
          remove.addEventListener('click', () => removeFile(file.file));
          item.append(remove);
        }
        return item;
      }),
    );
    setText(controls.carriedNote, listing.carriedNote);
    controls.carriedNote.hidden = !listing.carriedNote;
    groups = listing.groups;
    byId('group-list').replaceChildren(
      ...groups.map((entry) => {
        const option = document.createElement('option');
        option.value = entry.group;
        return option;
      }),
    );
    refreshYears();
    if (propose && listing.suggestion && !controls.group.value && !controls.lastYear.value && !controls.thisYear.value) {
      controls.group.value = listing.suggestion.group;
      controls.lastYear.value = listing.suggestion.lastYear;
      controls.thisYear.value = listing.suggestion.thisYear;
      refreshYears();
    }
  }

  function refreshYears() {
    const entry = groups.find((candidate) => candidate.group === controls.group.value);
    byId('year-list').replaceChildren(
      ...(entry ? entry.years : []).map((year) => {
        const option = document.createElement('option');
        option.value = year;
        return option;
      }),
    );
  }
  controls.group.addEventListener('input', refreshYears);

  function showFileProblems(problems) {
    controls.fileProblems.replaceChildren(
      ...problems.map((problem) => {
        const item = document.createElement('li');
        setText(item, problem);
        return item;
      }),
    );
  }

  // The data files that came with the site (scripts/web-build --data), as
  // the list of #carried-data gives them: in the site their addresses,
  // fetched at once (null bytes for one that cannot be), in the single file
  // their bytes in hexadecimal.
  function carriedFiles() {
    const list = byId('carried-data');
    if (!list) {
      return Promise.resolve([]);
    }
    return Promise.all(
      JSON.parse(list.textContent).map(async (entry) => {
        if (entry.hex !== undefined) {
          const bytes = new Uint8Array(entry.hex.length / 2);
          for (let k = 0; k < bytes.length; k += 1) {
            bytes[k] = parseInt(entry.hex.substr(2 * k, 2), 16);
          }
          return { name: entry.name, bytes };
        }
        try {
          const response = await fetch(entry.href);
          if (response.ok) {
            return { name: entry.name, bytes: new Uint8Array(await response.arrayBuffer()) };
          }
        } catch {
          // Offline before the site was kept: said below.
        }
        return { name: entry.name, bytes: null };
      }),
    );
  }

  // Every file given is named: what it replaced, or why it cannot be
  // taken; the core says which.
  async function addFiles(files) {
    const problems = [];
    for (const file of files) {
      const problem = page.fileNameProblem(file.name);
      if (problem) {
        problems.push(problem);
        continue;
      }
      let bytes = null;
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch (error) {
        problems.push(core.Page.fileUnread(file.name, error && error.message ? error.message : String(error)));
        continue;
      }
      const outcome = page.addDataFile(file.name, bytes);
      if (outcome.problem) {
        problems.push(outcome.problem);
        continue;
      }
      if (outcome.notice) {
        problems.push(outcome.notice);
      }
      added.set(file.name, bytes);
    }
    showFileProblems(problems);
    refreshFiles(false);
    if (controls.keepFiles.checked) {
      await keepAddedFiles();
    }
    // How many times files were added, for whoever waits for them.
    controls.fileList.dataset.added = String(Number(controls.fileList.dataset.added || 0) + 1);
  }

  // 移除: the file leaves the page, and the browser's storage when kept.
  async function removeFile(name) {
    const said = page.removeDataFile(name);
    added.delete(name);
    showFileProblems([said]);
    refreshFiles(false);
    if (controls.keepFiles.checked) {
      try {
        const database = await openStore();
        await new Promise((resolve, reject) => {
          const transaction = database.transaction('files', 'readwrite');
          transaction.objectStore('files').delete(name);
          transaction.oncomplete = resolve;
          transaction.onerror = () => reject(transaction.error);
        });
        database.close();
      } catch {
        // The file is gone from the page all the same.
      }
    }
    controls.fileList.dataset.added = String(Number(controls.fileList.dataset.added || 0) + 1);
  }

  controls.dataFiles.addEventListener('change', async () => {
    await addFiles([...controls.dataFiles.files]);
    controls.dataFiles.value = '';
  });
  for (const name of ['dragenter', 'dragover']) {
    document.addEventListener(name, (event) => {
      event.preventDefault();
      controls.dropZone.classList.add('dragging');
    });
  }
  document.addEventListener('dragleave', (event) => {
    if (event.target === controls.dropZone) {
      controls.dropZone.classList.remove('dragging');
    }
  });
  document.addEventListener('drop', async (event) => {
    event.preventDefault();
    controls.dropZone.classList.remove('dragging');
    if (event.dataTransfer && event.dataTransfer.files.length > 0) {
      // Tables dropped on their own zone become a data file; anything else
      // dropped is taken for data files.
      if (controls.tableZone.contains(event.target)) {
        await makeDataFile([...event.dataTransfer.files]);
      } else {
        await addFiles([...event.dataTransfer.files]);
      }
    }
  });

  // A data file made from published tables, as make makes it: the core
  // reads and refuses the tables; when it cannot tell what a count column
  // holds, the page asks (as make's --per-score and --cumulative would say)
  // and tries again.
  let made = null;
  function askCountKind(reason) {
    setText(controls.countKindReason, reason);
    controls.countKind.showModal();
    controls.countKindPerScore.focus();
    return new Promise((resolve) => {
      const answer = (kind) => () => {
        controls.countKind.close();
        resolve(kind);
      };
      controls.countKindPerScore.onclick = answer(1);
      controls.countKindCumulative.onclick = answer(2);
      controls.countKindCancel.onclick = answer(0);
      controls.countKind.onclose = () => resolve(0);
    });
  }
  // A module of the page loaded once, when it is first needed: `script`
  // (with the .wasm of its name beside it) and its factory `factory`. The
  // single file has its script already; the site loads it from its own
  // folder. When it cannot be loaded (offline before the site was kept, or a
  // fetch that failed), the promise fails with the reason, and the next call
  // tries again. The class list's script loads its modules the same way.
  const modules = new Map();
  function loadModule(script, factory) {
    if (!modules.has(script)) {
      const offline = '可能是沒有連上網路，這個頁面也還沒存進這台裝置';
      const loaded = new Promise((resolve, reject) => {
        if (typeof window[factory] === 'function') {
          resolve();
          return;
        }
        const element = document.createElement('script');
        element.src = script;
        element.onload = resolve;
        element.onerror = () => {
          element.remove();
          reject(new Error(`讀不到 ${script}，${offline}`));
        };
        document.head.append(element);
      }).then(() => window[factory]({}).catch((error) => {
        throw new Error(`讀不到或無法啟動 ${script.replace(/\.js$/, '.wasm')}（${error && error.message ? error.message : error}），${offline}`);
      }));
      modules.set(script, loaded);
      loaded.catch(() => {
        modules.delete(script);
      });
    }
    return modules.get(script);
  }
  window.tesselinLoadModule = loadModule;
  // Forgets the module `script` after one of its calls threw (a WebAssembly
  // trap, an abort when its memory ran out): its memory may be left half
  // changed, and a later call could then give a wrong result without a word.
  // The next call loads it anew.
  function dropModule(script) {
    modules.delete(script);
  }
  // The tables module, when tables are first given; should it not load, the
  // status line says why.
  const tablesScript = 'tesselin-tables.js';
  const loadTablesModule = () => loadModule(tablesScript, 'createTesselinTables');
  async function makeDataFile(files) {
    const tables = [];
    for (const file of files) {
      tables.push({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) });
    }
    const reason = (error) => (error && error.message ? error.message : String(error));
    let outcome;
    let tablesCore = null;
    try {
      tablesCore = await loadTablesModule();
    } catch (error) {
      outcome = { ok: false, message: reason(error) };
    }
    if (tablesCore) {
      try {
        const make = (kind) => tablesCore.makeDataFile(controls.makeYear.value, controls.makeGroup.value, tables, kind);
        outcome = make(0);
        if (!outcome.ok && outcome.askKind) {
          const kind = await askCountKind(outcome.message);
          if (kind !== 0) {
            outcome = make(kind);
          }
        }
      } catch (error) {
        dropModule(tablesScript);
        outcome = { ok: false, message: core.Page.makingFailed(reason(error)) };
      }
    }
    const unwritten = outcome.ok ? page.addMadeFile(outcome.name, outcome.bytes) : '';
    if (unwritten) {
      outcome = { ok: false, message: unwritten };
    }
    setText(controls.makeStatus, outcome.message);
    controls.makeStatus.className = outcome.ok ? 'reason ok' : 'reason failed';
    if (outcome.ok) {
      made = { name: outcome.name, bytes: outcome.bytes };
      added.set(outcome.name, outcome.bytes);
      controls.downloadMade.disabled = false;
      refreshFiles(false);
      if (controls.keepFiles.checked) {
        await keepAddedFiles();
      }
    }
    // How many times tables were given, for whoever waits for them.
    controls.makeStatus.dataset.tried = String(Number(controls.makeStatus.dataset.tried || 0) + 1);
  }
  controls.tableFiles.addEventListener('change', async () => {
    await makeDataFile([...controls.tableFiles.files]);
    controls.tableFiles.value = '';
  });
  controls.downloadMade.addEventListener('click', () => {
    if (made) {
      download(made.bytes, made.name, 'text/plain');
    }
  });

  // Keeping the added files in the browser's storage, only when asked.
  const storeName = 'tesselin-data-files';
  function openStore() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open(storeName, 1);
      request.onupgradeneeded = () => request.result.createObjectStore('files', { keyPath: 'name' });
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }
  async function keepAddedFiles() {
    const database = await openStore();
    await new Promise((resolve, reject) => {
      const transaction = database.transaction('files', 'readwrite');
      const files = transaction.objectStore('files');
      for (const [name, bytes] of added) {
        files.put({ name, bytes });
      }
      transaction.oncomplete = resolve;
      transaction.onerror = () => reject(transaction.error);
    });
    database.close();
  }
  async function restoreKeptFiles() {
    if (!window.indexedDB || !indexedDB.databases) {
      return;
    }
    const known = await indexedDB.databases();
    if (!known.some((database) => database.name === storeName)) {
      return;
    }
    const database = await openStore();
    const kept = await new Promise((resolve, reject) => {
      const request = database.transaction('files').objectStore('files').getAll();
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    database.close();
    for (const file of kept) {
      if (!page.fileNameProblem(file.name)) {
        core.FS.writeFile(page.dataPath(file.name), file.bytes);
        added.set(file.name, file.bytes);
      }
    }
    controls.keepFiles.checked = true;
  }
  controls.keepFiles.addEventListener('change', async () => {
    try {
      if (controls.keepFiles.checked) {
        await keepAddedFiles();
      } else {
        indexedDB.deleteDatabase(storeName);
      }
    } catch {
      controls.keepFiles.checked = false;
    }
  });

  // 匯入資料
  controls.importButton.addEventListener('click', () => {
    const outcome = page.importData(controls.lastYear.value, controls.thisYear.value, controls.group.value);
    setText(controls.importStatus, outcome.status);
    controls.importStatus.className = outcome.ok ? 'status ok' : 'status failed';
    if (!outcome.ok) {
      setText(controls.importReason, outcome.reason);
      showMessage(outcome.title, outcome.message, outcome.reason, () => controls.lastYear.focus());
      return;
    }
    setText(controls.importReason, '');
    const boxes = controls.topsLast.concat(controls.topsThis);
    outcome.topBoxes.forEach((text, k) => {
      if (text !== null) {
        boxes[k].value = text;
      }
    });
    controls.convert.disabled = false;
    tableShown = false;
    setText(controls.tableTitle, page.tableTitle());
    controls.downloadTable.disabled = false;
    if (controls.tableDetails.open) {
      showTable();
    }
    controls.scores[0].focus();
  });

  // 開始換算 of the scores.
  controls.convert.addEventListener('click', () => {
    const outcome = page.convertRanks(texts(controls.scores));
    outcome.scoreTexts.forEach((text, k) => {
      if (controls.scores[k].value !== text) {
        controls.scores[k].value = text;
      }
    });
    if (!outcome.ok) {
      showMessage(outcome.title, outcome.message, '', () => controls.scores[outcome.refused].focus());
      return;
    }
    setText(controls.weightedTotal, outcome.weightedTotalText);
    outcome.lower.forEach((text, k) => setText(controls.boundLower[k], text));
    setText(controls.boundLowerTotal, outcome.lowerTotal);
    setText(controls.boundLowerWeighted, outcome.weightedLowerTotal);
    outcome.upper.forEach((text, k) => setText(controls.boundUpper[k], text));
    setText(controls.boundUpperTotal, outcome.upperTotal);
    setText(controls.boundUpperWeighted, outcome.weightedUpperTotal);
    setText(controls.rankSummary, outcome.summary);
    drawPicture(outcome.picture);
    controls.convertPoints.disabled = false;
  });

  // 開始換算 of the top scores.
  controls.convertPoints.addEventListener('click', () => {
    const outcome = page.convertGradePoints(
      texts(controls.topsLast),
      texts(controls.topsThis),
      controls.boundLower.map((cell) => cell.textContent),
      controls.boundUpper.map((cell) => cell.textContent),
      texts(controls.scores),
    );
    if (!outcome.ok) {
      const boxes = controls.topsLast.concat(controls.topsThis, controls.scores);
      showMessage(outcome.title, outcome.message, '', () => boxes[outcome.refused].focus());
      return;
    }
    outcome.lower.forEach((text, k) => setText(controls.pointLower[k], text));
    setText(controls.pointLowerTotal, outcome.lowerTotal);
    outcome.upper.forEach((text, k) => setText(controls.pointUpper[k], text));
    setText(controls.pointUpperTotal, outcome.upperTotal);
    setText(controls.pointSummary, outcome.summary);
  });

  // 清除重填
  controls.clearScores.addEventListener('click', () => {
    controls.scores.forEach((box) => {
      box.value = '';
    });
    controls.scores[0].focus();
  });
  controls.clearTops.addEventListener('click', () => {
    controls.topsLast.concat(controls.topsThis).forEach((box) => {
      box.value = '';
    });
    controls.topsLast[0].focus();
  });

  // The whole table of the last successful import, made when it is first
  // opened after an import.
  let tableShown = false;
  function showTable() {
    const table = page.table();
    if (!table) {
      return;
    }
    tableShown = true;
    setText(controls.tableTitle, table.title);
    setText(controls.tableNote, table.note);
    const head = document.createElement('thead');
    const top = head.insertRow();
    const first = document.createElement('th');
    first.rowSpan = 2;
    first.scope = 'col';
    top.append(first);
    const second = head.insertRow();
    table.subjects.forEach((subject) => {
      const cell = document.createElement('th');
      cell.colSpan = table.columns.length;
      cell.scope = 'colgroup';
      cell.textContent = subject;
      top.append(cell);
      table.columns.forEach((column) => {
        const caption = document.createElement('th');
        caption.scope = 'col';
        caption.textContent = column;
        second.append(caption);
      });
    });
    const body = document.createElement('tbody');
    table.rows.forEach((row) => {
      const line = body.insertRow();
      row.forEach((text, k) => {
        const cell = document.createElement(k === 0 ? 'th' : 'td');
        if (k === 0) {
          cell.scope = 'row';
        }
        cell.textContent = text;
        line.append(cell);
      });
    });
    first.textContent = table.scoreCaption;
    const foot = document.createElement('tfoot');
    // Printed at the foot of every page of the table (hidden on screen).
    const notice = foot.insertRow().insertCell();
    notice.colSpan = 1 + table.subjects.length * table.columns.length;
    notice.textContent = byId('trial-notice').textContent;
    foot.setAttribute('aria-hidden', 'true');
    controls.table.replaceChildren(head, body, foot);
  }
  controls.tableDetails.addEventListener('toggle', () => {
    if (controls.tableDetails.open && !tableShown) {
      showTable();
    }
  });

  function download(bytes, name, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }
  // The class list's downloads are saved the same way.
  document.addEventListener('tesselin-download', (event) => {
    download(event.detail.bytes, event.detail.name, event.detail.type);
  });
  controls.downloadTable.addEventListener('click', () => {
    const table = page.table();
    if (table) {
      download(table.csv, table.csvName, 'text/csv');
    }
  });

  // The picture: one panel per subject, drawn by the core as SVG text,
  // and the legend. A panel's texts are 15 units high in its 320 units,
  // so that they are read at 12 px or more wherever the page lays a panel
  // out (the style keeps a panel 256 px wide at the least).
  // The SVG text is read by the HTML parser into a template's contents
  // (inert until the element is appended): three times as fast as
  // DOMParser's XML parser.
  const svgReader = document.createElement('template');
  function drawPanel(panel) {
    const figure = document.createElement('figure');
    figure.className = 'panel';
    const caption = document.createElement('figcaption');
    const heading = document.createElement('strong');
    heading.textContent = panel.heading;
    caption.append(heading, panel.caption);
    svgReader.innerHTML = panel.svg;
    const svg = svgReader.content.firstElementChild;
    svg.setAttribute('role', 'img');
    svg.setAttribute('aria-label', panel.description);
    figure.append(caption, svg);
    return figure;
  }

  function drawLegend(picture) {
    const figure = document.createElement('figure');
    figure.className = 'panel';
    const caption = document.createElement('figcaption');
    const heading = document.createElement('strong');
    heading.textContent = picture.legendHeading;
    caption.append(heading);
    const list = document.createElement('ul');
    list.className = 'legend';
    const entry = (swatch, text, opacity = 1) => {
      const item = document.createElement('li');
      if (swatch) {
        const mark = document.createElement('span');
        mark.className = 'swatch';
        mark.style.background = swatch;
        if (opacity !== 1) {
          mark.style.opacity = String(opacity);
        }
        mark.setAttribute('aria-hidden', 'true');
        item.append(mark);
      }
      item.append(...textNodes(text));
      list.append(item);
      return item;
    };
    entry(picture.colours.thisYear, picture.thisYearCaption);
    entry(picture.colours.lastYear, picture.lastYearCaption);
    entry(picture.colours.candidate, picture.candidateCaption);
    entry(picture.colours.band, picture.bandCaption, picture.bandOpacity);
    entry(null, picture.weightedTotalText).className = 'result';
    entry(null, picture.summaryText).className = 'result';
    entry(null, picture.groupLine);
    figure.append(caption, list);
    return figure;
  }

  function drawPicture(picture) {
    setText(controls.pictureTitle, picture.title);
    controls.picture.replaceChildren(...picture.panels.map(drawPanel), drawLegend(picture));
  }

  // The site keeps the licence texts in licences.html, linked from the
  // footer (the single file holds them): they take the link's place when
  // 授權 is first opened. Should they not come, the link stays, and the
  // next opening asks again.
  const licenceTexts = byId('licence-texts');
  if (licenceTexts) {
    const licences = licenceTexts.closest('details');
    const fetchTexts = async () => {
      if (!licences.open) {
        return;
      }
      licences.removeEventListener('toggle', fetchTexts);
      try {
        const response = await fetch(licenceTexts.querySelector('a').href);
        if (!response.ok) {
          throw new Error(`${response.status}`);
        }
        const texts = new DOMParser().parseFromString(await response.text(), 'text/html');
        licenceTexts.replaceWith(...texts.body.childNodes);
      } catch {
        licences.addEventListener('toggle', fetchTexts);
      }
    };
    licences.addEventListener('toggle', fetchTexts);
  }

  // The core: in the site its .wasm was asked for by index.html's first
  // script (window.tesselinWasm), and is compiled as it comes when the
  // server says it is WebAssembly (application/wasm), else from its bytes;
  // the single file has it inside the core's script.
  function createCore() {
    const asked = window.tesselinWasm;
    if (!asked) {
      return createTesselin({});
    }
    let failed = null;
    const failure = new Promise((resolve, reject) => {
      failed = reject;
    });
    const instantiateWasm = (imports, receive) => {
      asked.then((response) => {
        if (!response.ok) {
          throw new Error(`tesselin.wasm: ${response.status} ${response.statusText}`);
        }
        const type = (response.headers.get('Content-Type') || '').split(';')[0].trim();
        return type === 'application/wasm' && WebAssembly.instantiateStreaming
          ? WebAssembly.instantiateStreaming(response, imports)
          : response.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
      }).then((made) => receive(made.instance, made.module), failed);
      return {};
    };
    return Promise.race([createTesselin({ instantiateWasm }), failure]);
  }

  async function start() {
    const carried = carriedFiles();
    core = await createCore();
    page = new core.Page();
    setText(byId('trial-notice'), core.trialNotice());
    setText(byId('version'), core.version());
    const problems = [];
    for (const file of await carried) {
      const problem = file.bytes ? page.addCarriedFile(file.name, file.bytes) : core.Page.carriedFileMissing(file.name);
      if (problem) {
        problems.push(problem);
      }
    }
    showFileProblems(problems);
    refreshFiles(true);
    // The page's session, for the scripts that run after this one however
    // late (the class list's waits for its own file, which may still be
    // coming when the core is ready), and the event for those already there.
    window.tesselinPage = page;
    document.documentElement.dataset.ready = 'true';
    document.dispatchEvent(new CustomEvent('tesselin-ready', { detail: page }));
    // The files kept from an earlier visit join the listing as soon as the
    // browser's storage gives them.
    try {
      await restoreKeptFiles();
      refreshFiles(true);
    } catch {
      controls.keepFiles.checked = false;
    }
    document.documentElement.dataset.restored = 'true';
    if ((location.protocol === 'http:' || location.protocol === 'https:') && 'serviceWorker' in navigator) {
      // Once the page has loaded and is idle, so that the worker's copies of
      // the site (the workbook part among them) take nothing from the first
      // visit's network.
      const whenIdle = () =>
        window.requestIdleCallback ? requestIdleCallback(keepUpToDate, { timeout: 3000 }) : setTimeout(keepUpToDate, 500);
      if (document.readyState === 'complete') {
        whenIdle();
      } else {
        window.addEventListener('load', whenIdle, { once: true });
      }
    }
  }

  // A new version of the site installs beside the one this page runs on
  // and waits (sw.js); the page says so, and 重新載入 puts it in charge and
  // loads the page again from it. The first version needs no asking.
  function keepUpToDate() {
    const notice = byId('update-notice');
    let asked = false;
    const offer = (worker) => {
      notice.hidden = false;
      byId('update-reload').onclick = () => {
        asked = true;
        worker.postMessage('take-over');
      };
    };
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (asked) {
        asked = false;
        location.reload();
      }
    });
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then((registration) => {
      const watch = (worker) => {
        worker.addEventListener('statechange', () => {
          if (worker.state === 'installed' && navigator.serviceWorker.controller) {
            offer(worker);
          }
        });
      };
      if (registration.waiting && navigator.serviceWorker.controller) {
        offer(registration.waiting);
      }
      if (registration.installing) {
        watch(registration.installing);
      }
      registration.addEventListener('updatefound', () => watch(registration.installing));
    }).catch(() => {});
  }
  start();
})();
