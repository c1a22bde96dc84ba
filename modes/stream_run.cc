#include "modes/stream_run.h"

#include <algorithm>

#include "modes/mode_parts.h"

namespace tarnel {

StreamRun::StreamRun()
    : levels_(kCanvasWidth, kCanvasHeight), window_(kWindowWidth, kWindowHeight) {}

int32_t StreamRun::huffmanBits(const Picture& picture) {
    return bits_.count(picture);
}

void StreamRun::valueLengths(int32_t lengths[256]) const {
    std::fill_n(lengths, 256, 0);
    for (int32_t e = 0; e < table_.entryCount; ++e) {
        const int32_t value = table_.entries[e].vector[0];
        if (value >= 0 && value <= 255) lengths[value] = table_.entries[e].length;
    }
}

int32_t StreamRun::frameBits(const Picture& frame, bool windowed) {
    if (!windowed) return huffmanBits(frame);
    for (int y = 0; y < kWindowHeight; ++y)
        std::copy_n(frame.rows[kWindowY + y] + kWindowX, kWindowWidth, window_.rows[y]);
    return huffmanBits(window_);
}

void StreamRun::windowFromCanvas() {
    for (int y = 0; y < kWindowHeight; ++y)
        std::copy_n(levels_.rows[kWindowY + y] + kWindowX, kWindowWidth, window_.rows[y]);
}

}  // namespace tarnel
