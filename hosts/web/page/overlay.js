// What the page draws over a view's picture: a heat map of one value per block with its
// legend, the motion field as arrows, and the inspected block's outline with its vectors. The overlay has the
// canvas's geometry times SCALE, so lines stay thin when the view is zoomed.
export const SCALE = 4;
const CANVAS = Object.freeze({ width: 352, height: 288 });
// Basket lives in this window of the canvas; its lab blocks count from the window's corner.
export const WINDOW = Object.freeze({ left: 88, top: 72, cols: 22, rows: 18 });
export const BLOCK = 8;
const GRID = Object.freeze({ cols: 44, rows: 36 });
const OUTLINE = 'rgb(255, 220, 0)';
const SHADOW = 'rgb(0, 0, 0)';
const HEAT_ALPHA = 0.55;
const VECTOR = 'rgb(255, 255, 255)';
const ZERO_ALPHA = 0.35;

// Overlays drawn on since they were last cleared. A clean one is not cleared again, so its
// 2-D context (a bitmap of SCALE² times the canvas) is made only once something is drawn.
const drawnOn = new WeakSet();

function drawingContext(canvas) {
  drawnOn.add(canvas);
  return canvas.getContext('2d');
}

export function prepareOverlay(canvas) {
  canvas.width = CANVAS.width * SCALE;
  canvas.height = CANVAS.height * SCALE;
  drawnOn.delete(canvas);
}

// Block columns and rows of a sequence's area, and where the area starts on the canvas.
export function blockArea(sequence) {
  return sequence === 3 ? WINDOW : { left: 0, top: 0, ...GRID };
}

// The block under canvas point (x, y) for `sequence`, or null outside its area.
export function blockAt(sequence, x, y) {
  const area = blockArea(sequence);
  const col = Math.floor((x - area.left) / BLOCK);
  const row = Math.floor((y - area.top) / BLOCK);
  return col >= 0 && row >= 0 && col < area.cols && row < area.rows ? [col, row] : null;
}

// Cold to hot: dark blue, through green and yellow, to red, for t in 0 ... 1.
export function heatColour(t) {
  const stops = [[0, 0, 160], [0, 170, 90], [250, 220, 0], [220, 20, 0]];
  const at = Math.min(stops.length - 1.001, Math.max(0, t) * (stops.length - 1));
  const k = Math.floor(at);
  const f = at - k;
  const c = stops[k].map((v, i) => Math.round(v + f * (stops[k + 1][i] - v)));
  return `rgb(${c[0]}, ${c[1]}, ${c[2]})`;
}

export function clearOverlay(canvas) {
  if (drawnOn.delete(canvas)) canvas.getContext('2d').clearRect(0, 0, canvas.width, canvas.height);
}

// One translucent square per block, coloured by its value against the map's largest.
export function drawHeatmap(canvas, sequence, map) {
  const ctx = drawingContext(canvas);
  const area = blockArea(sequence);
  const top = Math.max(1, ...map.values);
  ctx.globalAlpha = HEAT_ALPHA;
  for (let row = 0; row < map.rows; row++) {
    for (let col = 0; col < map.cols; col++) {
      ctx.fillStyle = heatColour(map.values[row * map.cols + col] / top);
      ctx.fillRect((area.left + col * BLOCK) * SCALE, (area.top + row * BLOCK) * SCALE, BLOCK * SCALE, BLOCK * SCALE);
    }
  }
  ctx.globalAlpha = 1;
  return top;
}

function arrow(ctx, x0, y0, x1, y1) {
  const length = Math.hypot(x1 - x0, y1 - y0);
  if (length < 1) {
    ctx.beginPath();
    ctx.arc(x0, y0, 3, 0, 2 * Math.PI);
    ctx.fill();
    return;
  }
  const head = Math.min(12, length / 2);
  const angle = Math.atan2(y1 - y0, x1 - x0);
  ctx.beginPath();
  ctx.moveTo(x0, y0);
  ctx.lineTo(x1, y1);
  ctx.stroke();
  ctx.beginPath();
  ctx.moveTo(x1, y1);
  ctx.lineTo(x1 - head * Math.cos(angle - 0.45), y1 - head * Math.sin(angle - 0.45));
  ctx.lineTo(x1 - head * Math.cos(angle + 0.45), y1 - head * Math.sin(angle + 0.45));
  ctx.closePath();
  ctx.fill();
}

// The block's outline and its vectors (one per 8x8 block, four for basket's 4x4 grid), each
// from its sub-block's centre to where its prediction comes from; a zero vector is a dot.
// Drawn twice, dark and wide under bright and narrow, so it shows on any picture.
export function drawBlock(canvas, sequence, block) {
  const ctx = drawingContext(canvas);
  const area = blockArea(sequence);
  const [col, row] = block.block;
  const x = (area.left + col * BLOCK) * SCALE;
  const y = (area.top + row * BLOCK) * SCALE;
  const per = block.vectors.length === 4 ? 2 : 1;
  const sub = (BLOCK / per) * SCALE;
  for (const [colour, width] of [[SHADOW, 5], [OUTLINE, 2]]) {
    ctx.strokeStyle = colour;
    ctx.fillStyle = colour;
    ctx.lineWidth = width;
    ctx.strokeRect(x, y, BLOCK * SCALE, BLOCK * SCALE);
    block.vectors.forEach(([dx, dy], k) => {
      const cx = x + ((k % per) + 0.5) * sub;
      const cy = y + (Math.floor(k / per) + 0.5) * sub;
      arrow(ctx, cx, cy, cx + dx * SCALE, cy + dy * SCALE);
    });
  }
}

// The motion field over a view: an arrow per vector from its block's centre to where its
// prediction comes from, dark under bright so it shows on any picture; zero vectors as faint
// white dots.
export function drawVectors(canvas, sequence, field) {
  const ctx = drawingContext(canvas);
  const area = blockArea(sequence);
  for (const pass of [[SHADOW, 3], [VECTOR, 1.5]]) {
    ctx.strokeStyle = pass[0];
    ctx.fillStyle = pass[0];
    ctx.lineWidth = pass[1];
    for (const { block: [col, row], vectors } of field) {
      const per = vectors.length === 4 ? 2 : 1;
      const sub = (BLOCK / per) * SCALE;
      vectors.forEach(([dx, dy], k) => {
        const cx = (area.left + col * BLOCK) * SCALE + ((k % per) + 0.5) * sub;
        const cy = (area.top + row * BLOCK) * SCALE + (Math.floor(k / per) + 0.5) * sub;
        if (dx === 0 && dy === 0) {
          if (pass[0] === SHADOW) return;
          ctx.globalAlpha = ZERO_ALPHA;
          ctx.fillRect(cx - 1, cy - 1, 2, 2);
          ctx.globalAlpha = 1;
        } else {
          arrow(ctx, cx, cy, cx + dx * SCALE, cy + dy * SCALE);
        }
      });
    }
  }
}
