// Histograms of pictures: one vector per sample position of n co-sited component pictures.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "stats/stats.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarnel {

namespace {

// Inserts values[lo..hi-1] (ascending) middle first: the tree comes out balanced whatever
// the picture. Depth of recursion is log2 of at most 65,536 values.
void addBalanced(StatTree& tree, const int32_t* values, const int32_t* counts, size_t lo,
                 size_t hi) {
    if (lo >= hi) return;
    const size_t mid = lo + (hi - lo) / 2;
    tree.AddCount(1, &values[mid], counts[mid]);
    addBalanced(tree, values, counts, lo, mid);
    addBalanced(tree, values, counts, mid + 1, hi);
}

// Adds every sample to the tables t0..t3 at index(sample), spreading neighbours over the
// four. Pictures of quantized levels are mostly long runs of one value: with SSE2 a group of
// eight samples equal to the last value seen is counted at once.
template <class Index>
void countSamples(const int16_t* s, size_t samples, Index index, int32_t* t0, int32_t* t1,
                  int32_t* t2, int32_t* t3) {
    size_t i = 0;
#if defined(__SSE2__)
    int16_t last = s[0];
    __m128i run = _mm_set1_epi16(last);
    for (; i + 8 <= samples; i += 8) {
        const __m128i group = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(group, run)) == 0xFFFF) {
            t0[index(last)] += 8;
            continue;
        }
        ++t0[index(s[i])];
        ++t1[index(s[i + 1])];
        ++t2[index(s[i + 2])];
        ++t3[index(s[i + 3])];
        ++t0[index(s[i + 4])];
        ++t1[index(s[i + 5])];
        ++t2[index(s[i + 6])];
        ++t3[index(s[i + 7])];
        last = s[i + 7];
        run = _mm_set1_epi16(last);
    }
#endif
    for (; i + 4 <= samples; i += 4) {
        ++t0[index(s[i])];
        ++t1[index(s[i + 1])];
        ++t2[index(s[i + 2])];
        ++t3[index(s[i + 3])];
    }
    for (; i < samples; ++i) ++t0[index(s[i])];
}

// The distinct values of the tables (value low + k at index k) with their counts, inserted
// into the tree.
void addTables(StatTree& tree, int32_t low, size_t range, const int32_t* t0, const int32_t* t1,
               const int32_t* t2, const int32_t* t3) {
    std::vector<int32_t> values, counts;
    values.reserve(range);
    counts.reserve(range);
    for (size_t k = 0; k < range; ++k) {
        const int32_t count = t0[k] + t1[k] + t2[k] + t3[k];
        if (count != 0) {
            values.push_back(low + static_cast<int32_t>(k));
            counts.push_back(count);
        }
    }
    addBalanced(tree, values.data(), counts.data(), 0, values.size());
}

// Samples 0..255, the common case, in one pass: counted by their low byte while any bit above
// it is noted. False (tables unusable) when a sample lies outside 0..255.
bool countBytes(StatTree& tree, const int16_t* s, size_t samples) {
    int32_t t[4][256] = {};
    uint16_t outside = 0;
    countSamples(
        s, samples,
        [&outside](int16_t v) {
            outside |= uint16_t(v) & 0xFF00;
            return uint16_t(v) & 0xFF;
        },
        t[0], t[1], t[2], t[3]);
    if (outside) return false;
    addTables(tree, 0, 256, t[0], t[1], t[2], t[3]);
    return true;
}

}  // namespace

int32_t countPictureVectorsReference(StatTree& tree, int32_t n, const Picture* const* components) {
    tree.Init(n);
    std::vector<int32_t> vector(static_cast<size_t>(n));
    const Picture& first = *components[0];
    for (int32_t y = 0; y < first.height; ++y) {
        for (int32_t x = 0; x < first.width; ++x) {
            for (int32_t j = 0; j < n; ++j)
                vector[static_cast<size_t>(j)] = components[j]->rows[y][x];
            tree.Add(n, vector.data());
        }
    }
    return tree.Collect();
}

int32_t countPictureHistogram(StatTree& tree, const Picture& picture) {
    tree.Init(1);
    const int16_t* s = picture.data();
    const size_t samples = s ? static_cast<size_t>(picture.samples()) : 0;
    if (samples == 0) return tree.Collect();

    if (countBytes(tree, s, samples)) return tree.Collect();

    // Other pictures: the table spans only the values present, so clearing and scanning it
    // stays cheap.
    int16_t low = s[0], high = s[0];
    for (size_t i = 0; i < samples; ++i) {
        const int16_t v = s[i];
        low = v < low ? v : low;
        high = v > high ? v : high;
    }
    const size_t range = static_cast<size_t>(high - low + 1);  // 1 ... 65,536

    std::vector<int32_t> table(4 * range);
    int32_t* const t0 = table.data();
    int32_t* const t1 = t0 + range;
    int32_t* const t2 = t1 + range;
    int32_t* const t3 = t2 + range;
    countSamples(
        s, samples, [low](int16_t v) { return v - low; }, t0, t1, t2, t3);
    addTables(tree, low, range, t0, t1, t2, t3);
    return tree.Collect();
}

int32_t CountPictureVectors(StatTree& tree, int32_t n, const Picture* const* components) {
    // Without a component there is no picture to take the sample positions from.
    if (n < 1) return 0;
    for (int32_t j = 1; j < n; ++j) {
        if (components[j - 1]->width != components[j]->width ||
            components[j - 1]->height != components[j]->height) {
            std::fputs("Difrent component size !", stderr);
            return 0;
        }
    }
    if (n == 1 && !referenceKernelsOnly()) return countPictureHistogram(tree, *components[0]);
    return countPictureVectorsReference(tree, n, components);
}

}  // namespace tarnel
