// The plain definitions of the picture kernels, one sample at a time.
#include "picture/compensate_frame.h"
#include "picture/kernels.h"

namespace tarnel {

namespace {

// Clamps to the int16_t range. Callers add or subtract in 32 bits first, where two 16-bit values
// cannot overflow: 32000 + 1000 = 33000 becomes 32767.
int16_t saturate(int32_t v) {
    return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

void copyReference(int16_t* dst, const int16_t* src, int32_t count) {
    for (int32_t i = 0; i < count; ++i) dst[i] = src[i];
}

void fillReference(int16_t* dst, int32_t count, int16_t value) {
    for (int32_t i = 0; i < count; ++i) dst[i] = value;
}

void addConstantReference(int16_t* dst, int32_t count, int16_t value) {
    for (int32_t i = 0; i < count; ++i) dst[i] = saturate(int32_t(dst[i]) + value);
}

void subtractReference(int16_t* dst, const int16_t* other, int32_t count) {
    for (int32_t i = 0; i < count; ++i) dst[i] = saturate(int32_t(dst[i]) - other[i]);
}

void clipReference(int16_t* dst, const int16_t* src, int32_t count, int16_t low, int16_t high) {
    // Tested in this order, so low wins over high when low > high.
    for (int32_t i = 0; i < count; ++i) {
        // Read before dst[i] is written, so dst may equal src. With low 10 and high 5, a sample of
        // 7 gives 10 and one of 12 gives 5.
        const int16_t v = src[i];
        dst[i] = v < low ? low : v > high ? high : v;
    }
}

void compensateReference(Picture& destination, const Picture& reference,
                         const MotionVector* vectors, const BlockGrid& grid, Compensation kind) {
    const int size = grid.size;
    // The lambda handles one block, row by row with separate strides. It passes the old dst[c]
    // along with ref[c] because subtracting and adding need both.
    compensateFrame(
        destination, reference, vectors, grid, kind,
        [size, kind](int16_t* dst, ptrdiff_t dstStride, const int16_t* ref, ptrdiff_t refStride) {
            for (int r = 0; r < size; ++r, dst += dstStride, ref += refStride) {
                for (int c = 0; c < size; ++c) dst[c] = compensateSample(kind, dst[c], ref[c]);
            }
        });
}

}  // namespace

const PictureKernels& pictureReferenceKernels() {
    // The order must match the fields of PictureKernels; copy and subtract share a signature, so
    // the compiler would accept those two swapped.
    static const PictureKernels kernels{copyReference,     fillReference, addConstantReference,
                                        subtractReference, clipReference, compensateReference};
    return kernels;
}

}  // namespace tarnel
