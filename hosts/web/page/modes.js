// The nine modes and three sequences as the page names and explains them. The words are the
// control's command words; everything else is the page's own teaching text.
export const MODES = Object.freeze([
  {
    mode: 1, word: 'diff', step: false, bits: false,
    title: 'Frame differences',
    help: 'Each frame minus the one before it, shown around grey: +128 is added so that zero ' +
      'difference is mid-grey, brighter is a gain and darker a loss. Frame 0 has no previous ' +
      'frame and is shown as it is. Still areas vanish; only what moved or changed remains.',
  },
  {
    mode: 2, word: 'mv', step: false, bits: false,
    title: 'Motion vectors',
    help: 'The carried motion field drawn over each frame: one line per block, from the block to ' +
      'where its content came from in the previous frame. Frame 0 has no previous frame: its ' +
      'vectors are all zero and it shows the plain frame.',
  },
  {
    mode: 3, word: 'diffmv', step: false, bits: false,
    title: 'Motion-compensated prediction error',
    help: 'Each frame minus its prediction, the previous frame moved block by block along the ' +
      'vectors, again +128 so that a perfect prediction is mid-grey. Compare with mode 1: what ' +
      'the vectors explain is gone.',
  },
  {
    mode: 4, word: 'copymv', step: false, bits: false,
    title: 'Rebuilt from vectors alone',
    help: 'Each frame built only by moving blocks of the previous rebuilt frame along the vectors, ' +
      'with no error added back. Errors pile up frame after frame: this is what a decoder shows when ' +
      'the prediction error is lost.',
  },
  {
    mode: 5, word: 'quantdiff', step: true, bits: false,
    title: 'Quantized prediction error',
    help: 'The prediction error after the 8×8 DCT, quantization with the step and the inverse ' +
      'DCT, +128. A larger step throws away more of the error: the picture turns flat grey.',
  },
  {
    mode: 6, word: 'quant', step: true, bits: false,
    title: 'Decoded sequence',
    help: 'What a decoder shows: the prediction plus the quantized error. Frame 0 is the intra ' +
      'frame, taken as it is. In this open loop each frame is predicted from the previous ' +
      'source frame, which the decoder does not have, so small errors add up over the frames.',
  },
  {
    mode: 7, word: 'mvstream', step: false, bits: true,
    title: 'Bits of the motion vectors',
    help: 'The motion fields, each frame labelled with the bits its vectors cost under a code ' +
      'built from their statistics. The step plays no part here.',
  },
  {
    mode: 8, word: 'predstream', step: true, bits: true,
    title: 'Bits of the prediction error',
    help: 'The quantized prediction error, each frame labelled with the bits of its levels. A ' +
      'larger step leaves more zero levels and so fewer bits. Frame 0 has no prediction: it is ' +
      'counted as its raw samples, the same at every step.',
  },
  {
    mode: 9, word: 'stream', step: true, bits: true,
    title: 'The whole stream',
    help: 'The decoded sequence, each frame labelled with the bits of its vectors and levels. ' +
      'Frame 0 is the intra frame: it is never quantized, so it costs the same at every step ' +
      '(its vectors plus a code for its samples).',
  },
]);

export const SEQUENCES = Object.freeze({ 1: 'the synthetic square', 2: 'claire', 3: 'basket' });

export function modeOf(number) {
  return MODES.find((m) => m.mode === number) ?? null;
}
