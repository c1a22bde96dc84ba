// The quantizer and its reconstruction, coefficient by coefficient.

#include <gtest/gtest.h>

#include <vector>

#include "tests/transform/blocks.h"
#include "transform/transform.h"

namespace tarnel {
namespace {

using test::Block;

struct Case {
    int16_t step;
    int16_t intra;
    int index;  // 0 is the DC
    int16_t in;
    int16_t out;
};

// Each case on one coefficient in a block of zeros; zeros stay zero under both rules.
void expectCases(void (*f)(int16_t, int16_t, int16_t*), const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "step " << c.step << " intra " << c.intra << " index "
                                          << c.index << " value " << c.in);
        Block b{};
        b[c.index] = c.in;
        f(c.step, c.intra, b.data());
        Block expected{};
        expected[c.index] = c.out;
        EXPECT_EQ(b, expected);
    }
}

TEST(Quantizer, Levels) {
    expectCases(quantizeBlock,
                {
                    // Inter, step 10: the dead zone is |c| < 30, division truncates toward zero.
                    {10, 0, 5, 29, 0},
                    {10, 0, 5, 0, 0},
                    {10, 0, 5, -29, 0},
                    {10, 0, 5, 30, 1},
                    {10, 0, 5, -30, -1},
                    {10, 0, 5, 50, 2},
                    {10, 0, 5, 69, 2},
                    {10, 0, 5, 70, 3},
                    // Inter treats the DC like any coefficient; a flag other than 1 is inter.
                    {10, 0, 0, 1000, 49},
                    {10, 2, 0, 1000, 49},
                    {10, -1, 9, -70, -3},
                    // Intra, step 10: DC (c + 4) / 8, AC |c| / (2 step) with the sign kept.
                    {10, 1, 0, 1000, 125},
                    {10, 1, 0, -5, 0},
                    {10, 1, 0, -12, -1},
                    {10, 1, 7, 39, 1},
                    {10, 1, 7, -39, -1},
                    {10, 1, 7, 19, 0},
                    // The ends of the 16-bit range.
                    {1, 0, 63, 32767, 16383},
                    {1, 0, 63, -32768, -16383},
                    {1, 1, 0, 32767, 4096},
                });
}

TEST(Quantizer, Reconstruction) {
    expectCases(dequantizeBlock,
                {
                    // Even step: step * (2|L| + 1) - 1; odd step: step * (2|L| + 1).
                    {10, 0, 3, 1, 29},
                    {10, 0, 3, -1, -29},
                    {10, 0, 3, 2, 49},
                    {5, 0, 3, 1, 15},
                    {5, 0, 3, -2, -25},
                    {10, 0, 0, 2, 49},
                    {10, 2, 0, 2, 49},
                    {-5, 0, 3, 1, -15},  // a negative odd step counts as odd
                                         // Intra: the DC is multiplied by 8 whatever the step, the
                                         // AC follow the step rule.
                    {10, 1, 0, 125, 1000},
                    {5, 1, 0, 125, 1000},
                    {10, 1, 0, -3, -24},
                    {5, 1, 4, 1, 15},
                    {10, 1, 4, 1, 29},
                    // No clipping, and the low 16 bits beyond the 16-bit range.
                    {10, 0, 3, 200, 4009},
                    {100, 0, 3, 200, -25437},
                    {-32768, 0, 3, -32768, -32767},
                });
}

TEST(Quantizer, StepZeroLeavesTheBlock) {
    std::mt19937 rng(1);
    for (int16_t intra : {int16_t(0), int16_t(1), int16_t(2)}) {
        const Block original = test::uniformBlock(rng, -32768, 32767);
        Block b = original;
        quantizeBlock(0, intra, b.data());
        EXPECT_EQ(b, original) << "intra " << intra;
        dequantizeBlock(0, intra, b.data());
        EXPECT_EQ(b, original) << "intra " << intra;
    }
}

TEST(Quantizer, ThirtyComesBackAsTwentyNine) {
    Block b{};
    b[12] = 30;
    quantizeBlock(10, 0, b.data());
    dequantizeBlock(10, 0, b.data());
    EXPECT_EQ(b[12], 29);
}

}  // namespace
}  // namespace tarnel
