// The three search methods against each other and against trying every candidate plainly.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "material/sizes.h"
#include "motion/motion.h"

namespace tarnel {
namespace {

constexpr SearchMethod kMethods[] = {SearchMethod::full, SearchMethod::threeStep,
                                     SearchMethod::diamond};

// The two grids an import searches: 8x8 over the CIF canvas and 4x4 over the QCIF window.
struct Grid {
    int width, height;
    MotionSearch search;
};
// Both grids come to 44 by 36 blocks (352 / 8 = 176 / 4 and 288 / 8 = 144 / 4), so vectors sized
// kBlocksPerFrame fit either one.
constexpr Grid kGrids[] = {{352, 288, {8, 16}}, {176, 144, {4, 8}}};

// Sums the absolute differences between the block of a at (x0, y0) and the block of b displaced by
// v. Nothing is checked against the plane's edges, so callers must pass vectors that stay inside.
uint32_t sadAt(const LumaPlane& a, const LumaPlane& b, int size, int x0, int y0, MotionVector v) {
    uint32_t sum = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            sum += std::abs(a.samples[(y0 + y) * a.stride + x0 + x] -
                            b.samples[(y0 + y + v.dy) * b.stride + x0 + x + v.dx]);
    return sum;
}

// Smooth texture (so a cost surface has one valley) moved by (mx, my), with a little noise and
// some flat areas, where candidates tie.
struct MovingTexture {
    std::vector<uint8_t> reference, current;
    // These planes point into the two vectors above, so they are valid only while this object
    // lives, and a copy's planes would still point at the original's samples.
    LumaPlane referencePlane, currentPlane;

