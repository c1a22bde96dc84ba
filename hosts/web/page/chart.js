// The bits-per-frame chart: one bar per frame from the labels a bits mode wrote ("%d bits"),
// with a frame axis and a bits axis.
const BAR_COLOUR = 'rgb(0, 41, 153)';
const AXIS_COLOUR = '#555';
const MARGIN = Object.freeze({ left: 44, right: 6, top: 6, bottom: 18 });

// Bits of each frame, 0 for a label that carries none.
export function bitsOfLabels(labels) {
  return labels.map((label) => Number(/^(-?\d+) bits/.exec(label)?.[1] ?? 0));
}

// A round axis maximum at or above `top`: 1, 2 or 5 times a power of ten.
function niceCeiling(top) {
  const power = 10 ** Math.floor(Math.log10(Math.max(1, top)));
  return [1, 2, 5, 10].map((m) => m * power).find((v) => v >= top);
}

// 1500 as "1500", 20000 as "20k", 3000000 as "3M": axis labels that fit the margin.
function shortNumber(value) {
  if (value >= 1e6) return `${value / 1e6}M`;
  if (value >= 1e4) return `${value / 1e3}k`;
  return String(value);
}

export function drawBitsChart(canvas, bits) {
  const ctx = canvas.getContext('2d');
  const { width, height } = canvas;
  ctx.clearRect(0, 0, width, height);
  const plotWidth = width - MARGIN.left - MARGIN.right;
  const plotHeight = height - MARGIN.top - MARGIN.bottom;
  const top = niceCeiling(Math.max(1, ...bits));
  const slot = plotWidth / bits.length;
  ctx.fillStyle = BAR_COLOUR;
  bits.forEach((b, i) => {
    const h = Math.round((plotHeight * Math.max(0, b)) / top);
    const x = Math.round(MARGIN.left + i * slot) + 1;
    ctx.fillRect(x, MARGIN.top + plotHeight - h, Math.max(1, Math.floor(slot) - 2), h);
  });
  ctx.strokeStyle = AXIS_COLOUR;
  ctx.fillStyle = AXIS_COLOUR;
  ctx.font = '10px sans-serif';
  ctx.beginPath();
  ctx.moveTo(MARGIN.left - 0.5, MARGIN.top);
  ctx.lineTo(MARGIN.left - 0.5, MARGIN.top + plotHeight + 0.5);
  ctx.lineTo(width - MARGIN.right, MARGIN.top + plotHeight + 0.5);
  ctx.stroke();
  ctx.textAlign = 'right';
  ctx.textBaseline = 'middle';
  ctx.fillText(shortNumber(top), MARGIN.left - 4, MARGIN.top + 4);
  ctx.fillText('0', MARGIN.left - 4, MARGIN.top + plotHeight);
  ctx.textAlign = 'center';
  ctx.textBaseline = 'top';
  for (let i = 0; i < bits.length; i += 4) {
    ctx.fillText(String(i), MARGIN.left + (i + 0.5) * slot, MARGIN.top + plotHeight + 4);
  }
}

// The frame whose bar is under canvas x (in canvas pixels), or null.
export function frameAt(canvas, x, count) {
  const plotWidth = canvas.width - MARGIN.left - MARGIN.right;
  const frame = Math.floor(((x - MARGIN.left) * count) / plotWidth);
  return frame >= 0 && frame < count ? frame : null;
}
