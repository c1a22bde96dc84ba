// Draws display-list commands of a paint on a 2-D canvas context, as the control's surface
// would: texts on opaque boxes of the text background colour, images copied unchanged.
import { CANVAS_HEIGHT, CANVAS_WIDTH, Op } from './core.js';

// One fixed font, so boxes and glyphs land on the same pixels in every run.
const FONT = '13px sans-serif';
const LINE_HEIGHT = 16;

const css = ([r, g, b]) => `rgb(${r}, ${g}, ${b})`;

export class CanvasSurface {
  #ctx;
  #image;
  #pixels;
  #textColour = [0, 0, 0];
  #textBackground = [255, 255, 255];

  constructor(canvas) {
    this.#ctx = canvas.getContext('2d');
    this.#image = this.#ctx.createImageData(CANVAS_WIDTH, CANVAS_HEIGHT);
    this.#pixels = new Uint32Array(this.#image.data.buffer);
  }

  // `pixels(address)` gives the B, G, R, 0 bytes of an image command.
  draw(command, pixels) {
    switch (command.op) {
      case Op.setTextColor:
        this.#textColour = command.colour;
        break;
      case Op.setTextBackground:
        this.#textBackground = command.colour;
        break;
      case Op.drawText:
        this.#text(command.text, command.x, command.y, null);
        break;
      case Op.drawTextInRect:
        this.#text(command.text, command.rect.left, command.rect.top, command.rect);
        break;
      case Op.fillRect: {
        const { left, top, right, bottom } = command.rect;
        this.#ctx.fillStyle = css(command.colour);
        this.#ctx.fillRect(left, top, right - left, bottom - top);
        break;
      }
      case Op.copyImage:
        this.#copy(pixels(command.image));
        break;
    }
  }

  // One line at (x, y) = left, top, on a box as wide as the text; clipped to `clip` if given.
  #text(text, x, y, clip) {
    const ctx = this.#ctx;
    ctx.save();
    if (clip) {
      ctx.beginPath();
      ctx.rect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
      ctx.clip();
    }
    ctx.font = FONT;
    ctx.textBaseline = 'top';
    const width = Math.ceil(ctx.measureText(text).width);
    ctx.fillStyle = css(this.#textBackground);
    ctx.fillRect(x, y, width, LINE_HEIGHT);
    ctx.fillStyle = css(this.#textColour);
    ctx.fillText(text, x, y + 1);
    ctx.restore();
  }

  // B, G, R, 0 bytes to R, G, B, 255: one 32-bit little-endian word per pixel.
  #copy(source) {
    const words = new Uint32Array(source.buffer, source.byteOffset, CANVAS_WIDTH * CANVAS_HEIGHT);
    const out = this.#pixels;
    for (let i = 0; i < out.length; i++) {
      const w = words[i];
      out[i] = 0xff000000 | ((w & 0xff) << 16) | (w & 0xff00) | ((w >>> 16) & 0xff);
    }
    this.#ctx.putImageData(this.#image, 0, 0);
  }
}
