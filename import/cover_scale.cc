// Cover scaling with a separable Keys cubic (a = -1/2). When shrinking, the kernel is
// stretched by the shrink factor so each output sample averages the source area it covers.
// Weights are computed in double (only + - * / and floor, so every IEEE build agrees) and
// rounded to kWeightBits fixed point; the passes are integer arithmetic.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "import/import.h"

namespace tarnel {
namespace {

constexpr int kWeightBits = 14;
constexpr int32_t kWeightOne = 1 << kWeightBits;
constexpr double kCubicRadius = 2.0;

double keysCubic(double x) {
    x = std::fabs(x);
    if (x < 1.0) return (1.5 * x - 2.5) * x * x + 1.0;
    if (x < 2.0) return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
    return 0.0;
}

// For each output position, `taps` source indices (clamped to the plane: edges repeat) and
// weights summing to kWeightOne.
struct Taps {
    int taps = 0;
    std::vector<int> index;
    std::vector<int32_t> weight;
};

// `scale` is output samples per source sample along this axis; the crop is centred.
Taps makeTaps(int inSize, int outSize, double scale) {
    const double stretch = std::max(1.0, 1.0 / scale);
    const double radius = kCubicRadius * stretch;
    Taps t;
    t.taps = 2 * static_cast<int>(std::ceil(radius)) + 1;
    t.index.resize(static_cast<size_t>(outSize) * t.taps);
    t.weight.resize(t.index.size());
    std::vector<double> raw(t.taps);
    for (int o = 0; o < outSize; ++o) {
        // Source position of the output sample's centre.
        const double u = (o + 0.5 - outSize / 2.0) / scale + inSize / 2.0 - 0.5;
        const int first = static_cast<int>(std::floor(u - radius)) + 1;
        double sum = 0.0;
        for (int k = 0; k < t.taps; ++k) {
            raw[k] = keysCubic((first + k - u) / stretch);
            sum += raw[k];
        }
        int32_t total = 0;
        int largest = 0;
        int* index = &t.index[static_cast<size_t>(o) * t.taps];
        int32_t* weight = &t.weight[static_cast<size_t>(o) * t.taps];
        for (int k = 0; k < t.taps; ++k) {
            index[k] = std::clamp(first + k, 0, inSize - 1);
            weight[k] = static_cast<int32_t>(std::lround(raw[k] / sum * kWeightOne));
            total += weight[k];
            if (weight[k] > weight[largest]) largest = k;
        }
        weight[largest] += kWeightOne - total;  // the rounding remainder, on the centre tap
    }
    return t;
}

}  // namespace

void coverScale(const uint8_t* samples, int width, int height, ptrdiff_t stride, uint8_t* out,
                int outWidth, int outHeight) {
    if (width == outWidth && height == outHeight) {
        for (int y = 0; y < height; ++y)
            std::memcpy(out + static_cast<size_t>(y) * outWidth, samples + y * stride, width);
        return;
    }
    // Cover: the larger of the two ratios, so both sides fill the output.
    const double scale =
        std::max(static_cast<double>(outWidth) / width, static_cast<double>(outHeight) / height);
    const Taps across = makeTaps(width, outWidth, scale);
    const Taps down = makeTaps(height, outHeight, scale);

    // Only the source rows the vertical taps reach are filtered across.
    const int top = *std::min_element(down.index.begin(), down.index.end());
    const int bottom = *std::max_element(down.index.begin(), down.index.end());
    // Across: at most 255 * kWeightOne * (1 + the negative lobes' share), well inside int32.
    std::vector<int32_t> rows(static_cast<size_t>(bottom - top + 1) * outWidth);
    for (int y = top; y <= bottom; ++y) {
        const uint8_t* src = samples + y * stride;
        int32_t* dst = &rows[static_cast<size_t>(y - top) * outWidth];
        for (int x = 0; x < outWidth; ++x) {
            const int* index = &across.index[static_cast<size_t>(x) * across.taps];
            const int32_t* weight = &across.weight[static_cast<size_t>(x) * across.taps];
            int32_t sum = 0;
            for (int k = 0; k < across.taps; ++k) sum += weight[k] * src[index[k]];
            dst[x] = sum;
        }
    }
    constexpr int kShift = 2 * kWeightBits;
    constexpr int64_t kHalf = int64_t{1} << (kShift - 1);
    std::vector<int64_t> sum(outWidth);
    for (int y = 0; y < outHeight; ++y) {
        const int* index = &down.index[static_cast<size_t>(y) * down.taps];
        const int32_t* weight = &down.weight[static_cast<size_t>(y) * down.taps];
        std::fill(sum.begin(), sum.end(), 0);
        for (int k = 0; k < down.taps; ++k) {
            const int32_t* row = &rows[static_cast<size_t>(index[k] - top) * outWidth];
            for (int x = 0; x < outWidth; ++x) sum[x] += int64_t{weight[k]} * row[x];
        }
        uint8_t* dst = out + static_cast<size_t>(y) * outWidth;
        // Floor division by a power of two rounds halves up for either sign.
        for (int x = 0; x < outWidth; ++x)
            dst[x] = static_cast<uint8_t>(std::clamp<int64_t>((sum[x] + kHalf) >> kShift, 0, 255));
    }
}

}  // namespace tarnel
