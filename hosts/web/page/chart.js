// The bits-per-frame chart of a lab run: one bar per frame, stacked as vector bits and level
// bits, with a frame axis, a bits axis and, where the mode decodes, a PSNR line on its own axis.
const VECTOR_COLOUR = 'rgb(0, 41, 153)';
const LEVEL_COLOUR = 'rgb(120, 160, 230)';
const PSNR_COLOUR = 'rgb(200, 80, 0)';
const AXIS_COLOUR = '#555';
const MARGIN = Object.freeze({ left: 44, right: 36, top: 16, bottom: 18 });
export const FRAME_LABEL_EVERY = 4;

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

function plotArea(canvas) {
  return {
    left: MARGIN.left,
    top: MARGIN.top,
    width: canvas.width - MARGIN.left - MARGIN.right,
    height: canvas.height - MARGIN.top - MARGIN.bottom,
  };
}

// `bars`: per frame { vector, level } bits (either may be 0); `psnr`: per frame dB or null, or
// no line at all when `psnr` is null.
export function drawFramesChart(canvas, bars, psnr) {
  const ctx = canvas.getContext('2d');
  ctx.clearRect(0, 0, canvas.width, canvas.height);
  const area = plotArea(canvas);
  const top = niceCeiling(Math.max(1, ...bars.map((b) => b.vector + b.level)));
  const slot = area.width / bars.length;
  const baseline = area.top + area.height;
  const height = (bits) => Math.round((area.height * Math.max(0, bits)) / top);
  bars.forEach((b, i) => {
    const x = Math.round(area.left + i * slot) + 1;
    const w = Math.max(1, Math.floor(slot) - 2);
    const hv = height(b.vector);
    const hl = height(b.vector + b.level) - hv;
    ctx.fillStyle = VECTOR_COLOUR;
    ctx.fillRect(x, baseline - hv, w, hv);
    ctx.fillStyle = LEVEL_COLOUR;
    ctx.fillRect(x, baseline - hv - hl, w, hl);
  });
  ctx.strokeStyle = AXIS_COLOUR;
  ctx.fillStyle = AXIS_COLOUR;
  ctx.font = '10px sans-serif';
  ctx.lineWidth = 1;
  ctx.beginPath();
  ctx.moveTo(area.left - 0.5, area.top);
  ctx.lineTo(area.left - 0.5, baseline + 0.5);
  ctx.lineTo(area.left + area.width, baseline + 0.5);
  ctx.stroke();
  ctx.textAlign = 'right';
  ctx.textBaseline = 'middle';
  ctx.fillText(shortNumber(top), area.left - 4, area.top + 4);
  ctx.fillText('0', area.left - 4, baseline);
  ctx.textAlign = 'center';
  ctx.textBaseline = 'top';
  for (let i = 0; i < bars.length; i += FRAME_LABEL_EVERY) {
    ctx.fillText(String(i), area.left + (i + 0.5) * slot, baseline + 4);
  }
  ctx.textAlign = 'left';
  ctx.textBaseline = 'top';
  ctx.fillText('bits', 2, 2);
  if (!psnr) return;
  const finite = psnr.filter((p) => p !== null);
  if (!finite.length) return;
  const low = Math.floor(Math.min(...finite) / 5) * 5;
  const high = Math.ceil(Math.max(...finite) / 5) * 5 || low + 5;
  const span = Math.max(1, high - low);
  const y = (p) => baseline - (area.height * (p - low)) / span;
  ctx.strokeStyle = PSNR_COLOUR;
  ctx.fillStyle = PSNR_COLOUR;
  ctx.lineWidth = 2;
  ctx.beginPath();
  let drawing = false;
  psnr.forEach((p, i) => {
    if (p === null) {
      drawing = false;
      return;
    }
    const x = area.left + (i + 0.5) * slot;
    if (drawing) ctx.lineTo(x, y(p));
    else ctx.moveTo(x, y(p));
    drawing = true;
  });
  ctx.stroke();
  ctx.textAlign = 'left';
  ctx.textBaseline = 'middle';
  ctx.fillText(`${high}`, area.left + area.width + 4, area.top + 4);
  ctx.fillText(`${low}`, area.left + area.width + 4, baseline);
  ctx.textBaseline = 'top';
  ctx.textAlign = 'right';
  ctx.fillText('PSNR dB', canvas.width - 2, 2);
}

// The frame whose bar is under canvas x (in canvas pixels), or null.
export function frameAt(canvas, x, count) {
  const area = plotArea(canvas);
  const frame = Math.floor(((x - area.left) * count) / area.width);
  return frame >= 0 && frame < count ? frame : null;
}
