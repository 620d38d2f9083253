// The class list: a file picked or dropped goes to the batch library
// (core/batch, through the binding's convertClassList) as its bytes; the
// page shows the rows it gives back, marks those with a 備註, and downloads
// the CSV the library wrote, which is what tesselin-cli batch writes. 下載
// Excel loads the workbook module (tesselin-workbook.js, with libxlsxwriter)
// the first time it is pressed, and hands it what the core gives as the
// list's source; the workbook is what tesselin-cli batch -o NAME.xlsx writes.
'use strict';

(() => {
  const byId = (id) => document.getElementById(id);
  const input = byId('class-file');
  const zone = byId('class-drop-zone');
  const summary = byId('class-summary');
  const results = byId('class-results');
  const downloadButton = byId('download-class');
  const workbookButton = byId('download-workbook');
  let written = null;
  let page = null;
  document.addEventListener('tesselin-ready', (event) => {
    page = event.detail;
  });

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
  const count = new Intl.NumberFormat('zh-TW');
  let rows = [];
  let first = 0;
  let body = null;
  function fillRows(from, to) {
    const lines = document.createDocumentFragment();
    for (const row of rows.slice(from, to)) {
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
    const last = Math.min(from + pageRows, rows.length);
    fillRows(from, last);
    paging.hidden = rows.length <= pageRows;
    previousButton.disabled = from === 0;
    nextButton.disabled = last >= rows.length;
    pagingStatus.textContent = paging.hidden ? ''
      : `第 ${count.format(from + 1)}–${count.format(last)} 列，共 ${count.format(rows.length)} 列`;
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
    if (body && rows.length > pageRows) {
      fillRows(0, rows.length);
    }
  });
  window.addEventListener('afterprint', () => {
    if (body && rows.length > pageRows) {
      fillRows(first, first + pageRows);
    }
  });

  function show(outcome) {
    // What the list came to: a success in the page's ink, a failure in red.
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
    rows = outcome.rows;
    showPage(0);
    results.replaceChildren(head, body);
    written = outcome.ok ? { bytes: outcome.csv, name: outcome.csvName } : null;
    downloadButton.disabled = !written;
    if (workbookButton) {
      workbookButton.disabled = !written;
    }
  }

  async function convert(file) {
    if (!page) {
      return;
    }
    show(page.convertClassList(new Uint8Array(await file.arrayBuffer()), file.name));
  }

  input.addEventListener('change', async () => {
    if (input.files.length > 0) {
      await convert(input.files[0]);
    }
    input.value = '';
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

  // The workbook module, loaded once: the single file has its script
  // already; the site loads it from its own folder. When it cannot be
  // loaded (offline before the site was kept, or a fetch that failed), the
  // message box says so with the reason, and the next press tries again.
  let workbookModule = null;
  function loadWorkbookModule() {
    if (!workbookModule) {
      const script = new Promise((resolve, reject) => {
        if (typeof createTesselinWorkbook === 'function') {
          resolve();
          return;
        }
        const element = document.createElement('script');
        element.src = 'tesselin-workbook.js';
        element.onload = resolve;
        element.onerror = () => {
          element.remove();
          reject(new Error('讀不到 tesselin-workbook.js，可能是沒有連上網路，這個頁面也還沒存進這台裝置'));
        };
        document.head.append(element);
      });
      workbookModule = script.then(() => createTesselinWorkbook({}).catch((error) => {
        throw new Error(`讀不到或無法啟動 tesselin-workbook.wasm（${error && error.message ? error.message : error}），可能是沒有連上網路，這個頁面也還沒存進這台裝置`);
      }));
      workbookModule.catch(() => {
        workbookModule = null;
      });
    }
    return workbookModule;
  }
  function tell(title, text, reason) {
    document.dispatchEvent(new CustomEvent('tesselin-message', {
      detail: { title, text, reason, then: () => workbookButton.focus() },
    }));
  }
  if (workbookButton) {
    workbookButton.addEventListener('click', async () => {
      const source = page && page.classListSource();
      if (!source) {
        return;
      }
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
