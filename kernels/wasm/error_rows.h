// The prediction error of one block in vectors, with the dead-zone screen's energy test, for
// the module's kernels that store it and the one that transforms it in registers. Internal to
// the kernels library.
#pragma once

#include <wasm_simd128.h>

#include <cstddef>
#include <cstdint>

#include "kernels/block_size.h"

namespace tarnel::wasm {

// rows[r] = source row r - prediction row r. Returns whether the energy, as the screen forms it,
// is at most limit^2: samples clamped to +-(limit + 1) first, so one outside still squares to
// more than limit^2 and every lane, 16 squares, stays below 2^31; the four lanes are summed in
// 64 bits. 0 <= limit <= kDeadZoneScreenLimit.
[[gnu::always_inline]] inline bool errorRows(const int16_t* source, ptrdiff_t sourceStride,
                                             const int16_t* prediction, ptrdiff_t predictionStride,
                                             int32_t limit, v128_t rows[kDctSize]) {
    const v128_t high = wasm_i16x8_splat(static_cast<int16_t>(limit + 1));
    const v128_t low = wasm_i16x8_splat(static_cast<int16_t>(-(limit + 1)));
    v128_t energy = wasm_i32x4_splat(0);
    for (int r = 0; r < kDctSize; ++r) {
        rows[r] = wasm_i16x8_sub(wasm_v128_load(source + r * sourceStride),
                                 wasm_v128_load(prediction + r * predictionStride));
        const v128_t clamped = wasm_i16x8_min(wasm_i16x8_max(rows[r], low), high);
        energy = wasm_i32x4_add(energy, wasm_i32x4_dot_i16x8(clamped, clamped));
    }
    const v128_t pairs =
        wasm_i64x2_add(wasm_i64x2_extend_low_i32x4(energy), wasm_i64x2_extend_high_i32x4(energy));
    const int64_t total = wasm_i64x2_extract_lane(pairs, 0) + wasm_i64x2_extract_lane(pairs, 1);
    return total <= int64_t{limit} * limit;
}

}  // namespace tarnel::wasm
