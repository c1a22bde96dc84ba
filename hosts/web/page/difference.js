// |A − B| of the two views' pictures, amplified so that small coding differences show: the
// sample-wise absolute difference of what the two canvases show, times AMPLIFICATION,
// clipped to 255.
export const AMPLIFICATION = 4;
const MAX_SAMPLE = 255;

// The controls' canvases are drawn for display, not for reading back: each is copied one to one
// onto a canvas of the page's own that is made for reading, and read there.
let scratch = null;

// The grey level (red channel) of every pixel of a canvas.
function greys(canvas) {
  if (!scratch) scratch = document.createElement('canvas').getContext('2d', { willReadFrequently: true });
  scratch.canvas.width = canvas.width;
  scratch.canvas.height = canvas.height;
  scratch.drawImage(canvas, 0, 0);
  return scratch.getImageData(0, 0, canvas.width, canvas.height).data;
}

export function drawDifference(target, a, b) {
  const ctx = target.getContext('2d');
  const out = ctx.createImageData(target.width, target.height);
  const pa = greys(a);
  const pb = greys(b);
  for (let i = 0; i < out.data.length; i += 4) {
    const d = Math.min(MAX_SAMPLE, Math.abs(pa[i] - pb[i]) * AMPLIFICATION);
    out.data[i] = d;
    out.data[i + 1] = d;
    out.data[i + 2] = d;
    out.data[i + 3] = MAX_SAMPLE;
  }
  ctx.putImageData(out, 0, 0);
}
