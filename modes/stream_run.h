// The run objects of the stream estimates (modes 8 and 9) and the Huffman bit count of a
// picture's values.
#pragma once

#include <cstdint>

#include "picture/picture.h"
#include "stats/stats.h"

namespace tarnel {

class StreamRun {
public:
    StreamRun();

    // Σ code length × count over the distinct values of `picture`, with the Huffman code of its
    // own histogram; a picture of one value costs 0.
    int32_t huffmanBits(const Picture& picture);

    // Bits of a first frame's samples: the whole canvas, or only the window for sequence 3.
    int32_t frameBits(const Picture& frame, bool windowed);

    // Transform-codes the prediction error in `error` with `step` (reconstructed in place) and
    // counts its levels, shifted by 128 and clipped to 0..255, over the canvas or the window.
    // With count false the levels are formed but not counted, and the result is 0.
    int32_t codeError(Picture& error, int16_t step, bool windowed, bool count);

private:
    HuffmanBits bits_;
    Picture levels_;  // 352x288: the frame's levels + 128, clipped
    Picture window_;  // 176x144: the part of a canvas picture inside the window
};

}  // namespace tarnel
