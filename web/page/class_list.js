// The class list: a file picked or dropped goes to the batch library
// (core/batch, in the class list module tesselin-class-list.js, loaded when
// a list is first given, through its start, feed and finish) a slice at a
// time, with what the first module gives as its last import
// (importSource), so that a long list never lies in memory whole; a list
// that takes more than a moment shows its progress and 停止換算. The page
// shows the rows the library gives back (a page of them at a time, rows),
// marks those with a 備註, and downloads the CSV the library wrote, which is
// what tesselin-cli batch writes. A new list empties the table and turns
// both downloads off until it has converted, so that a download is always
// of the list shown. 下載 Excel loads the workbook module
// (tesselin-workbook.js, with libxlsxwriter) the first time it is pressed,
// and hands it what the class list module gives as the list's source with
// the file's bytes; the workbook is what tesselin-cli batch -o NAME.xlsx
// writes.
'use strict';

(() => {
  const byId = (id) => document.getElementById(id);
  const input = byId('class-file');
  const zone = byId('class-drop-zone');
  const summary = byId('class-summary');
  const results = byId('class-results');
  const downloadButton = byId('download-class');
  const workbookButton = byId('download-workbook');
  const progress = byId('class-progress');
  const progressBar = byId('class-progress-bar');
  const progressText = byId('class-progress-text');
  const stopButton = byId('class-stop');
  // The converted list on the page: the CSV's bytes (a Blob), its name, and
  // the file it was read from.
  let written = null;
  let page = null;
  // The class list module's lists, once it has loaded (ClassLists).
  let lists = null;
  async function loadClassLists() {
    const module = await window.tesselinLoadModule('tesselin-class-list.js', 'createTesselinClassList');
    if (!lists) {
      lists = new module.ClassLists();
      // The module, for whoever waits for it.
      document.dispatchEvent(new CustomEvent('tesselin-class-lists', { detail: module }));
    }
    return lists;
  }
  function ready(session) {
    page = session;
    // Where the module is at hand (a page the service worker served, or the
    // single file, which holds it), it is made ready once the page is idle,
    // so that a list given later converts at once. Otherwise (a first visit)
    // it is fetched only when a list is given.
    const atHand = typeof window.createTesselinClassList === 'function' ||
      (navigator.serviceWorker && navigator.serviceWorker.controller);
    if (atHand) {
      const soon = window.requestIdleCallback || ((then) => setTimeout(then, 200));
      soon(() => loadClassLists().catch(() => {}));
    }
  }
  // The core may have become ready before this script ran (a deferred
  // script runs only once its file has come).
  if (window.tesselinPage) {
    ready(window.tesselinPage);
  } else {
    document.addEventListener('tesselin-ready', (event) => ready(event.detail), { once: true });
  }

  // The table shows a page of at most 100 rows, turned by 上一頁 and
  // 下一頁 (shown only for a longer list), so that a long list is drawn at
  // once; for print every row goes in (beforeprint) and the page shown comes
  // back after (afterprint). The rows are the library's; only which of them
  // are in the table is chosen here.
  const pageRows = 100;
  const paging = byId('class-paging');
  const pagingStatus = byId('class-paging-status');
  const previousButton = byId('class-previous');
  const nextButton = byId('class-next');
  // Made when a long list is first paged (making it costs the page's start
  // a noticeable moment on a slow phone).
  let count = null;
  const counted = (number) => (count ??= new Intl.NumberFormat('zh-TW')).format(number);
  let rowCount = 0;
  let first = 0;
  let body = null;
  function fillRows(from, to) {
    const lines = document.createDocumentFragment();
    for (const row of lists ? lists.rows(from, to) : []) {
      const line = document.createElement('tr');
      if (row.note) {
        line.className = 'noted';
      }
      for (const text of row.cells) {
        line.insertCell().textContent = text;
      }
      lines.append(line);
    }
    body.replaceChildren(lines);
  }
  function showPage(from) {
    first = from;
    const last = Math.min(from + pageRows, rowCount);
    fillRows(from, last);
    paging.hidden = rowCount <= pageRows;
    previousButton.disabled = from === 0;
    nextButton.disabled = last >= rowCount;
    pagingStatus.textContent = paging.hidden ? ''
      : `第 ${counted(from + 1)}–${counted(last)} 列，共 ${counted(rowCount)} 列`;
  }
  function turn(by, button, other) {
    showPage(first + by);
    if (button.disabled) {
      other.focus();
    }
  }
  previousButton.addEventListener('click', () => turn(-pageRows, previousButton, nextButton));
  nextButton.addEventListener('click', () => turn(pageRows, nextButton, previousButton));
  window.addEventListener('beforeprint', () => {
    if (body && rowCount > pageRows) {
      fillRows(0, rowCount);
    }
  });
  window.addEventListener('afterprint', () => {
    if (body && rowCount > pageRows) {
      fillRows(first, first + pageRows);
    }
  });

  // The outcome of a list (`csv` its CSV when it converted, `file` the file
  // it was read from): its summary (a success in the page's ink, a failure
  // in red), its captions and the first page of its rows; both downloads on
  // only for a list that converted.
  function show(outcome, csv, file) {
    window.tesselinSetText(summary, outcome.summary);
    summary.classList.toggle('failed', !outcome.ok);
    const head = document.createElement('thead');
    const captions = head.insertRow();
    for (const caption of outcome.header) {
      const cell = document.createElement('th');
      cell.scope = 'col';
      cell.textContent = caption;
      captions.append(cell);
    }
    body = document.createElement('tbody');
    rowCount = outcome.rowCount;
    showPage(0);
    results.replaceChildren(...(outcome.header.length > 0 ? [head, body] : []));
    written = outcome.ok ? { bytes: csv, name: outcome.csvName, file } : null;
    downloadButton.disabled = !written;
    if (workbookButton) {
      workbookButton.disabled = !written;
    }
  }

  // Nothing of an earlier list stays on the page while another converts.
  function clear() {
    written = null;
    downloadButton.disabled = true;
    if (workbookButton) {
      workbookButton.disabled = true;
    }
    rowCount = 0;
    body = null;
    results.replaceChildren();
    paging.hidden = true;
    pagingStatus.textContent = '';
    summary.textContent = '';
    summary.classList.remove('failed');
  }

  // The list being converted; a newer one, or 停止換算, ends it.
  let current = null;
  const sliceBytes = 512 * 1024;
  stopButton.addEventListener('click', () => {
    if (current) {
      current.stopped = true;
    }
  });

  async function convert(file) {
    if (!page) {
      return;
    }
    const run = { stopped: false };
    current = run;
    clear();
    if (!lists) {
      try {
        await loadClassLists();
      } catch (error) {
        if (current === run) {
          current = null;
          show({ ok: false, summary: `無法載入班級名單功能：${error.message}。`, header: [], rowCount: 0 });
        }
        return;
      }
      if (current !== run) {
        return;
      }
    }
    const refused = lists.start(page.importSource(), file.name, file.size);
    if (refused) {
      current = null;
      show(refused);
      return;
    }
    // The progress shows once the list takes more than a moment.
    progressBar.max = Math.max(file.size, 1);
    progressBar.value = 0;
    progressText.textContent = '';
    const shown = setTimeout(() => {
      if (current === run) {
        progress.hidden = false;
      }
    }, 300);
    let parts = [];
    let at = 0;
    let outcome = null;
    while (!outcome) {
      let piece = null;
      if (at < file.size) {
        try {
          piece = new Uint8Array(await file.slice(at, at + sliceBytes).arrayBuffer());
        } catch (error) {
          if (current === run) {
            outcome = lists.unread(error && error.message ? error.message : String(error));
          }
        }
      } else {
        // The end is taken in a task of its own too, after the last slice.
        await new Promise((resolve) => setTimeout(resolve, 0));
      }
      if (current !== run) {
        return;
      }
      if (outcome) {
        break;
      }
      if (run.stopped) {
        outcome = lists.stop();
        break;
      }
      const step = piece ? lists.feed(piece) : lists.finish();
      if (step.outcome) {
        outcome = step.outcome;
        if (outcome.csv) {
          parts.push(outcome.csv);
        }
      } else if (step.again) {
        parts = [];
        at = 0;
      } else {
        if (step.csv.length > 0) {
          parts.push(new Blob([step.csv]));
        }
        at += piece.length;
        progressBar.value = at;
        window.tesselinSetText(progressText, step.progress);
      }
    }
    clearTimeout(shown);
    current = null;
    progress.hidden = true;
    show(outcome, outcome.ok ? new Blob(parts) : null, file);
  }

  input.addEventListener('change', async () => {
    const file = input.files[0];
    input.value = '';
    if (file) {
      await convert(file);
    }
  });
  zone.addEventListener('drop', async (event) => {
    event.preventDefault();
    event.stopPropagation();
    if (event.dataTransfer && event.dataTransfer.files.length > 0) {
      await convert(event.dataTransfer.files[0]);
    }
  });
  // The page saves the file, as it saves the table's CSV.
  function download(bytes, name, type) {
    document.dispatchEvent(new CustomEvent('tesselin-download', { detail: { bytes, name, type } }));
  }
  downloadButton.addEventListener('click', () => {
    if (written) {
      download(written.bytes, written.name, 'text/csv');
    }
  });

  // The workbook module, loaded once (as the page loads its modules); when
  // it cannot be loaded, the message box says so with the reason, and the
  // next press tries again.
  const loadWorkbookModule = () => window.tesselinLoadModule('tesselin-workbook.js', 'createTesselinWorkbook');
  function tell(title, text, reason) {
    document.dispatchEvent(new CustomEvent('tesselin-message', {
      detail: { title, text, reason, then: () => workbookButton.focus() },
    }));
  }
  if (workbookButton) {
    workbookButton.addEventListener('click', async () => {
      const source = written && lists && lists.source();
      if (!source) {
        return;
      }
      const list = written;
      workbookButton.setAttribute('aria-busy', 'true');
      let module = null;
      try {
        module = await loadWorkbookModule();
      } catch (error) {
        workbookButton.removeAttribute('aria-busy');
        tell('下載 Excel', `無法載入 Excel 功能：${error.message}。`, '');
        return;
      }
      try {
        source.classList = new Uint8Array(await list.file.arrayBuffer());
      } catch (error) {
        workbookButton.removeAttribute('aria-busy');
        tell('下載 Excel', `讀不到 ${list.file.name}：${error && error.message ? error.message : error}。`, '');
        return;
      }
      if (list !== written) {
        workbookButton.removeAttribute('aria-busy');
        return;
      }
      try {
        const made = module.classListWorkbook(source);
        if (made.ok) {
          download(made.bytes, made.name, 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet');
        } else {
          window.tesselinSetText(summary, made.error);
          summary.classList.add('failed');
        }
      } finally {
        workbookButton.removeAttribute('aria-busy');
      }
    });
  }
})();
