// The inter quantizer with WebAssembly SIMD, eight samples at a time; the tail goes to the
// reference. WebAssembly has no 16-bit high-half multiply, so the level is formed from the
// full 32-bit products and one shift by `shift`, which SIMD128 takes as a run-time count.
#include "kernels/inter_quantizer.h"

#include <wasm_simd128.h>

#include "kernels/variants.h"

namespace tarnel {
namespace {

template <bool kLevels>
bool quantizeWasm(const InterQuantizer& q, int16_t* coefficients, int16_t* levels, int32_t count) {
    int32_t k = 0;
    const v128_t stepV = wasm_i16x8_splat(static_cast<int16_t>(q.step));
    const v128_t multiplierV = wasm_i16x8_splat(static_cast<int16_t>(q.multiplier));
    // step * (2 L + 1) - evenCorrection as 2 step * L + (step - evenCorrection), both wrapping
    // in 16 bits as the reference's result is kept.
    const v128_t twoStepV = wasm_i16x8_splat(static_cast<int16_t>(2 * q.step));
    const v128_t baseV = wasm_i16x8_splat(static_cast<int16_t>(q.step - q.evenCorrection));
    const v128_t zero = wasm_i16x8_splat(0);
    const v128_t mid = wasm_i16x8_splat(128), top = wasm_i16x8_splat(255);
    v128_t anyV = zero;
    for (; k + 8 <= count; k += 8) {
        const v128_t c = wasm_v128_load(coefficients + k);
        const v128_t negative = wasm_i16x8_shr(c, 15);
        // |c| as an unsigned lane: -32768 gives 32768.
        const v128_t magnitude = wasm_i16x8_abs(c);
        const v128_t excess = wasm_u16x8_sub_sat(magnitude, stepV);  // < 2^15
        // excess * multiplier < 2^31, and the level < 2^15 narrows unchanged.
        const v128_t level = wasm_u16x8_narrow_i32x4(
            wasm_u32x4_shr(wasm_u32x4_extmul_low_u16x8(excess, multiplierV), q.shift),
            wasm_u32x4_shr(wasm_u32x4_extmul_high_u16x8(excess, multiplierV), q.shift));
        anyV = wasm_v128_or(anyV, level);
        v128_t rebuilt = wasm_v128_andnot(wasm_i16x8_add(wasm_i16x8_mul(level, twoStepV), baseV),
                                          wasm_i16x8_eq(level, zero));
        rebuilt = wasm_i16x8_sub(wasm_v128_xor(rebuilt, negative), negative);
        wasm_v128_store(coefficients + k, rebuilt);
        if constexpr (kLevels) {
            const v128_t shown = wasm_i16x8_sub(wasm_v128_xor(level, negative), negative);
            wasm_v128_store(levels + k,
                            wasm_i16x8_min(wasm_i16x8_max(wasm_i16x8_add(shown, mid), zero), top));
        }
    }
    const bool anyVector = wasm_v128_any_true(anyV);
    if (k == count) return anyVector;
    // The tail is quantized whatever the vectors gave.
    const InterQuantizerKernels& tail = kInterQuantizerReference;
    return (kLevels ? tail.quantizeShowingLevels(q, coefficients + k, levels + k, count - k)
                    : tail.quantize(q, coefficients + k, count - k)) ||
           anyVector;
}

}  // namespace

namespace wasm {

bool quantize(const InterQuantizer& q, int16_t* coefficients, int32_t count) {
    return quantizeWasm<false>(q, coefficients, nullptr, count);
}

bool quantizeShowingLevels(const InterQuantizer& q, int16_t* coefficients, int16_t* levels,
                           int32_t count) {
    return quantizeWasm<true>(q, coefficients, levels, count);
}

}  // namespace wasm

}  // namespace tarnel
