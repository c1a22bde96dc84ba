// One 8x8 block transform on top of a vector set: the rows are loaded and transposed so that
// each lane carries one row, the row pass runs, the float block is transposed so that each lane
// carries one column, the column pass runs and the rows are rounded and stored.
//
// Besides the operations of dct_butterfly.h, V provides kLanes (4 or 8; a pass covers eight
// lanes in 8 / kLanes groups) and the plumbing: loadTransposed (eight rows of 16-bit samples
// -> eight column vectors V::I), toFloat (one group of a column vector, exact), transpose (the
// float block from row-lane to column-lane order) and storeRow (round half away from zero,
// keep the low 16 bits, store eight samples). Internal to the kernels library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernels/dct_butterfly.h"

namespace tarnel::dct {

template <class V, bool kForward, bool kIntegerInput>
inline void pass(typename V::F v[8]) {
    if constexpr (kForward) {
        forward1d<V, kIntegerInput>(v);
    } else {
        inverse1d<V, kIntegerInput>(v);
    }
}

template <class V, bool kForward>
void transformBlock(const int16_t* src, ptrdiff_t srcStride, int16_t* dst, ptrdiff_t dstStride) {
    using F = typename V::F;
    constexpr int kGroups = 8 / V::kLanes;

    // All 64 inputs are in registers before the first store, so src may equal dst.
    typename V::I columns[8];
    V::loadTransposed(src, srcStride, columns);

    // byRow[g][k]: output k of the rows of group g.
    F byRow[kGroups][8];
    for (int g = 0; g < kGroups; ++g) {
        for (int k = 0; k < 8; ++k) byRow[g][k] = V::toFloat(columns[k], g);
        pass<V, kForward, true>(byRow[g]);
    }

    // byColumn[g][r]: row r of the working block, columns of group g.
    F byColumn[kGroups][8];
    V::transpose(byRow, byColumn);
    for (int g = 0; g < kGroups; ++g) pass<V, kForward, false>(byColumn[g]);

    for (int r = 0; r < 8; ++r) {
        F row[kGroups];
        for (int g = 0; g < kGroups; ++g) row[g] = byColumn[g][r];
        V::storeRow(dst + r * dstStride, row);
    }
}

}  // namespace tarnel::dct
