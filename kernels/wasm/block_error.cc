// The frame coder's blocks with WebAssembly SIMD, one vector per block row.
#include <wasm_simd128.h>

#include "kernels/variants.h"
#include "kernels/wasm/error_rows.h"

namespace tarnel {
namespace {

v128_t loadRow(const int16_t* block, ptrdiff_t stride, int r) {
    return wasm_v128_load(block + r * stride);
}

v128_t errorRow(const int16_t* error, int r) {
    return wasm_v128_load(error + kDctSize * r);
}

void storeRow(int16_t* out, ptrdiff_t stride, int r, v128_t v) {
    wasm_v128_store(out + r * stride, v);
}

v128_t clipToByte(v128_t v) {
    return wasm_i16x8_min(wasm_i16x8_max(v, wasm_i16x8_splat(0)), wasm_i16x8_splat(255));
}

}  // namespace

namespace wasm {

bool formError(const int16_t* source, ptrdiff_t sourceStride, const int16_t* prediction,
               ptrdiff_t predictionStride, int32_t limit, int16_t* error) {
    v128_t rows[kDctSize];
    const bool inDeadZone =
        errorRows(source, sourceStride, prediction, predictionStride, limit, rows);
    for (int r = 0; r < kDctSize; ++r) wasm_v128_store(error + kDctSize * r, rows[r]);
    return inDeadZone;
}

void storeDecoded(const int16_t* error, const int16_t* previous, ptrdiff_t previousStride,
                  int16_t* out, ptrdiff_t outStride) {
    for (int r = 0; r < kDctSize; ++r) {
        const v128_t sum = wasm_i16x8_add(errorRow(error, r), loadRow(previous, previousStride, r));
        storeRow(out, outStride, r, clipToByte(sum));
    }
}

void storeClipped(const int16_t* previous, ptrdiff_t previousStride, int16_t* out,
                  ptrdiff_t outStride) {
    for (int r = 0; r < kDctSize; ++r)
        storeRow(out, outStride, r, clipToByte(loadRow(previous, previousStride, r)));
}

void storeShiftedError(const int16_t* error, int16_t* out, ptrdiff_t outStride) {
    const v128_t offset = wasm_i16x8_splat(128);
    for (int r = 0; r < kDctSize; ++r)
        storeRow(out, outStride, r, wasm_i16x8_add_sat(errorRow(error, r), offset));
}

void storeClippedError(const int16_t* error, int16_t* out, ptrdiff_t outStride) {
    const v128_t offset = wasm_i16x8_splat(128);
    for (int r = 0; r < kDctSize; ++r)
        storeRow(out, outStride, r, clipToByte(wasm_i16x8_add_sat(errorRow(error, r), offset)));
}

// Most shown levels are 128 (level 0): the others are found as the set bits of one 64-bit mask,
// two rows per bitmask, and counted one by one; the 128s in one add.
void countShown(const int16_t* shown, int32_t* counts) {
    const v128_t mid = wasm_i16x8_splat(128);
    uint64_t others = 0;  // bit k: shown[k] != 128
    for (int r = 0; r < kDctSize; r += 2) {
        // Lanes of 0 or -1 narrow to bytes unchanged.
        const v128_t same = wasm_i8x16_narrow_i16x8(wasm_i16x8_eq(errorRow(shown, r), mid),
                                                    wasm_i16x8_eq(errorRow(shown, r + 1), mid));
        others |= uint64_t{~wasm_i8x16_bitmask(same) & 0xFFFFu} << (kDctSize * r);
    }
    counts[128] += kDctBlockSamples - __builtin_popcountll(others);
    for (; others != 0; others &= others - 1) ++counts[shown[__builtin_ctzll(others)]];
}

}  // namespace wasm

}  // namespace tarnel
