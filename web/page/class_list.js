// The class list: a file picked or dropped goes to the batch library
// (core/batch, through the binding's convertClassList) as its bytes; the
// page shows the rows it gives back, marks those with a 備註, and downloads
// the CSV the library wrote, which is what tesselin-cli batch writes.
'use strict';

(() => {
  const byId = (id) => document.getElementById(id);
  const input = byId('class-file');
  const zone = byId('class-drop-zone');
  const summary = byId('class-summary');
  const results = byId('class-results');
  const downloadButton = byId('download-class');
  let written = null;
  let page = null;
  document.addEventListener('tesselin-ready', (event) => {
    page = event.detail;
  });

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
    for (const row of outcome.rows) {
      const line = body.insertRow();
      if (row.note) {
        line.className = 'noted';
      }
      row.cells.forEach((text) => {
        line.insertCell().textContent = text;
      });
    }
    results.replaceChildren(head, body);
    written = outcome.ok ? { bytes: outcome.csv, name: outcome.csvName } : null;
    downloadButton.disabled = !written;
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
  downloadButton.addEventListener('click', () => {
    if (written) {
      const url = URL.createObjectURL(new Blob([written.bytes], { type: 'text/csv' }));
      const link = document.createElement('a');
      link.href = url;
      link.download = written.name;
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(url), 10000);
    }
  });
})();
