// The two fast searches. Both start at the zero vector and move to the best candidate of a
// pattern around the current centre; a candidate tried before is not computed again.
#include <array>
#include <cstdint>

#include "motion/candidate.h"

namespace tarnel {
namespace {

constexpr int kMaxSpan = 32;  // 2 * the largest range

// The costs computed so far for one block, by vector.
class TriedCosts {
public:
    explicit TriedCosts(const BlockCandidates& block, SadKernel sad, SearchWork& work)
        : block_(block), sad_(sad), work_(work) {
        costs_.fill(kUntried);
    }

    Candidate at(int dx, int dy) {
        const int i = (dy + kMaxSpan / 2) * kMaxSpan + dx + kMaxSpan / 2;
        if (costs_[i] == kUntried) {
            costs_[i] = block_.evaluate(sad_, dx, dy).cost;
            ++work_.candidates;
            ++work_.evaluations;
        }
        return {costs_[i], dx * dx + dy * dy, dy, dx};
    }

private:
    const BlockCandidates& block_;
    SadKernel sad_;
    SearchWork& work_;
    // A cost is the SAD of a block of at most 8x8 bytes (at most 16,320): never kUntried.
    static constexpr uint32_t kUntried = UINT32_MAX;
    std::array<uint32_t, kMaxSpan * kMaxSpan> costs_;
};

struct Offset {
    int dx, dy;
};

// The best of the centre and the allowed points of `pattern` around it.
template <size_t N>
Candidate bestAround(Candidate centre, const std::array<Offset, N>& pattern, int scale,
                     const BlockCandidates& block, TriedCosts& costs) {
    Candidate best = centre;
    for (const Offset o : pattern) {
        const int dx = centre.dx + o.dx * scale;
        const int dy = centre.dy + o.dy * scale;
        if (!block.allows(dx, dy)) continue;
        const Candidate c = costs.at(dx, dy);
        if (c.beats(best)) best = c;
    }
    return best;
}

constexpr std::array<Offset, 8> kSquare{
    {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
constexpr std::array<Offset, 8> kLargeDiamond{
    {{0, -2}, {-1, -1}, {1, -1}, {-2, 0}, {2, 0}, {-1, 1}, {1, 1}, {0, 2}}};
constexpr std::array<Offset, 4> kSmallDiamond{{{0, -1}, {-1, 0}, {1, 0}, {0, 1}}};

}  // namespace

MotionVector patternSearch(const BlockCandidates& block, const MotionSearch& search, SadKernel sad,
                           SearchWork& work) {
    TriedCosts costs(block, sad, work);
    Candidate best = costs.at(0, 0);
    if (search.method == SearchMethod::threeStep) {
        for (int step = search.range / 2; step >= 1; step /= 2)
            best = bestAround(best, kSquare, step, block, costs);
    } else {
        // Each move strictly improves the candidate, so the walk ends.
        for (;;) {
            const Candidate moved = bestAround(best, kLargeDiamond, 1, block, costs);
            if (moved.dx == best.dx && moved.dy == best.dy) break;
            best = moved;
        }
        best = bestAround(best, kSmallDiamond, 1, block, costs);
    }
    return {best.dx, best.dy};
}

}  // namespace tarnel
