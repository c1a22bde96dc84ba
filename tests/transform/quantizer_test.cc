// The quantizer and its reconstruction, coefficient by coefficient.

#include <gtest/gtest.h>

#include <vector>

#include "tests/transform/blocks.h"
#include "transform/transform.h"

namespace tarnel {
namespace {

using test::Block;

constexpr BlockCoding inter = BlockCoding::inter;
constexpr BlockCoding intra = BlockCoding::intra;

struct Case {
    int16_t step;
    BlockCoding coding;
    int index;  // 0 is the DC
    int16_t in;
    int16_t out;
};

// Each case on one coefficient in a block of zeros; zeros stay zero under both rules.
void expectCases(void (*f)(int16_t, BlockCoding, int16_t*), const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "step " << c.step << (c.coding == intra ? " intra" : " inter") << " index "
                     << c.index << " value " << c.in);
        Block b{};
        b[c.index] = c.in;
        f(c.step, c.coding, b.data());
        Block expected{};
        expected[c.index] = c.out;
        EXPECT_EQ(b, expected);
    }
}

TEST(Quantizer, Levels) {
    expectCases(quantizeBlock,
                {
                    // Inter, step 10: the dead zone is |c| < 30, division truncates toward zero.
                    {10, inter, 5, 29, 0},
                    {10, inter, 5, 0, 0},
                    {10, inter, 5, -29, 0},
                    {10, inter, 5, 30, 1},
                    {10, inter, 5, -30, -1},
                    {10, inter, 5, 50, 2},
                    {10, inter, 5, 69, 2},
                    {10, inter, 5, 70, 3},
                    // Inter treats the DC like any coefficient.
                    {10, inter, 0, 1000, 49},
                    {10, inter, 9, -70, -3},
                    // Intra, step 10: DC (c + 4) / 8, AC |c| / (2 step) with the sign kept.
                    {10, intra, 0, 1000, 125},
                    {10, intra, 0, -5, 0},
                    {10, intra, 0, -12, -1},
                    {10, intra, 7, 39, 1},
                    {10, intra, 7, -39, -1},
                    {10, intra, 7, 19, 0},
                    // The ends of the 16-bit range.
                    {1, inter, 63, 32767, 16383},
                    {1, inter, 63, -32768, -16383},
                    {1, intra, 0, 32767, 4096},
                });
}

TEST(Quantizer, Reconstruction) {
    expectCases(dequantizeBlock,
                {
                    // Even step: step * (2|L| + 1) - 1; odd step: step * (2|L| + 1).
                    {10, inter, 3, 1, 29},
                    {10, inter, 3, -1, -29},
                    {10, inter, 3, 2, 49},
                    {5, inter, 3, 1, 15},
                    {5, inter, 3, -2, -25},
                    {10, inter, 0, 2, 49},
                    // A negative odd step counts as odd.
                    {-5, inter, 3, 1, -15},
                    // Intra: the DC is multiplied by 8 whatever the step, the AC follow the
                    // step rule.
                    {10, intra, 0, 125, 1000},
                    {5, intra, 0, 125, 1000},
                    {10, intra, 0, -3, -24},
                    {5, intra, 4, 1, 15},
                    {10, intra, 4, 1, 29},
                    // No clipping, and the low 16 bits beyond the 16-bit range.
                    {10, inter, 3, 200, 4009},
                    {100, inter, 3, 200, -25437},
                    {-32768, inter, 3, -32768, -32767},
                });
}

TEST(Quantizer, StepZeroLeavesTheBlock) {
    std::mt19937 rng(1);
    for (BlockCoding coding : {inter, intra}) {
        const Block original = test::uniformBlock(rng, -32768, 32767);
        Block b = original;
        quantizeBlock(0, coding, b.data());
        EXPECT_EQ(b, original) << "coding " << int(coding);
        dequantizeBlock(0, coding, b.data());
        EXPECT_EQ(b, original) << "coding " << int(coding);
    }
}

TEST(Quantizer, ThirtyComesBackAsTwentyNine) {
    Block b{};
    b[12] = 30;
    quantizeBlock(10, BlockCoding::inter, b.data());
    dequantizeBlock(10, BlockCoding::inter, b.data());
    EXPECT_EQ(b[12], 29);
}

}  // namespace
}  // namespace tarnel
