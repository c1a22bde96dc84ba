// "basket": a camera panning over a brick wall while three objects move on their own paths
// in front of it — a dark figure walking right, a cat's face drifting left over it, and a
// bright ball bouncing across both. Nearly the whole range 0 ... 255 is used.
#include <algorithm>
#include <array>

#include "material/sizes.h"
#include "material/tools/luma_image.h"

namespace tarnel::tools {
namespace {

constexpr int kWidth = kWindowWidth;
constexpr int kHeight = kWindowHeight;
constexpr int kNoiseAmplitude = 160;  // 1/256 level
constexpr uint32_t kNoiseSeed = 0xBA5CE7u;

// Positions are in 1/256 sample of the window.
constexpr int64_t kSub = 256;

// The wall's levels stretched from its 1st ... 99th percentile to 24 ... 232.
struct Stretch {
    int low, high;
    int apply(int value256) const {
        return std::clamp((value256 - low * 256) * (232 - 24) / (high - low) + 24 * 256, 0,
                          255 * 256);
    }
};

Stretch measureStretch(const LumaImage& image) {
    std::array<size_t, 256> histogram{};
    for (uint8_t s : image.samples) ++histogram[s];
    const size_t n = image.samples.size();
    int low = 0, high = 255;
    size_t sum = 0;
    for (int v = 0; v < 256; ++v) {
        sum += histogram[v];
        if (sum * 100 < n) low = v + 1;
        if (sum * 100 < n * 99) high = v + 1;
    }
    return {low, std::max(high, low + 1)};
}

// Share of the pixel (x, y) inside the ellipse of centre (cx, cy) and radii (rx, ry) (all in
// 1/256 sample), 0 ... 16 from a 4 x 4 grid of points.
int ellipseCover(int x, int y, int64_t cx, int64_t cy, int64_t rx, int64_t ry) {
    int inside = 0;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            const int64_t dx = x * kSub + i * 64 + 32 - cx;
            const int64_t dy = y * kSub + j * 64 + 32 - cy;
            // (dx/rx)^2 + (dy/ry)^2 <= 1, scaled to stay within 64 bits.
            if ((dx * dx) / rx * ry + (dy * dy) / ry * rx <= rx * ry) ++inside;
        }
    }
    return inside;
}

int over(int below, int above, int cover) {
    return (below * (16 - cover) + above * cover) / 16;
}

}  // namespace

std::vector<uint8_t> renderBasket(const LumaImage& wall, const LumaImage& cat) {
    const Stretch stretch = measureStretch(wall);
    std::vector<uint8_t> frames(static_cast<size_t>(kFrameCount) * kWidth * kHeight);
    Noise noise(kNoiseSeed);
    for (int f = 0; f < kFrameCount; ++f) {
        // The camera pans right and a little down over the wall seen at twice its scale,
        // 0.35 and 0.12 window samples per frame.
        const int64_t panX = (60 * kSub + f * 45) << 8;
        const int64_t panY = (40 * kSub + f * 15) << 8;
        // Dark figure: walks right with a slight bob.
        const int64_t figureX = 30 * kSub + f * 2 * kSub;
        const int64_t figureY = 78 * kSub + fixedSin(f * 4096 / 6) / 128;
        // Cat's face: drifts left and slowly sinks.
        const int64_t catX = 150 * kSub - f * 2 * kSub;
        const int64_t catY = 52 * kSub + f * 96;
        // Ball: crosses left to right, bouncing on the floor at row 128.
        const int64_t ballR = 11 * kSub;
        const int64_t ballX = 6 * kSub + f * 1300;
        int32_t bounce = fixedSin(f * 4096 / 14);
        bounce = bounce < 0 ? -bounce : bounce;
        const int64_t ballY = 128 * kSub - ballR - (int64_t{bounce} * 90 * kSub >> 16);
        uint8_t* out = frames.data() + static_cast<size_t>(f) * kWidth * kHeight;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                int v = stretch.apply(
                    sampleBilinear(wall, panX + (int64_t{x} << 15), panY + (int64_t{y} << 15)));
                int cover = ellipseCover(x, y, figureX, figureY, 15 * kSub, 40 * kSub);
                if (cover) {
                    // The figure wears the cat's striped fur, darkened to 0 ... 60.
                    const int64_t u = (int64_t{x} * kSub - figureX) * 2 + 60 * kSub;
                    const int64_t w = (int64_t{y} * kSub - figureY) * 2 + 150 * kSub;
                    const int fur = sampleBilinear(cat, u << 8, w << 8);
                    v = over(v, std::max(0, (fur - 16 * 256) * 60 / 219), cover);
                }
                cover = ellipseCover(x, y, catX, catY, 30 * kSub, 25 * kSub);
                if (cover) {
                    // Half its scale, centred between the eyes.
                    const int64_t u = (int64_t{x} * kSub - catX) * 2 + 245 * kSub;
                    const int64_t w = (int64_t{y} * kSub - catY) * 2 + 140 * kSub;
                    v = over(v, stretch.apply(sampleBilinear(cat, u << 8, w << 8)), cover);
                }
                cover = ellipseCover(x, y, ballX, ballY, ballR, ballR);
                if (cover) {
                    // Lit from the top left: full white at the highlight, dark at the rim.
                    const int64_t dx = x * kSub + 128 - (ballX - ballR / 3);
                    const int64_t dy = y * kSub + 128 - (ballY - ballR / 3);
                    const int64_t d2 = (dx * dx + dy * dy) / (kSub * kSub);
                    const int shade = static_cast<int>(std::max<int64_t>(0, 255 - d2 * 255 / 300));
                    v = over(v, shade * 256, cover);
                }
                out[y * kWidth + x] = toSample(v + noise.triangular(kNoiseAmplitude), 0, 255);
            }
        }
    }
    return frames;
}

}  // namespace tarnel::tools
