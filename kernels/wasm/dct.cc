// The 8x8 DCT with WebAssembly SIMD: four float lanes, two double lanes, each pass in two
// groups of four. Built only for WebAssembly, with simd128.

#include <wasm_simd128.h>

#include <algorithm>

#include "kernels/dct_block.h"
#include "kernels/variants.h"
#include "kernels/wasm/error_rows.h"

namespace tarnel {

namespace {

// The high 16 bits of 2^23 as a float (its low 16 are zero), and 2^23 + 2^15: a 16-bit
// integer plus 2^15 in the low mantissa bits of 2^23 is that float exactly.
constexpr int16_t kFloatTwoPow23HighBits = 0x4B00;
constexpr float kTwoPow23PlusTwoPow15 = 8388608.0f + 32768.0f;
// 1.5 * 2^23: an integer of magnitude below 2^22 added to it is exact, in the low mantissa bits.
constexpr float kOneAndHalfTwoPow23 = 12582912.0f;

struct Wasm {
    static constexpr int kLanes = 4;
    using F = v128_t;
    using I = v128_t;
    struct D {
        v128_t low, high;
    };

    static F add(F a, F b) { return wasm_f32x4_add(a, b); }
    static F sub(F a, F b) { return wasm_f32x4_sub(a, b); }
    static F mul(F a, float c) { return wasm_f32x4_mul(a, wasm_f32x4_splat(c)); }
    static D add(D a, D b) {
        return {wasm_f64x2_add(a.low, b.low), wasm_f64x2_add(a.high, b.high)};
    }
    static D sub(D a, D b) {
        return {wasm_f64x2_sub(a.low, b.low), wasm_f64x2_sub(a.high, b.high)};
    }
    static D mul(D a, float c) {
        const v128_t k = wasm_f64x2_splat(c);
        return {wasm_f64x2_mul(a.low, k), wasm_f64x2_mul(a.high, k)};
    }
    static D widen(F a) {
        return {wasm_f64x2_promote_low_f32x4(a),
                wasm_f64x2_promote_low_f32x4(wasm_i32x4_shuffle(a, a, 2, 3, 2, 3))};
    }
    static F narrow(D a) {
        return wasm_i32x4_shuffle(wasm_f32x4_demote_f64x2_zero(a.low),
                                  wasm_f32x4_demote_f64x2_zero(a.high), 0, 1, 4, 5);
    }

