// The values of one picture counted in a flat table.
#include <cstddef>

#include "kernels/kernels.h"
#include "stats/stats.h"

namespace tarnel {

namespace {

// Bins of the common case: sample values 0..255.
constexpr size_t kByteBins = 256;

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
    int32_t* const tables[4] = {t[0], t[1], t[2], t[3]};
    if (!kernels().histogram->countBytes(s, samples, tables)) return false;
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
    int32_t* const tables[4] = {t0, t1, t2, t3};
    kernels().histogram->countRange(s, samples, low, tables);
    histogram.low = low;
    sumTables(t0, t1, t2, t3, range, histogram.counts);
}

}  // namespace tarnel
