/*
 * Counts the Huffman bits of pictures and owns the buffers this needs, reused from frame to frame.
 * frameBits and windowFromCanvas both write window_, so each overwrites what the other left there.
 */
#include "modes/stream_run.h"

#include <algorithm>

#include "modes/frame_loop.h"

namespace tarnel {

StreamRun::StreamRun()
    : levels_(kCanvasWidth, kCanvasHeight), window_(kWindowWidth, kWindowHeight) {}

int32_t StreamRun::huffmanBits(const Picture& picture) {
    return bits_.count(picture);
}

void StreamRun::valueLengths(const Picture& picture, int32_t lengths[256]) {
    std::fill_n(lengths, 256, 0);
    countPictureValues(picture, lengthHistogram_);
    lengthCounts_.clear();
    lengthValues_.clear();
    // Bin k stands for the value low + k: with low = 100, bin 3 is 103. Empty bins are dropped, so
    // the builder gets only values that occur.
    for (size_t k = 0; k < lengthHistogram_.counts.size(); ++k) {
        if (lengthHistogram_.counts[k] == 0) continue;
        lengthCounts_.push_back(lengthHistogram_.counts[k]);
        lengthValues_.push_back(lengthHistogram_.low + static_cast<int32_t>(k));
    }
    const auto n = static_cast<int32_t>(lengthCounts_.size());
    if (n < 2) return;  // one value: the empty code
    const int32_t* length = lengthBuilder_.build(n, lengthCounts_.data(), picture.samples());
    for (int32_t i = 0; i < n; ++i) {
        const int32_t value = lengthValues_[static_cast<size_t>(i)];
        // Values outside 0..255 take part in building the code but have no slot in lengths.
        if (value >= 0 && value <= 255) lengths[value] = length[i];
    }
}

int32_t StreamRun::frameBits(const Picture& frame, bool windowed) {
    if (!windowed) return huffmanBits(frame);
    for (int y = 0; y < kWindowHeight; ++y)
        std::copy_n(frame.rows[kWindowY + y] + kWindowX, kWindowWidth, window_.rows[y]);
    return huffmanBits(window_);
}

// Call before coding each frame: the coder adds to these bins, so old counts would be charged
// again.
int32_t* StreamRun::clearedLevelCounts() {
    std::fill(std::begin(levelCounts_), std::end(levelCounts_), 0);
    return levelCounts_;
}

// Must run before levelBits(true), which counts window_ and not levels_.
void StreamRun::windowFromCanvas() {
    for (int y = 0; y < kWindowHeight; ++y)
        std::copy_n(levels_.rows[kWindowY + y] + kWindowX, kWindowWidth, window_.rows[y]);
}

}  // namespace tarnel
