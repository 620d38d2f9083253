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

  // The rows go into the table a slice at a time: the first slice at once,
  // with the downloads ready, the others in later tasks, so that a long
  // list shows its first rows at once and the page answers while the rest
  // follow (aria-busy until the last).
  const firstSlice = 100;
  const laterSlice = 200;
  let shown = 0;
  function appendRows(body, rows, from, to) {
    const slice = document.createDocumentFragment();
    for (const row of rows.slice(from, to)) {
      const line = document.createElement('tr');
      if (row.note) {
        line.className = 'noted';
      }
      for (const text of row.cells) {
        line.insertCell().textContent = text;
      }
      slice.append(line);
    }
    body.append(slice);
  }

  function show(outcome) {
    summary.textContent = outcome.summary;
    const head = document.createElement('thead');
    const captions = head.insertRow();
    for (const caption of outcome.header) {
      const cell = document.createElement('th');
      cell.scope = 'col';
      cell.textContent = caption;
      captions.append(cell);
    }
    const body = document.createElement('tbody');
    const rows = outcome.rows;
    appendRows(body, rows, 0, firstSlice);
    results.replaceChildren(head, body);
    const showing = ++shown;
    const more = (from) => {
      if (showing !== shown) {
        return;
      }
      if (from >= rows.length) {
        results.removeAttribute('aria-busy');
        return;
      }
      appendRows(body, rows, from, from + laterSlice);
      setTimeout(() => more(from + laterSlice), 0);
    };
    if (rows.length > firstSlice) {
      results.setAttribute('aria-busy', 'true');
      setTimeout(() => more(firstSlice), 0);
    } else {
      results.removeAttribute('aria-busy');
    }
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
  downloadButton.addEventListener('click', () => {
    if (written) {
      download(written.bytes, written.name, 'text/csv');
    }
  });

  // The workbook module, loaded once: the single file has its script
  // already; the site loads it from its own folder.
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
        element.onerror = reject;
        document.head.append(element);
      });
      workbookModule = script.then(() => createTesselinWorkbook({}));
      workbookModule.catch(() => {
        workbookModule = null;
      });
    }
    return workbookModule;
  }
  if (workbookButton) {
    workbookButton.addEventListener('click', async () => {
      const source = page && page.classListSource();
      if (!source) {
        return;
      }
      workbookButton.setAttribute('aria-busy', 'true');
      try {
        const made = (await loadWorkbookModule()).classListWorkbook(source);
        if (made.ok) {
          download(made.bytes, made.name, 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet');
        } else {
          summary.textContent = made.error;
        }
      } finally {
        workbookButton.removeAttribute('aria-busy');
      }
    });
  }
})();
