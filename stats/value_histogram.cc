// The values of one picture counted in a flat table.
#include <cstddef>

#include "stats/stats.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarnel {

namespace {

// Bins of the common case: sample values 0..255.
constexpr size_t kByteBins = 256;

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

// counts[k] = the sum of the four tables' bin k, k < range.
void sumTables(const int32_t* t0, const int32_t* t1, const int32_t* t2, const int32_t* t3,
               size_t range, std::vector<int32_t>& counts) {
    counts.resize(range);
    for (size_t k = 0; k < range; ++k) counts[k] = t0[k] + t1[k] + t2[k] + t3[k];
}

// Samples 0..255 in one pass: counted by their low byte while any bit above it is noted.
// False (counts unusable) when a sample lies outside 0..255.
bool countBytes(const int16_t* s, size_t samples, std::vector<int32_t>& counts) {
    int32_t t[4][kByteBins] = {};
    uint16_t outside = 0;
    countSamples(
        s, samples,
        [&outside](int16_t v) {
            outside |= uint16_t(v) & 0xFF00;
            return uint16_t(v) & 0xFF;
        },
        t[0], t[1], t[2], t[3]);
    if (outside) return false;
    sumTables(t[0], t[1], t[2], t[3], kByteBins, counts);
    return true;
}

}  // namespace

void countPictureValues(const Picture& picture, ValueHistogram& histogram) {
    histogram.low = 0;
    histogram.counts.clear();
    const int16_t* s = picture.data();
    const size_t samples = s ? static_cast<size_t>(picture.samples()) : 0;
    if (samples == 0) return;
    if (countBytes(s, samples, histogram.counts)) return;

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
    histogram.low = low;
    sumTables(t0, t1, t2, t3, range, histogram.counts);
}

}  // namespace tarnel
