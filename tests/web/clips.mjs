// Small clips the web tests make themselves: a textured picture panned by a known motion, as a
// .y4m file (4:2:0, chroma a pattern of its own).
export function makeY4m({ width, height, frames, rate = 30, panX = 2, panY = 1 }) {
  const header = `YUV4MPEG2 W${width} H${height} F${rate}:1 Ip A1:1 C420jpeg\n`;
  const chroma = 2 * Math.ceil(width / 2) * Math.ceil(height / 2);
  const frameBytes = 6 + width * height + chroma;
  const bytes = new Uint8Array(header.length + frames * frameBytes);
  let at = 0;
  for (const c of header) bytes[at++] = c.charCodeAt(0);
  for (let f = 0; f < frames; f++) {
    for (const c of 'FRAME\n') bytes[at++] = c.charCodeAt(0);
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        const u = x - panX * f;
        const v = y - panY * f;
        const smooth = 128 + 50 * Math.sin(u * 0.21 + v * 0.07) + 40 * Math.cos(v * 0.17 - u * 0.05);
        bytes[at++] = Math.max(16, Math.min(235, Math.round(smooth + (((u * 7 + v * 13) & 7) - 4))));
      }
    }
    for (let i = 0; i < chroma; i++) bytes[at++] = (i + 3 * f) & 255;
  }
  return bytes;
}

// The luma planes of a .y4m this project writes (one header line, FRAME lines without
// parameters, 4:2:0).
export function y4mLuma(bytes, width, height) {
  let at = bytes.indexOf(10) + 1;
  const plane = width * height;
  const chroma = 2 * Math.ceil(width / 2) * Math.ceil(height / 2);
  const out = new Uint8Array(25 * plane);
  for (let f = 0; f < 25; f++) {
    at += 6;
    out.set(bytes.subarray(at, at + plane), f * plane);
    at += plane + chroma;
  }
  return out;
}
