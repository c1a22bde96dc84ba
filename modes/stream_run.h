// The run objects of the stream estimates (modes 8 and 9) and the Huffman bit count of a
// picture's values; the lab counts with them too.
#pragma once

#include <cstdint>
#include <vector>

#include "modes/frame_loop.h"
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

    // The frame's levels + 128, clipped to 0..255, over its area (the canvas, or the window
    // for sequence 3), as the coder writes them; and their Huffman bits.
    Picture* areaLevels(bool windowed) { return windowed ? &window_ : &levels_; }
    int32_t levelBits(bool windowed) { return huffmanBits(*areaLevels(windowed)); }

    // The code length of each value 0..255 under the code huffmanBits builds for `picture` (0
    // for values it does not hold, and for all when it holds one value).
    void valueLengths(const Picture& picture, int32_t lengths[256]);

    // The canvas-sized level picture of the whole-picture passes, and the copy of its window
    // into the area picture.
    Picture* canvasLevels() { return &levels_; }
    void windowFromCanvas();

    // The levels + 128 of a frame counted by value while the block-wise pass codes it, and
    // their Huffman bits (those of levelBits on the same levels).
    int32_t* clearedLevelCounts();
    int32_t countedLevelBits() { return bits_.fromCounts(levelCounts_, kLevelBins); }

private:
    static constexpr size_t kLevelBins = 256;  // shown levels are clipped to 0..255

    HuffmanBits bits_;
    int32_t levelCounts_[kLevelBins];
    ValueHistogram lengthHistogram_;  // the storage of valueLengths
    std::vector<int32_t> lengthCounts_;
    std::vector<int32_t> lengthValues_;
    HuffmanLengths lengthBuilder_;
    Picture levels_;  // 352x288: the frame's levels + 128, clipped
    Picture window_;  // 176x144: the part of a canvas picture inside the window
};

// Frame i >= 1 of modes 5, 6, 8 and 9: W[i] and the target's frame i (if any) := the prediction
// error of frame i coded with `step` and stored as `kind`. With a run, returns the Huffman bits of
// the frame's levels (0 without a sequence); without one, 0. With a sequence and the fast kernels
// this is the one block-wise pass; otherwise the whole-picture passes run (the reference, and a
// selection without a sequence, which adds nothing back).
int32_t codeErrorFrame(const ModeFrames& frames, int frame, int16_t step, CodedPicture kind,
                       StreamRun* run);

}  // namespace tarnel
