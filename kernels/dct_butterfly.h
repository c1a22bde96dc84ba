// The 1-D butterflies of the reference transform, written once for any vector type, so that
// each vector lane carries one row (or column) and every lane gives the reference result.
//
// A vector set V provides float vectors V::F and double vectors V::D covering the same lanes,
// with add / sub / mul (by a constant) on both, widen (F -> D, exact) and narrow (D -> F,
// rounded to nearest). A formula with one operation on two floats runs in float lanes: the
// double result rounded to float equals the float operation (53 >= 2 * 24 + 2 bits). Any
// formula with more operations runs in double lanes and is narrowed once, as the reference
// stores it. Internal to the kernels library.
#pragma once

#include "kernels/dct_constants.h"

namespace tarnel::dct {

// {a * ca + b * cb, b * ca - a * cb}, each in double and rounded once.
template <class V>
inline void rotate(typename V::F a, typename V::F b, float ca, float cb, typename V::F& sum,
                   typename V::F& difference) {
    const typename V::D wa = V::widen(a);
    const typename V::D wb = V::widen(b);
    sum = V::narrow(V::add(V::mul(wa, ca), V::mul(wb, cb)));
    difference = V::narrow(V::sub(V::mul(wb, ca), V::mul(wa, cb)));
}

// {(a + b) * c, (a - b) * c}. When a and b are integers below 2^23 (kExact), a + b and a - b
// are exact in float and the product is rounded once either way, so float lanes suffice.
template <class V, bool kExact>
inline void sumDifferenceScaled(typename V::F a, typename V::F b, float c, typename V::F& sum,
                                typename V::F& difference) {
    if constexpr (kExact) {
        sum = V::mul(V::add(a, b), c);
        difference = V::mul(V::sub(a, b), c);
    } else {
        const typename V::D wa = V::widen(a);
        const typename V::D wb = V::widen(b);
        sum = V::narrow(V::mul(V::add(wa, wb), c));
        difference = V::narrow(V::mul(V::sub(wa, wb), c));
    }
}

// Forward 1-D DCT of v[0..7] in place. kIntegerInput: the row pass, whose inputs are 16-bit
// integers, so a, b and the sums of step 3 are integers below 2^18.
template <class V, bool kIntegerInput>
inline void forward1d(typename V::F v[8]) {
    using F = typename V::F;
    const F a0 = V::add(v[0], v[7]), a7 = V::sub(v[0], v[7]);
    const F a1 = V::add(v[1], v[6]), a6 = V::sub(v[1], v[6]);
    const F a2 = V::add(v[2], v[5]), a5 = V::sub(v[2], v[5]);
    const F a3 = V::add(v[3], v[4]), a4 = V::sub(v[3], v[4]);

    // Even part.
    const F b0 = V::add(a0, a3), b3 = V::sub(a0, a3);
    const F b1 = V::add(a1, a2), b2 = V::sub(a1, a2);
    sumDifferenceScaled<V, kIntegerInput>(b0, b1, kHalfCos4, v[0], v[4]);
    rotate<V>(b2, b3, kHalfCos6, kHalfCos2, v[2], v[6]);

    // Odd part.
    F b6, b5;
    sumDifferenceScaled<V, kIntegerInput>(a6, a5, kCos4, b6, b5);
    const F c4 = V::add(a4, b5), c5 = V::sub(a4, b5);
    const F c7 = V::add(a7, b6), c6 = V::sub(a7, b6);
    rotate<V>(c4, c7, kHalfCos7, kHalfCos1, v[1], v[7]);
    rotate<V>(c5, c6, kHalfCos3, kHalfCos5, v[5], v[3]);
}

// Inverse 1-D DCT of v[0..7] in place. kIntegerInput: the row pass, whose inputs are 16-bit
// integers, so X0 + X4 and X0 - X4 are exact. kUpperZero: v[4..7] are zero and not read. A zero
// operand turns each rotation output and each scaled sum into one product of a float by a
// constant, exact in double, so the float product is the narrowed double one. Skipping the
// zeros may change only the sign of a zero result, which no later operation turns into a
// different non-zero value and the rounding stores as 0.
template <class V, bool kIntegerInput, bool kUpperZero = false>
inline void inverse1d(typename V::F v[8]) {
    using F = typename V::F;
    // Odd part.
    F p, q, r, s;
    if constexpr (kUpperZero) {
        q = V::mul(v[1], kHalfCos1), p = V::mul(v[1], kHalfCos7);
        s = V::mul(v[3], kHalfCos3), r = V::mul(v[3], -kHalfCos5);
    } else {
        rotate<V>(v[7], v[1], kHalfCos7, kHalfCos1, q, p);
        rotate<V>(v[3], v[5], kHalfCos3, kHalfCos5, s, r);
    }
    const F t4 = V::add(p, r), m = V::sub(p, r);
    const F t7 = V::add(q, s), n = V::sub(q, s);
    F t6, t5;
    sumDifferenceScaled<V, false>(n, m, kCos4, t6, t5);

    // Even part.
    F e0, e1, e2, e3;
    if constexpr (kUpperZero) {
        e0 = e1 = V::mul(v[0], kHalfCos4);
        e3 = V::mul(v[2], kHalfCos2), e2 = V::mul(v[2], kHalfCos6);
    } else {
        sumDifferenceScaled<V, kIntegerInput>(v[0], v[4], kHalfCos4, e0, e1);
        rotate<V>(v[6], v[2], kHalfCos6, kHalfCos2, e3, e2);
    }
    const F u0 = V::add(e0, e3), u3 = V::sub(e0, e3);
    const F u1 = V::add(e1, e2), u2 = V::sub(e1, e2);

    v[0] = V::add(u0, t7), v[7] = V::sub(u0, t7);
    v[1] = V::add(u1, t6), v[6] = V::sub(u1, t6);
    v[2] = V::add(u2, t5), v[5] = V::sub(u2, t5);
    v[3] = V::add(u3, t4), v[4] = V::sub(u3, t4);
}

}  // namespace tarnel::dct
