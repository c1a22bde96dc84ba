// Plain scalar 8x8 DCT-II and DCT-III (orthonormal), the definition every fast path must match.
//
// A separable float butterfly: a 1-D pass over the eight rows, then over the eight columns of
// the working block, 16 multiplications and 26 additions per 1-D pass, split into an even part
// (inputs combined as x(j) + x(7-j)) and an odd part (x(j) - x(7-j)). Every assignment below is
// one formula: evaluated in double from its float operands and rounded to float when stored.
// The results are rounded half away from zero and stored as their low 16 bits.

#include <cmath>

#include "kernels/dct_constants.h"
#include "kernels/variants.h"

namespace tarnel {

namespace {

using namespace dct;

using Block = float[kDctSize][kDctSize];

// Rounds half away from zero without a branch: w + 0.5 (or - 0.5 for negative w) is exact in
// double for every |w| < 2^29, truncation then finishes it. |w| stays below 2^19 here.
int16_t roundToSample(float w) {
    const double v = double(w);
    return int16_t(int32_t(v + std::copysign(0.5, v)));
}

void forward1d(float* v, ptrdiff_t stride) {
    float x[kDctSize];
    for (int i = 0; i < kDctSize; ++i) x[i] = v[i * stride];

    // Even part.
    const float a0 = double(x[0]) + double(x[7]);
    const float a1 = double(x[1]) + double(x[6]);
    const float a2 = double(x[2]) + double(x[5]);
    const float a3 = double(x[3]) + double(x[4]);
    const float b0 = double(a0) + double(a3);
    const float b1 = double(a1) + double(a2);
    const float b2 = double(a1) - double(a2);
    const float b3 = double(a0) - double(a3);
    v[0 * stride] = (double(b0) + double(b1)) * double(kHalfCos4);
    v[4 * stride] = (double(b0) - double(b1)) * double(kHalfCos4);
    v[2 * stride] = double(b2) * double(kHalfCos6) + double(b3) * double(kHalfCos2);
    v[6 * stride] = double(b3) * double(kHalfCos6) - double(b2) * double(kHalfCos2);

    // Odd part.
    const float a4 = double(x[3]) - double(x[4]);
    const float a5 = double(x[2]) - double(x[5]);
    const float a6 = double(x[1]) - double(x[6]);
    const float a7 = double(x[0]) - double(x[7]);
    const float b5 = (double(a6) - double(a5)) * double(kCos4);
    const float b6 = (double(a6) + double(a5)) * double(kCos4);
    const float c4 = double(a4) + double(b5);
    const float c7 = double(a7) + double(b6);
    const float c5 = double(a4) - double(b5);
    const float c6 = double(a7) - double(b6);
    v[1 * stride] = double(c4) * double(kHalfCos7) + double(c7) * double(kHalfCos1);
    v[5 * stride] = double(c5) * double(kHalfCos3) + double(c6) * double(kHalfCos5);
    v[7 * stride] = double(c7) * double(kHalfCos7) - double(c4) * double(kHalfCos1);
    v[3 * stride] = double(c6) * double(kHalfCos3) - double(c5) * double(kHalfCos5);
}

void inverse1d(float* v, ptrdiff_t stride) {
    float X[kDctSize];
    for (int i = 0; i < kDctSize; ++i) X[i] = v[i * stride];

    // Odd part: two rotations, then the butterfly around cos(4pi/16).
    const float p = double(X[1]) * double(kHalfCos7) - double(X[7]) * double(kHalfCos1);
    const float q = double(X[7]) * double(kHalfCos7) + double(X[1]) * double(kHalfCos1);
    const float r = double(X[5]) * double(kHalfCos3) - double(X[3]) * double(kHalfCos5);
    const float s = double(X[3]) * double(kHalfCos3) + double(X[5]) * double(kHalfCos5);
    const float t4 = double(p) + double(r);
    const float m = double(p) - double(r);
    const float n = double(q) - double(s);
    const float t7 = double(q) + double(s);
    const float t5 = (double(n) - double(m)) * double(kCos4);
    const float t6 = (double(n) + double(m)) * double(kCos4);

    // Even part.
    const float e0 = (double(X[0]) + double(X[4])) * double(kHalfCos4);
    const float e1 = (double(X[0]) - double(X[4])) * double(kHalfCos4);
    const float e2 = double(X[2]) * double(kHalfCos6) - double(X[6]) * double(kHalfCos2);
    const float e3 = double(X[6]) * double(kHalfCos6) + double(X[2]) * double(kHalfCos2);
    const float u0 = double(e0) + double(e3);
    const float u1 = double(e1) + double(e2);
    const float u2 = double(e1) - double(e2);
    const float u3 = double(e0) - double(e3);

    v[0 * stride] = double(u0) + double(t7);
    v[7 * stride] = double(u0) - double(t7);
    v[1 * stride] = double(u1) + double(t6);
    v[6 * stride] = double(u1) - double(t6);
    v[2 * stride] = double(u2) + double(t5);
    v[5 * stride] = double(u2) - double(t5);
    v[3 * stride] = double(u3) + double(t4);
    v[4 * stride] = double(u3) - double(t4);
}

// Rows, then columns, then rounding; every input is read before the first output is written.
template <void (*Pass)(float*, ptrdiff_t)>
void transformBlock(const int16_t* src, ptrdiff_t srcStride, int16_t* dst, ptrdiff_t dstStride) {
    Block w;
    for (int r = 0; r < kDctSize; ++r) {
        for (int c = 0; c < kDctSize; ++c) w[r][c] = src[r * srcStride + c];
        Pass(w[r], 1);
    }
    for (int c = 0; c < kDctSize; ++c) Pass(&w[0][c], kDctSize);
    for (int r = 0; r < kDctSize; ++r) {
        for (int c = 0; c < kDctSize; ++c) dst[r * dstStride + c] = roundToSample(w[r][c]);
    }
}

}  // namespace

const DctKernels kDctReference{transformBlock<forward1d>, transformBlock<inverse1d>};

}  // namespace tarnel
