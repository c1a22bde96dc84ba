// Picture to screen image: the whole canvas, or the QCIF window on the background colour.
#include <cstring>

#include "present/kernels.h"
#include "present/present.h"

namespace tarnel {

void convertCanvasWith(const PresentKernels& kernels, const Picture& picture, uint8_t* image) {
    // The canvas is one contiguous block and the image has no row padding: one linear run.
    kernels.greyRun(image, picture.data(), kCanvasSamples);
}

void convertWindowWith(const PresentKernels& kernels, const Picture& picture, uint8_t* image) {
    const uint8_t background[4] = {kWindowBackground.b, kWindowBackground.g, kWindowBackground.r,
                                   0};
    for (int i = 0; i < kCanvasSamples; ++i) std::memcpy(image + 4 * i, background, 4);
    for (int y = kWindowY; y < kWindowY + kWindowHeight; ++y)
        kernels.greyRun(image + y * kImageStride + kWindowX * 4, picture.rows[y] + kWindowX,
                        kWindowWidth);
}

void convertCanvas(const Picture& picture, uint8_t* image) {
    convertCanvasWith(presentKernels(), picture, image);
}

void convertWindow(const Picture& picture, uint8_t* image) {
    convertWindowWith(presentKernels(), picture, image);
}

}  // namespace tarnel
