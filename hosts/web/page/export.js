// Saving what the page shows: a canvas as a PNG file, a lab table as CSV or JSON.
function download(blob, fileName) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

export function savePng(canvas, fileName) {
  canvas.toBlob((blob) => download(blob, fileName), 'image/png');
}

export function saveText(text, fileName, type) {
  download(new Blob([text], { type }), fileName);
}

// Rows of objects as CSV: a header row of `columns`, then one row per object; null is empty.
export function toCsv(rows, columns) {
  const cell = (v) => (v === null || v === undefined ? '' : String(v));
  return [columns.join(','), ...rows.map((r) => columns.map((c) => cell(r[c])).join(','))].join('\n') + '\n';
}
