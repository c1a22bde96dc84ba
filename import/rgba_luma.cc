// Luma of pictures a browser decoded to R, G, B, A.
#include "import/import.h"

namespace tarnel {
namespace {

// BT.601 weights scaled by 256, and the studio-range offset: 16 + 219/255 of the weighted sum.
constexpr int kRed = 66, kGreen = 129, kBlue = 25;
constexpr int kOffset = 16;
constexpr int kRound = 128;

}  // namespace

void lumaFromRgba(const uint8_t* rgba, int width, int height, uint8_t* luma) {
    const size_t count = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < count; ++i, rgba += 4)
        luma[i] = static_cast<uint8_t>(
            kOffset + ((kRed * rgba[0] + kGreen * rgba[1] + kBlue * rgba[2] + kRound) >> 8));
}

}  // namespace tarnel