    // Sample (x, y) of the current frame takes the texture at (x + mx, y + my), so the vector a
    // search should find is (mx, my). The texture is a formula, defined beyond the edges too, so
    // no clamping is needed.
    MovingTexture(int w, int h, int mx, int my, unsigned seed) : reference(w * h), current(w * h) {
        std::mt19937 random(seed);
        auto texture = [&](int x, int y) {
            if (x < w / 8) return 60;  // flat band: ties
            return 128 + static_cast<int>(50 * std::sin(x * 0.21 + y * 0.07) +
                                          40 * std::cos(y * 0.17 - x * 0.05));
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Each frame draws its own noise of 0 to 4, so even the true shift rarely costs
                // zero. Values stay within 38 to 222 and fit the byte.
                reference[y * w + x] = static_cast<uint8_t>(texture(x, y) + random() % 5);
                current[y * w + x] = static_cast<uint8_t>(texture(x + mx, y + my) + random() % 5);
            }
        referencePlane = {reference.data(), w, h, w};
        currentPlane = {current.data(), w, h, w};
    }
};

TEST(SearchMethods, FullSearchIsTheExhaustiveMinimum) {
    for (const Grid& g : kGrids) {
        const MovingTexture t(g.width, g.height, 5, -3, 7);
        std::vector<MotionVector> v(kBlocksPerFrame);
        // g.search leaves the method at its default, the exhaustive search that the loops below
        // repeat by hand.
        const SearchWork work =
            estimateFrameMotion(t.currentPlane, t.referencePlane, g.search, v.data());
        const int b = g.search.blockSize, r = g.search.range;
        uint64_t candidates = 0;
        for (int by = 0; by < kBlockRows; ++by)
            for (int bx = 0; bx < kBlockCols; ++bx) {
                // Every candidate tried in raster order, the first least (cost, length) kept.
                MotionVector best{0, 0};
                uint32_t bestCost = UINT32_MAX;
                int bestLength = 0;
                // The range excludes its upper end: with r = 16 both components run from -16 to
                // 15.
                for (int dy = -r; dy < r; ++dy)
                    for (int dx = -r; dx < r; ++dx) {
                        const int x = bx * b + dx, y = by * b + dy;
                        // Candidates reaching outside the reference plane are neither tried nor
                        // counted. The top left block with range 16 keeps dx and dy from 0 to 15,
                        // which is 256 candidates.
                        if (x < 0 || y < 0 || x + b > g.width || y + b > g.height) continue;
                        ++candidates;
                        const uint32_t cost =
                            sadAt(t.currentPlane, t.referencePlane, b, bx * b, by * b, {dx, dy});
                        const int length = dx * dx + dy * dy;
                        // Strict comparisons keep the earlier candidate when cost and length both
                        // tie. Between (2, 0) and (0, 2) that is (2, 0), as dy is the outer loop.
                        if (cost < bestCost || (cost == bestCost && length < bestLength)) {
                            best = {dx, dy};
                            bestCost = cost;
                            bestLength = length;
                        }
                    }
                const MotionVector got = v[by * kBlockCols + bx];
                ASSERT_TRUE(got.dx == best.dx && got.dy == best.dy)
                    << "block " << bx << "," << by << ": " << got.dx << "," << got.dy << " not "
                    << best.dx << "," << best.dy;
            }
        EXPECT_EQ(work.candidates, candidates);
        EXPECT_LT(work.evaluations, work.candidates / 2) << "the window-sum bound rules out most";
    }
}

TEST(SearchMethods, EveryMethodKeepsTheFieldRules) {
    for (const Grid& g : kGrids)
        for (const SearchMethod method : kMethods) {
            // A shift of -9 is beyond the smaller grid's range of -8 to 7, so there the searches
            // cannot reach the true answer and must still stay within bounds.
            const MovingTexture t(g.width, g.height, -9, 6, 3);
            MotionSearch search = g.search;
            search.method = method;
            std::vector<MotionVector> v(kBlocksPerFrame);
            estimateFrameMotion(t.currentPlane, t.referencePlane, search, v.data());
            const int b = search.blockSize;
            for (int i = 0; i < kBlocksPerFrame; ++i) {
                // The block index runs in raster order. Index 45 with 8x8 blocks is column 1, row
                // 1, so its corner is (8, 8) before the vector is added.
                const int x = i % kBlockCols * b + v[i].dx, y = i / kBlockCols * b + v[i].dy;
                ASSERT_GE(v[i].dx, -search.range);
                ASSERT_LT(v[i].dx, search.range);
                ASSERT_GE(v[i].dy, -search.range);
                ASSERT_LT(v[i].dy, search.range);
                ASSERT_TRUE(x >= 0 && y >= 0 && x + b <= g.width && y + b <= g.height) << i;
            }
        }
}

TEST(SearchMethods, FastSearchesFindASmoothShiftWithFewEvaluations) {
    for (const Grid& g : kGrids)
        for (const SearchMethod method : {SearchMethod::threeStep, SearchMethod::diamond}) {
            SCOPED_TRACE(static_cast<int>(method));
            // This shift lies inside both grids' ranges, so both fast methods could reach it.
            const MovingTexture t(g.width, g.height, 3, -2, 5);
            MotionSearch search = g.search;
            search.method = method;
            std::vector<MotionVector> fast(kBlocksPerFrame), full(kBlocksPerFrame);
            const SearchWork work =
                estimateFrameMotion(t.currentPlane, t.referencePlane, search, fast.data());
            // The exhaustive result on the same frames is the yardstick: its cost is the least
            // possible for each block.
            estimateFrameMotion(t.currentPlane, t.referencePlane, g.search, full.data());
            int found = 0;
            uint64_t fastCost = 0, fullCost = 0;
            const int b = search.blockSize;
            for (int i = 0; i < kBlocksPerFrame; ++i) {
                const int x0 = i % kBlockCols * b, y0 = i / kBlockCols * b;
                const uint32_t f = sadAt(t.currentPlane, t.referencePlane, b, x0, y0, fast[i]);
                const uint32_t e = sadAt(t.currentPlane, t.referencePlane, b, x0, y0, full[i]);
                ASSERT_GE(f, e) << "no search beats the exhaustive one";
                fastCost += f;
                fullCost += e;
                // Adds 1 where the vector is exactly the shift. More than a quarter of the blocks,
                // 396 of 1584, must have it.
                found += fast[i].dx == 3 && fast[i].dy == -2;
            }
            // They may stop in a local valley (three-step's first steps overshoot a small
            // shift), but mostly land on it.
            EXPECT_GT(found, kBlocksPerFrame / 4);
            // Compared over the whole frame, so single blocks may do worse than twice the best
            // cost.
            EXPECT_LT(fastCost, fullCost * 2);
            // Three-step: 1 + 8 per step at most; diamond walks a few steps.
            EXPECT_EQ(work.candidates, work.evaluations);
            // The limit is an average of 40 evaluations per block. A three-step search of four
            // steps takes at most 1 + 8 * 4 = 33, and a long diamond walk can be offset by shorter
            // ones.
            EXPECT_LT(work.evaluations, uint64_t{kBlocksPerFrame} * 40);
        }
}

TEST(SearchMethods, FastSearchesStartAtTheZeroVector) {
    // Identical frames: the zero vector costs nothing, and nothing shorter exists.
    const MovingTexture t(352, 288, 0, 0, 9);
    for (const SearchMethod method : kMethods) {
        std::vector<MotionVector> v(kBlocksPerFrame);
        // The reference plane is passed on both sides because the current plane has noise of its
        // own and would differ even with a zero shift.
        estimateFrameMotion(t.referencePlane, t.referencePlane, {8, 16, method}, v.data());
        for (const MotionVector m : v) ASSERT_TRUE(m.dx == 0 && m.dy == 0);
    }
}

}  // namespace
}  // namespace tarnel
