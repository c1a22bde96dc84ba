// One 8x8 block transform on top of a vector set: the rows are loaded and transposed so that
// each lane carries one row, the row pass runs, the float block is transposed so that each lane
// carries one column, the column pass runs and the rows are rounded and stored.
//
// Besides the operations of dct_butterfly.h, V provides kLanes (4 or 8; a pass covers eight
// lanes in 8 / kLanes groups) and the plumbing: loadTransposed (eight rows of 16-bit samples
// -> eight column vectors V::I), toFloat (one group of a column vector, exact), transpose (the
// float block from row-lane to column-lane order) and storeRow (round half away from zero,
// keep the low 16 bits, store eight samples). For the inverse's shortcuts over zero parts of
// its input it provides orBits (of two column vectors), isZero (all eight lanes) and
// halfIsZero (lanes 4h .. 4h + 3, rows 4h .. 4h + 3 of a column). Internal to the kernels
// library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernels/dct_butterfly.h"

namespace tarnel::dct {

// What the inverse transform may skip, found from its input columns. After quantization most
// coefficient blocks have their high vertical frequencies (rows 4-7) zero, many also their
// high horizontal ones (columns 4-7).
template <class V>
struct ZeroParts {
    static constexpr int kGroups = 8 / V::kLanes;
    // A row pass over zero rows gives zeros, which toFloat has already given.
    bool rowGroup[kGroups];
    // The row pass meets zero inputs 4-7: columns 4-7 are zero.
    bool upperColumns;
    // The column pass meets zero inputs 4-7: rows 4-7 are zero, and so is the row pass's
    // output for them.
    bool upperRows;

    // Nothing known to be zero.
    ZeroParts() : rowGroup{}, upperColumns(false), upperRows(false) {}
    explicit ZeroParts(const typename V::I columns[8]) {
        const typename V::I upper =
            V::orBits(V::orBits(columns[4], columns[5]), V::orBits(columns[6], columns[7]));
        const typename V::I all = V::orBits(
            upper, V::orBits(V::orBits(columns[0], columns[1]), V::orBits(columns[2], columns[3])));
        upperColumns = V::isZero(upper);
        upperRows = V::halfIsZero(all, 1);
        // One group covers every row, which the caller never hands over all zero.
        for (int g = 0; g < kGroups; ++g) rowGroup[g] = kGroups > 1 && V::halfIsZero(all, g);
    }
};

template <class V, bool kForward, bool kIntegerInput>
inline void pass(typename V::F v[8], bool upperZero) {
    if constexpr (kForward) {
        forward1d<V, kIntegerInput>(v);
    } else if (upperZero) {
        inverse1d<V, kIntegerInput, true>(v);
    } else {
        inverse1d<V, kIntegerInput, false>(v);
    }
}

// The block from its eight column vectors (as loadTransposed gives them) on.
template <class V, bool kForward>
[[gnu::always_inline]] inline void transformColumns(const typename V::I columns[8], int16_t* dst,
                                                    ptrdiff_t dstStride) {
    using F = typename V::F;
    constexpr int kGroups = 8 / V::kLanes;

    // The forward transform's inputs, prediction errors, are seldom zero in parts.
    const ZeroParts<V> zeros = kForward ? ZeroParts<V>() : ZeroParts<V>(columns);

    // byRow[g][k]: output k of the rows of group g.
    F byRow[kGroups][8];
    for (int g = 0; g < kGroups; ++g) {
        for (int k = 0; k < 8; ++k) byRow[g][k] = V::toFloat(columns[k], g);
        if (!zeros.rowGroup[g]) pass<V, kForward, true>(byRow[g], zeros.upperColumns);
    }

    // byColumn[g][r]: row r of the working block, columns of group g.
    F byColumn[kGroups][8];
    V::transpose(byRow, byColumn);
    for (int g = 0; g < kGroups; ++g) pass<V, kForward, false>(byColumn[g], zeros.upperRows);

    for (int r = 0; r < 8; ++r) {
        F row[kGroups];
        for (int g = 0; g < kGroups; ++g) row[g] = byColumn[g][r];
        V::storeRow(dst + r * dstStride, row);
    }
}

template <class V, bool kForward>
void transformBlock(const int16_t* src, ptrdiff_t srcStride, int16_t* dst, ptrdiff_t dstStride) {
    // All 64 inputs are in registers before the first store, so src may equal dst.
    typename V::I columns[8];
    V::loadTransposed(src, srcStride, columns);
    transformColumns<V, kForward>(columns, dst, dstStride);
}

}  // namespace tarnel::dct
