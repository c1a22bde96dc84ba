// Picture to screen image: the whole canvas, or the QCIF window on the background colour.
#include <array>
#include <cstring>

#include "kernels/kernels.h"
#include "present/present.h"

namespace tarnel {

void convertCanvas(const Picture& picture, uint8_t* image) {
    // The canvas is one contiguous block and the image has no row padding: one linear run.
    kernels().grey->greyRun(image, picture.data(), kCanvasSamples);
}

void convertWindow(const Picture& picture, uint8_t* image) {
    const GreyKernels& grey = *kernels().grey;
    // One image row of the background colour, B, G, R, 0.
    static const auto background = [] {
        std::array<uint8_t, kImageStride> row;
        for (int x = 0; x < kCanvasWidth; ++x) {
            row[4 * x + 0] = kWindowBackground.b;
            row[4 * x + 1] = kWindowBackground.g;
            row[4 * x + 2] = kWindowBackground.r;
            row[4 * x + 3] = 0;
        }
        return row;
    }();
    // The background goes only where the window does not, so every pixel is written once;
    // the image is the same as filling it all first and converting the window over it.
    constexpr int left = kWindowX * 4;
    constexpr int right = (kCanvasWidth - kWindowX - kWindowWidth) * 4;
    for (int y = 0; y < kCanvasHeight; ++y) {
        uint8_t* out = image + y * kImageStride;
        if (y < kWindowY || y >= kWindowY + kWindowHeight) {
            std::memcpy(out, background.data(), kImageStride);
            continue;
        }
        std::memcpy(out, background.data(), left);
        grey.greyRun(out + left, picture.rows[y] + kWindowX, kWindowWidth);
        std::memcpy(out + left + kWindowWidth * 4, background.data(), right);
    }
}

}  // namespace tarnel
