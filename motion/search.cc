// Exhaustive block matching: every candidate vector whose referenced block lies inside the
// plane is considered, so the result depends only on the samples, never on a search order
// heuristic. A candidate is ruled out without computing its sum of absolute differences when
// the difference of the two blocks' sums, a lower bound of it, already exceeds the best cost:
// the result is exactly that of trying every one.
#include <bit>
#include <vector>

#include "motion/candidate.h"

namespace tarnel {
namespace {

// The sum of every blockSize x blockSize window of a plane, by the window's top-left corner.
// Sums stay below 64 * 256, so 16 bits hold them and the bounds of a row are computed in a
// loop the compiler vectorizes.
class WindowSums {
public:
    WindowSums(const LumaPlane& plane, int size)
        : width_(plane.width - size + 1),
          sums_(static_cast<size_t>(width_) * (plane.height - size + 1)) {
        // Column sums of `size` rows, slid down the plane; each row of windows slides across.
        std::vector<uint32_t> columns(plane.width, 0);
        for (int y = 0; y < plane.height; ++y) {
            const uint8_t* in = plane.samples + y * plane.stride;
            for (int x = 0; x < plane.width; ++x) columns[x] += in[x];
            if (y >= size) {
                const uint8_t* out = in - size * plane.stride;
                for (int x = 0; x < plane.width; ++x) columns[x] -= out[x];
            }
            if (y < size - 1) continue;
            uint16_t* row = &sums_[static_cast<size_t>(y - size + 1) * width_];
            uint32_t sum = 0;
            for (int x = 0; x < size; ++x) sum += columns[x];
            row[0] = static_cast<uint16_t>(sum);
            for (int x = 1; x < width_; ++x) {
                sum += columns[x + size - 1] - columns[x - 1];
                row[x] = static_cast<uint16_t>(sum);
            }
        }
    }
    const uint16_t* at(int x, int y) const { return &sums_[static_cast<size_t>(y) * width_ + x]; }

private:
    int width_;
    std::vector<uint16_t> sums_;
};

constexpr int kMaxCandidatesPerRow = 32;  // 2 * the largest range

// Neighbouring blocks usually move alike: their vectors, tried first, give a low best cost
// early, so the bound rules out more of the rest. The best of a set does not depend on the
// order (Candidate::beats is a total order), so the result is the same.
constexpr int kPredictors = 2;

MotionVector fullSearch(const BlockCandidates& block, int size, int x0, int y0,
                        const MotionVector (&predictors)[kPredictors], const WindowSums& reference,
                        SadKernel sad, SearchWork& work) {
    work.candidates += block.count();
    Candidate best = block.evaluate(sad, 0, 0);
    ++work.evaluations;
    MotionVector tried[kPredictors];
    int triedCount = 0;
    for (const MotionVector p : predictors) {
        if ((p.dx == 0 && p.dy == 0) || !block.allows(p.dx, p.dy)) continue;
        if (triedCount == 1 && tried[0].dx == p.dx && tried[0].dy == p.dy) continue;
        const Candidate c = block.evaluate(sad, p.dx, p.dy);
        ++work.evaluations;
        if (c.beats(best)) best = c;
        tried[triedCount++] = p;
    }
    int blockSum = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) blockSum += block.block[y * block.blockStride + x];
    const int count = block.dxHigh - block.dxLow + 1;
    uint16_t bound[kMaxCandidatesPerRow];
    for (int dy = block.dyLow; dy <= block.dyHigh; ++dy) {
        const uint16_t* sums = reference.at(x0 + block.dxLow, y0 + dy);
        // The candidates whose bound does not exceed the best cost so far (an equal bound may
        // still tie on cost and win on length), one bit each; the best only falls within the
        // row, so each is checked again before its SAD is computed.
        const uint32_t limit = best.cost;
        uint8_t keep[kMaxCandidatesPerRow];
        for (int i = 0; i < count; ++i) {
            const int d = sums[i] - blockSum;
            bound[i] = static_cast<uint16_t>(d < 0 ? -d : d);
            keep[i] = bound[i] <= limit;
        }
        uint32_t mask = 0;
        for (int i = 0; i < count; ++i) mask |= uint32_t{keep[i]} << i;
        for (; mask; mask &= mask - 1) {
            const int i = std::countr_zero(mask);
            if (bound[i] > best.cost) continue;
            const int dx = block.dxLow + i;
            if (dx == 0 && dy == 0) continue;
            bool done = false;
            for (int t = 0; t < triedCount; ++t) done |= tried[t].dx == dx && tried[t].dy == dy;
            if (done) continue;
            const Candidate c = block.evaluate(sad, dx, dy);
            ++work.evaluations;
            if (c.beats(best)) best = c;
        }
    }
    return {best.dx, best.dy};
}

}  // namespace

SadKernel sadKernel(int size) {
    return size == 4 ? kernels().sad->sad4 : kernels().sad->sad8;
}

int searchBlockCols(const LumaPlane& plane, const MotionSearch& search) {
    return plane.width / search.blockSize;
}

int searchBlockRows(const LumaPlane& plane, const MotionSearch& search) {
    return plane.height / search.blockSize;
}

SearchWork estimateFrameMotion(const LumaPlane& current, const LumaPlane& reference,
                               const MotionSearch& search, MotionVector* vectors) {
    const SadKernel sad = sadKernel(search.blockSize);
    const int b = search.blockSize;
    const int rows = searchBlockRows(current, search);
    const int cols = searchBlockCols(current, search);
    SearchWork work;
    if (search.method == SearchMethod::full) {
        const WindowSums referenceSums(reference, b);
        const MotionVector* first = vectors;
        for (int by = 0; by < rows; ++by)
            for (int bx = 0; bx < cols; ++bx) {
                const BlockCandidates block(current, reference, search, bx * b, by * b);
                // The left and upper neighbours, already found.
                const MotionVector predictors[kPredictors] = {
                    bx > 0 ? vectors[-1] : MotionVector{0, 0},
                    by > 0 ? first[(by - 1) * cols + bx] : MotionVector{0, 0}};
                *vectors++ =
                    fullSearch(block, b, bx * b, by * b, predictors, referenceSums, sad, work);
            }
        return work;
    }
    for (int by = 0; by < rows; ++by)
        for (int bx = 0; bx < cols; ++bx)
            *vectors++ = patternSearch(BlockCandidates(current, reference, search, bx * b, by * b),
                                       search, sad, work);
    return work;
}

}  // namespace tarnel
