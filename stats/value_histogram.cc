// The values of one picture counted in a flat table.
#include <cstddef>

#include "kernels/kernels.h"
#include "stats/stats.h"

namespace tarnel {

void countPictureValues(const Picture& picture, ValueHistogram& histogram) {
    histogram.low = 0;
    histogram.counts.clear();
    const int16_t* s = picture.data();
    const size_t samples = s ? static_cast<size_t>(picture.samples()) : 0;
    if (samples == 0) return;

    // One pass by low byte gives the counts of any picture spanning at most 256 values: sample
    // pictures (0..255) and quantized levels around zero alike.
    int32_t bytes[kHistogramByteBins];
    const SampleExtent extent = kernels().histogram->countLowBytes(s, samples, bytes);
    if (extent.low >= 0 && extent.high < static_cast<int32_t>(kHistogramByteBins)) {
        histogram.counts.assign(bytes, bytes + kHistogramByteBins);
        return;
    }
    const size_t range = static_cast<size_t>(extent.high - extent.low + 1);  // 1 ... 65,536
    histogram.low = extent.low;
    histogram.counts.resize(range);
    if (range <= kHistogramByteBins) {
        for (size_t k = 0; k < range; ++k)
            histogram.counts[k] = bytes[static_cast<uint8_t>(extent.low + static_cast<int32_t>(k))];
        return;
    }

    // Wider pictures: four tables spanning only the values present, so clearing and summing
    // them stays cheap.
    std::vector<int32_t> table(4 * range);
    int32_t* const t0 = table.data();
    int32_t* const tables[4] = {t0, t0 + range, t0 + 2 * range, t0 + 3 * range};
    kernels().histogram->countRange(s, samples, extent.low, tables);
    for (size_t k = 0; k < range; ++k)
        histogram.counts[k] = tables[0][k] + tables[1][k] + tables[2][k] + tables[3][k];
}

}  // namespace tarnel
