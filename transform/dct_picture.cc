// The picture transforms: the chosen block kernel over one block or every block.

#include <algorithm>

#include "kernels/kernels.h"
#include "transform/transform.h"

namespace tarnel {

namespace {

bool blockInside(const Picture& p, int x, int y) {
    return !p.empty() && x >= 0 && y >= 0 && x <= p.width - kDctSize && y <= p.height - kDctSize;
}

// A block that does not lie wholly inside both pictures is left alone.
void transformBlockAt(DctBlockKernel kernel, Picture& dst, int x, int y, const Picture* source) {
    const Picture& src = source ? *source : dst;
    if (!blockInside(dst, x, y) || !blockInside(src, x, y)) return;
    kernel(src.rows[y] + x, src.width, dst.rows[y] + x, dst.width);
}

// Rows of blocks top to bottom, blocks left to right. Only whole blocks inside both pictures
// are transformed: a picture whose size is not a multiple of 8 keeps its partial edge blocks.
void transformPicture(DctBlockKernel kernel, Picture& dst, const Picture* source) {
    const Picture& src = source ? *source : dst;
    if (dst.empty() || src.empty()) return;
    const int width = std::min(dst.width, src.width);
    const int height = std::min(dst.height, src.height);
    for (int y = 0; y + kDctSize <= height; y += kDctSize) {
        const int16_t* s = src.rows[y];
        int16_t* d = dst.rows[y];
        for (int x = 0; x + kDctSize <= width; x += kDctSize) {
            kernel(s + x, src.width, d + x, dst.width);
        }
    }
}

}  // namespace

void forwardDctBlock(Picture& destination, int x, int y, const Picture* source) {
    transformBlockAt(kernels().dct->forward, destination, x, y, source);
}

void inverseDctBlock(Picture& destination, int x, int y, const Picture* source) {
    transformBlockAt(kernels().dct->inverse, destination, x, y, source);
}

void forwardDct(Picture& destination, const Picture* source) {
    transformPicture(kernels().dct->forward, destination, source);
}

void inverseDct(Picture& destination, const Picture* source) {
    transformPicture(kernels().dct->inverse, destination, source);
}

}  // namespace tarnel
