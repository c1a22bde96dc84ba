// What every search shares: the candidates a block may take, and the order that decides
// between two of them.
#pragma once

#include <algorithm>
#include <cstdint>

#include "motion/motion.h"

namespace tarnel {

// A tried vector. Cost first, then length, then raster order of (dy, dx): a total order, so
// the best of any set of candidates does not depend on the order they were tried in.
struct Candidate {
    uint32_t cost;
    int length;
    int dy;
    int dx;

    bool beats(const Candidate& other) const {
        if (cost != other.cost) return cost < other.cost;
        if (length != other.length) return length < other.length;
        if (dy != other.dy) return dy < other.dy;
        return dx < other.dx;
    }
};

// The block at (x0, y0) and the vectors it may take: components -range ... range-1 that keep
// the referenced block inside the plane. The zero vector is always among them.
struct BlockCandidates {
    const uint8_t* block;
    ptrdiff_t blockStride;
    const uint8_t* reference;  // the reference sample at (x0, y0)
    ptrdiff_t referenceStride;
    int dxLow, dxHigh, dyLow, dyHigh;

    BlockCandidates(const LumaPlane& current, const LumaPlane& ref, const MotionSearch& search,
                    int x0, int y0)
        : block(current.samples + y0 * current.stride + x0),
          blockStride(current.stride),
          reference(ref.samples + y0 * ref.stride + x0),
          referenceStride(ref.stride),
          dxLow(std::max(-search.range, -x0)),
          dxHigh(std::min(search.range - 1, ref.width - search.blockSize - x0)),
          dyLow(std::max(-search.range, -y0)),
          dyHigh(std::min(search.range - 1, ref.height - search.blockSize - y0)) {}

    bool allows(int dx, int dy) const {
        return dx >= dxLow && dx <= dxHigh && dy >= dyLow && dy <= dyHigh;
    }
    uint64_t count() const {
        return static_cast<uint64_t>(dxHigh - dxLow + 1) *
               static_cast<uint64_t>(dyHigh - dyLow + 1);
    }
    Candidate evaluate(SadKernel sad, int dx, int dy) const {
        return {sad(block, blockStride, reference + dy * referenceStride + dx, referenceStride),
                dx * dx + dy * dy, dy, dx};
    }
};

// Three-step and diamond search of one block (in pattern_search.cc).
MotionVector patternSearch(const BlockCandidates& block, const MotionSearch& search, SadKernel sad,
                           SearchWork& work);

}  // namespace tarnel
