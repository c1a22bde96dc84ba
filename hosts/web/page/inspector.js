// The block inspector's tables: the lab's 64-value arrays of one block as 8x8 tables, each
// cell coloured by its value (samples as grey, signed values blue below zero and red above),
// and the block's facts.
const SIDE = 8;
const SAMPLE_MAX = 255;
// [array name, caption, kind]: samples are 0 ... 255, the others signed.
export const BLOCK_TABLES = Object.freeze([
  ['source', 'Source', 'sample'],
  ['prediction', 'Prediction', 'sample'],
  ['error', 'Error', 'signed'],
  ['coefficients', 'DCT coefficients', 'signed'],
  ['levels', 'Levels', 'signed'],
  ['dequantized', 'Dequantized', 'signed'],
  ['reconstructedError', 'Reconstructed error', 'signed'],
  ['reference', 'Reference', 'sample'],
  ['decoded', 'Decoded', 'sample'],
]);

// Relative luminance of an sRGB colour, for picking the more legible of black and white text.
function luminance(rgb) {
  const [r, g, b] = rgb.map((c) => {
    const s = c / SAMPLE_MAX;
    return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

function colour(value, kind, scale) {
  let rgb;
  if (kind === 'sample') {
    const v = Math.max(0, Math.min(SAMPLE_MAX, value));
    rgb = [v, v, v];
  } else {
    const fade = Math.round(SAMPLE_MAX * (1 - Math.min(1, Math.abs(value) / scale)));
    rgb = value < 0 ? [fade, fade, SAMPLE_MAX] : [SAMPLE_MAX, fade, fade];
  }
  // Contrast against white is 1.05 / (L + 0.05), against black (L + 0.05) / 0.05.
  const l = luminance(rgb);
  const text = 1.05 / (l + 0.05) > (l + 0.05) / 0.05 ? '#fff' : '#000';
  return { background: `rgb(${rgb.join(', ')})`, text };
}

function table(values, caption, kind) {
  const node = document.createElement('table');
  node.className = 'block-table';
  const title = document.createElement('caption');
  title.textContent = caption;
  node.append(title);
  const scale = Math.max(1, ...Array.from(values, Math.abs));
  for (let r = 0; r < SIDE; r++) {
    const row = document.createElement('tr');
    for (let c = 0; c < SIDE; c++) {
      const value = values[r * SIDE + c];
      const cell = document.createElement('td');
      const { background, text } = colour(value, kind, scale);
      cell.style.background = background;
      cell.style.color = text;
      cell.textContent = String(value);
      row.append(cell);
    }
    node.append(row);
  }
  return node;
}

// Fills `container` with the block's facts and tables.
export function showBlock(container, block) {
  const facts = document.createElement('p');
  const vectors = block.vectors.map(([dx, dy]) => `(${dx}, ${dy})`).join(' ');
  facts.className = 'block-facts';
  facts.textContent = `Block (${block.block[0]}, ${block.block[1]}) of frame ${block.frame}: ` +
    `vector${block.vectors.length > 1 ? 's' : ''} ${vectors}, SAD ${block.sad}, ` +
    `${block.vectorBits} vector bits, ${block.levelBits} level bits` +
    `${block.screened ? ', coded as zero without a transform' : ''}.`;
  const tables = document.createElement('div');
  tables.className = 'block-tables';
  for (const [name, caption, kind] of BLOCK_TABLES) tables.append(table(block[name], caption, kind));
  container.replaceChildren(facts, tables);
}
