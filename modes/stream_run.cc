#include "modes/stream_run.h"

#include <algorithm>

#include "modes/mode_parts.h"

namespace tarnel {

StreamRun::StreamRun()
    : levels_(kCanvasWidth, kCanvasHeight), window_(kWindowWidth, kWindowHeight) {}

// A tree fed in ascending value order would degenerate into a list; inserting the median of
// each half first keeps it balanced whatever the picture.
void StreamRun::addBalanced(const int32_t* values, int n) {
    if (n <= 0) return;
    const int mid = n / 2;
    tree_.AddCount(1, &values[mid], valueCounts_[values[mid]]);
    addBalanced(values, mid);
    addBalanced(values + mid + 1, n - mid - 1);
}

int32_t StreamRun::huffmanBits(const Picture& picture) {
    // The histogram is taken in one pass over the samples; four interleaved tables keep runs of
    // one value from serialising on the same counter, and a group of eight equal samples (most
    // of a level picture) is counted at once.
    const int16_t* samples = picture.data();
    const int32_t count = picture.samples();
    int32_t partial[4][256] = {};
    int outside = 0;
    int32_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const int16_t first = samples[k];
        bool equal = true;
        for (int lane = 0; lane < 8; ++lane) {
            outside |= samples[k + lane] & ~0xFF;
            equal &= samples[k + lane] == first;
        }
        if (equal) {
            partial[0][first & 0xFF] += 8;
            continue;
        }
        for (int lane = 0; lane < 8; ++lane) ++partial[lane & 3][samples[k + lane] & 0xFF];
    }
    for (; k < count; ++k) {
        outside |= samples[k] & ~0xFF;
        ++partial[0][samples[k] & 0xFF];
    }

    int32_t bits = 0;
    if (outside) {
        // Values beyond 0..255 (never produced by the modes): the tree's own per-sample count,
        // and each entry's count found among the ascending items.
        const Picture* components[1] = {&picture};
        CountPictureVectors(tree_, 1, components);
        table_.Create(tree_);
        StatItem* end = tree_.items + tree_.itemCount;
        for (int32_t e = 0; e < table_.entryCount; ++e) {
            const int32_t value = table_.entries[e].vector[0];
            const StatItem* item =
                std::lower_bound(tree_.items, end, value,
                                 [](const StatItem& a, int32_t v) { return a.vector[0] < v; });
            bits += table_.entries[e].length * item->count;
        }
        return bits;
    }

    int32_t present[256];
    int n = 0;
    for (int v = 0; v < 256; ++v) {
        const int32_t c = partial[0][v] + partial[1][v] + partial[2][v] + partial[3][v];
        valueCounts_[v] = c;
        if (c) present[n++] = v;
    }
    tree_.Init(1);
    addBalanced(present, n);
    tree_.Collect();
    table_.Create(tree_);
    for (int32_t e = 0; e < table_.entryCount; ++e)
        bits += table_.entries[e].length * valueCounts_[table_.entries[e].vector[0]];
    for (int i = 0; i < n; ++i) valueCounts_[present[i]] = 0;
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