    // The same interleaving steps as the x86 kernels (each shuffle an unpack pattern).
    static void loadTransposed(const int16_t* src, ptrdiff_t stride, I out[8]) {
        v128_t r[8];
        for (int i = 0; i < 8; ++i) r[i] = wasm_v128_load(src + i * stride);
        transposeRows(r, out);
    }
    static void transposeRows(const v128_t r[8], I out[8]) {
        v128_t a[8], b[8];
        for (int i = 0; i < 4; ++i) {
            a[i] = wasm_i16x8_shuffle(r[2 * i], r[2 * i + 1], 0, 8, 1, 9, 2, 10, 3, 11);
            a[i + 4] = wasm_i16x8_shuffle(r[2 * i], r[2 * i + 1], 4, 12, 5, 13, 6, 14, 7, 15);
        }
        for (int h = 0; h < 2; ++h) {
            b[4 * h + 0] = wasm_i32x4_shuffle(a[4 * h + 0], a[4 * h + 1], 0, 4, 1, 5);
            b[4 * h + 1] = wasm_i32x4_shuffle(a[4 * h + 0], a[4 * h + 1], 2, 6, 3, 7);
            b[4 * h + 2] = wasm_i32x4_shuffle(a[4 * h + 2], a[4 * h + 3], 0, 4, 1, 5);
            b[4 * h + 3] = wasm_i32x4_shuffle(a[4 * h + 2], a[4 * h + 3], 2, 6, 3, 7);
        }
        for (int h = 0; h < 2; ++h) {
            for (int i = 0; i < 2; ++i) {
                out[4 * h + 2 * i] = wasm_i64x2_shuffle(b[4 * h + i], b[4 * h + i + 2], 0, 2);
                out[4 * h + 2 * i + 1] = wasm_i64x2_shuffle(b[4 * h + i], b[4 * h + i + 2], 1, 3);
            }
        }
    }
    static I orBits(I a, I b) { return wasm_v128_or(a, b); }
    static bool isZero(I v) { return !wasm_v128_any_true(v); }
    static bool halfIsZero(I v, int half) {
        return (half == 0 ? wasm_i64x2_extract_lane(v, 0) : wasm_i64x2_extract_lane(v, 1)) == 0;
    }
    // Exact, through the float 2^23 + 2^15 + x: each 16-bit x + 2^15 interleaved with the high
    // bits of 2^23 is that float, one unpack. (This compiler turns a sign extension followed by
    // a conversion into four scalar conversions.)
    static F toFloat(I column, int group) {
        const v128_t biased = wasm_v128_xor(column, wasm_i16x8_splat(INT16_MIN));  // x + 2^15
        const v128_t high = wasm_i16x8_splat(kFloatTwoPow23HighBits);
        const v128_t bits = group == 0
                                ? wasm_i16x8_shuffle(biased, high, 0, 8, 1, 9, 2, 10, 3, 11)
                                : wasm_i16x8_shuffle(biased, high, 4, 12, 5, 13, 6, 14, 7, 15);
        return wasm_f32x4_sub(bits, wasm_f32x4_splat(kTwoPow23PlusTwoPow15));
    }
    static void transpose(const F byRow[2][8], F byColumn[2][8]) {
        for (int h = 0; h < 2; ++h) {
            for (int g = 0; g < 2; ++g) {
                const F* r = &byRow[h][4 * g];
                const v128_t t0 = wasm_i32x4_shuffle(r[0], r[1], 0, 4, 1, 5);
                const v128_t t1 = wasm_i32x4_shuffle(r[0], r[1], 2, 6, 3, 7);
                const v128_t t2 = wasm_i32x4_shuffle(r[2], r[3], 0, 4, 1, 5);
                const v128_t t3 = wasm_i32x4_shuffle(r[2], r[3], 2, 6, 3, 7);
                byColumn[g][4 * h] = wasm_i64x2_shuffle(t0, t2, 0, 2);
                byColumn[g][4 * h + 1] = wasm_i64x2_shuffle(t0, t2, 1, 3);
                byColumn[g][4 * h + 2] = wasm_i64x2_shuffle(t1, t3, 0, 2);
                byColumn[g][4 * h + 3] = wasm_i64x2_shuffle(t1, t3, 1, 3);
            }
        }
    }
    // Round half away from zero, in float lanes: with t = trunc(w), w + (w - t) = t + 2 (w - t)
    // is exact, below 4 |w| and a multiple of twice w's ulp (t is an integer, |w| < 2^19), and
    // its truncation is t, or t plus the sign of w where |w - t| reaches 0.5. That integer plus 1.5
    // * 2^23 is exact, and the low 16 bits of the sum are those of the rounded integer; only they
    // are stored.
    static v128_t roundedLowBits(F w) {
        const v128_t rounded =
            wasm_f32x4_trunc(wasm_f32x4_add(w, wasm_f32x4_sub(w, wasm_f32x4_trunc(w))));
        return wasm_f32x4_add(rounded, wasm_f32x4_splat(kOneAndHalfTwoPow23));
    }
    // The low 16 bits of every lane, in one shuffle.
    static void storeRow(int16_t* dst, const F row[2]) {
        wasm_v128_store(dst, wasm_i16x8_shuffle(roundedLowBits(row[0]), roundedLowBits(row[1]), 0,
                                                2, 4, 6, 8, 10, 12, 14));
    }
};

}  // namespace

namespace wasm {

void forwardDct(const int16_t* src, ptrdiff_t srcStride, int16_t* dst, ptrdiff_t dstStride) {
    dct::transformBlock<Wasm, true>(src, srcStride, dst, dstStride);
}

void inverseDct(const int16_t* src, ptrdiff_t srcStride, int16_t* dst, ptrdiff_t dstStride) {
    dct::transformBlock<Wasm, false>(src, srcStride, dst, dstStride);
}

// The error stays in registers from its forming to the transform's first pass: storing it
// only to load it again costs the module more than the screen's early answer saves.
bool formErrorForward(const int16_t* source, ptrdiff_t sourceStride, const int16_t* prediction,
                      ptrdiff_t predictionStride, int32_t limit, int16_t* coefficients) {
    v128_t rows[kDctSize];
    const bool inDeadZone =
        errorRows(source, sourceStride, prediction, predictionStride, std::max(limit, 0), rows);
    if (limit >= 0 && inDeadZone) return true;
    Wasm::I columns[kDctSize];
    Wasm::transposeRows(rows, columns);
    dct::transformColumns<Wasm, true>(columns, coefficients, kDctSize);
    return false;
}

}  // namespace wasm

}  // namespace tarnel
