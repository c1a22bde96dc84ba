#include "modes/stream_run.h"

#include <algorithm>

#include "modes/mode_parts.h"

namespace tarnel {

StreamRun::StreamRun()
    : levels_(kCanvasWidth, kCanvasHeight), window_(kWindowWidth, kWindowHeight) {}

int32_t StreamRun::huffmanBits(const Picture& picture) {
    const Picture* components[1] = {&picture};
    CountPictureVectors(tree_, 1, components);
    table_.Create(tree_);
    for (int32_t k = 0; k < tree_.itemCount; ++k) {
        const int32_t value = tree_.items[k].vector[0];
        if (value >= 0 && value <= 255) valueCounts_[value] = tree_.items[k].count;
    }
    int32_t bits = 0;
    const StatItem* end = tree_.items + tree_.itemCount;
    for (int32_t e = 0; e < table_.entryCount; ++e) {
        const int32_t value = table_.entries[e].vector[0];
        int32_t count;
        if (value >= 0 && value <= 255) {
            count = valueCounts_[value];
        } else {
            // The modes only count values 0..255; any other is found among the ascending items.
            const StatItem* item =
                std::lower_bound(static_cast<const StatItem*>(tree_.items), end, value,
                                 [](const StatItem& a, int32_t v) { return a.vector[0] < v; });
            count = item->count;
        }
        bits += table_.entries[e].length * count;
    }
    for (int32_t k = 0; k < tree_.itemCount; ++k) {
        const int32_t value = tree_.items[k].vector[0];
        if (value >= 0 && value <= 255) valueCounts_[value] = 0;
    }
    return bits;
}

int32_t StreamRun::frameBits(const Picture& frame, bool windowed) {
    if (!windowed) return huffmanBits(frame);
    for (int y = 0; y < kWindowHeight; ++y)
        std::copy_n(frame.rows[kWindowY + y] + kWindowX, kWindowWidth, window_.rows[y]);
    return huffmanBits(window_);
}

int32_t StreamRun::codeError(Picture& error, int16_t step, bool windowed, bool count) {
    reconstructError(error, step, &levels_);
    return count ? frameBits(levels_, windowed) : 0;
}

}  // namespace tarnel
