// The plain definitions of the picture kernels, one sample at a time.
#include <algorithm>

#include "kernels/compensate_frame.h"
#include "kernels/variants.h"

namespace tarnel {

// Each row is clamped to the reference's rows; its columns fall into three runs: left of the
// reference (its first sample), inside, and right of it (its last sample).
void compensateEdgeBlock(Picture& destination, int64_t x0, int64_t y0, const Picture& reference,
                         int64_t rx, int64_t ry, int size, Compensation kind) {
    // Columns left of the reference, clamped in 64 bits so that the narrowing to int cannot lose
    // anything. With size 8 and width 100, rx = -3 gives left 3 and right 8, while rx = 96 gives
    // left 0 and right 4.
    const int left = int(std::clamp<int64_t>(-rx, 0, size));
    // The lower bound is left, not 0, so the runs never overlap: a block wholly beyond one side
    // has left equal to right and an empty middle run.
    const int right = int(std::clamp<int64_t>(reference.width - rx, left, size));
    for (int r = 0; r < size; ++r) {
        int16_t* d = destination.rows[y0 + r] + x0;
        // The clamp needs a reference of at least one row, since its upper bound must not fall
        // below 0.
        const int16_t* p = reference.rows[std::clamp<int64_t>(ry + r, 0, reference.height - 1)];
        int c = 0;
        for (; c < left; ++c) d[c] = compensateSample(kind, d[c], p[0]);
        for (; c < right; ++c) d[c] = compensateSample(kind, d[c], p[rx + c]);
        for (; c < size; ++c) d[c] = compensateSample(kind, d[c], p[reference.width - 1]);
    }
}

namespace {

// Callers add or subtract two 16-bit values in 32 bits, which cannot overflow: 32767 + 32767 =
// 65534 arrives intact and becomes 32767.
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
        const int16_t v = src[i];
        dst[i] = v < low ? low : v > high ? high : v;
    }
}

// Stops at the first sample that differs; a count of zero gives true.
bool holdsOnlyReference(const int16_t* src, int32_t count, int16_t value) {
    for (int32_t i = 0; i < count; ++i)
        if (src[i] != value) return false;
    return true;
}

void compensateReference(Picture& destination, const Picture& reference,
                         const MotionVector* vectors, const BlockGrid& grid, Compensation kind) {
    const int size = grid.size;
    compensateFrame(
        destination, reference, vectors, grid, kind,
        [size, kind](int16_t* dst, ptrdiff_t dstStride, const int16_t* ref, ptrdiff_t refStride) {
            // Strides count samples, not bytes, as they advance int16_t pointers.
            for (int r = 0; r < size; ++r, dst += dstStride, ref += refStride) {
                for (int c = 0; c < size; ++c) dst[c] = compensateSample(kind, dst[c], ref[c]);
            }
        });
}

}  // namespace

// Filled by position, so the order must follow the fields of PictureKernels; copyReference serves
// two of them.
const PictureKernels kPictureReference{copyReference,     fillReference,     addConstantReference,
                                       subtractReference, clipReference,     compensateReference,
                                       copyReference,     holdsOnlyReference};

}  // namespace tarnel
