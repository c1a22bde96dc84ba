// "claire": a head-and-shoulders shot cut from the portrait. The person is a soft-edged
// layer that sways about a pivot below the frame (a slow rotation plus a small drift and
// nod); the background stays still; every frame gets a little temporal noise.
#include <algorithm>

#include "material/sizes.h"
#include "material/tools/luma_image.h"

namespace tarnel::tools {
namespace {

// The canvas shows source columns 40 ... 479 and rows 0 ... 359 at 4/5 scale.
constexpr int64_t kSourceLeft = 40 * kFixedOne;
constexpr int64_t kSourceStep = kFixedOne * 5 / 4;

// Pivot of the sway, in source samples: the middle of the body, below the frame.
constexpr int64_t kPivotX = 200 * kFixedOne;
constexpr int64_t kPivotY = 440 * kFixedOne;

constexpr int kNoiseAmplitude = 200;  // 1/256 level
constexpr uint32_t kNoiseSeed = 0x2C1A1E5u;

bool inPerson(int u, int v) {
    auto inEllipse = [&](int cx, int cy, int rx, int ry) {
        const int64_t dx = u - cx, dy = v - cy;
        return dx * dx * ry * ry + dy * dy * rx * rx <= int64_t{rx} * rx * ry * ry;
    };
    if (inEllipse(226, 100, 78, 90) || inEllipse(210, 222, 102, 78)) return true;
    if (v < 230) return false;
    const int left = std::max(20, 120 - (v - 230) * 19 / 20);
    const int right = std::min(368, 300 + (v - 230) * 17 / 20);
    return u >= left && u <= right;
}

// Person mask 0 ... 255 at source resolution, softened by a 9 x 9 box.
LumaImage personMask(int width, int height) {
    LumaImage hard{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
    for (int v = 0; v < height; ++v)
        for (int u = 0; u < width; ++u) hard.samples[v * width + u] = inPerson(u, v) ? 255 : 0;
    LumaImage soft = hard;
    constexpr int r = 4;
    for (int v = 0; v < height; ++v) {
        for (int u = 0; u < width; ++u) {
            int sum = 0;
            for (int j = -r; j <= r; ++j)
                for (int i = -r; i <= r; ++i)
                    sum +=
                        hard.at(std::clamp(u + i, 0, width - 1), std::clamp(v + j, 0, height - 1));
            soft.samples[v * width + u] = static_cast<uint8_t>((sum + 40) / 81);
        }
    }
    return soft;
}

struct Pose {
    int64_t angle;           // radians in 1/65536, small
    int64_t shiftX, shiftY;  // source samples in 1/65536
};

Pose poseAt(int f) {
    // Periods of 24, 30 and 13 frames (at 15 frames per second).
    return {fixedSin(f * 4096 / 24 + 300) * 14 / 1000, fixedSin(f * 4096 / 30) * 5 / 2,
            fixedSin(f * 4096 / 13 + 1000) * 3 / 4};
}

}  // namespace

std::vector<uint8_t> renderClaire(const LumaImage& portrait) {
    const LumaImage mask = personMask(portrait.width, portrait.height);
    std::vector<uint8_t> frames(static_cast<size_t>(kFrameCount) * kCanvasSamples);
    Noise noise(kNoiseSeed);
    for (int f = 0; f < kFrameCount; ++f) {
        const Pose pose = poseAt(f);
        // Small-angle rotation: cos = 1 - a^2 / 2, sin = a (errors below 1e-6 at |a| < 0.02).
        const int64_t c = kFixedOne - (pose.angle * pose.angle >> (kFixedShift + 1));
        const int64_t s = pose.angle;
        uint8_t* out = frames.data() + static_cast<size_t>(f) * kCanvasSamples;
        for (int y = 0; y < kCanvasHeight; ++y) {
            for (int x = 0; x < kCanvasWidth; ++x) {
                const int64_t u = kSourceLeft + x * kSourceStep;
                const int64_t v = y * kSourceStep;
                // Where the person's sample shown here came from: undo shift, then rotation.
                const int64_t px = u - pose.shiftX - kPivotX;
                const int64_t py = v - pose.shiftY - kPivotY;
                const int64_t qu = kPivotX + ((c * px + s * py) >> kFixedShift);
                const int64_t qv = kPivotY + ((-s * px + c * py) >> kFixedShift);
                const int alpha = (sampleBilinear(mask, qu, qv) + 128) >> 8;
                const int person = sampleBilinear(portrait, qu, qv);
                const int still = sampleBilinear(portrait, u, v);
                const int mixed = (person * alpha + still * (255 - alpha) + 127) / 255;
                out[y * kCanvasWidth + x] =
                    toSample(mixed + noise.triangular(kNoiseAmplitude), 16, 240);
            }
        }
    }
    return frames;
}

}  // namespace tarnel::tools
