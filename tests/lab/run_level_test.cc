// The run-level estimate: events counted by hand on small blocks, the frame's code on a
// two-block frame, and the estimate against the control's on claire.
#include "lab/run_level.h"

#include <gtest/gtest.h>

#include <set>

#include "lab/lab.h"
#include "mode_fixture.h"

namespace tarnel {
namespace {

using lab::RunLevelEvent;

bool operator==(const RunLevelEvent& a, const RunLevelEvent& b) {
    return a.run == b.run && a.level == b.level && a.last == b.last;
}

TEST(RunLevel, ZigZagVisitsEveryPositionOnce) {
    std::set<int> seen(std::begin(lab::kZigZag), std::end(lab::kZigZag));
    EXPECT_EQ(seen.size(), 64u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 63);
    // The first diagonals: (0,0) (0,1) (1,0) (2,0) (1,1) (0,2).
    const int start[] = {0, 1, 8, 16, 9, 2};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(lab::kZigZag[k], start[k]);
}

TEST(RunLevel, EventsOfOneBlockCountedByHand) {
    int16_t levels[64] = {};
    levels[0] = 5;     // zig-zag 0
    levels[16] = -2;   // zig-zag 3: two zeros (1, 8) before it
    levels[32] = 1;    // zig-zag 10: six zeros (9, 2, 3, 10, 17, 24) before it
    levels[63] = -40;  // zig-zag 63: the last
    RunLevelEvent events[64];
    ASSERT_EQ(lab::blockEvents(levels, events), 4);
    EXPECT_TRUE((events[0] == RunLevelEvent{0, 5, 0}));
    EXPECT_TRUE((events[1] == RunLevelEvent{2, -2, 0}));
    EXPECT_TRUE((events[2] == RunLevelEvent{6, 1, 0}));
    EXPECT_TRUE((events[3] == RunLevelEvent{52, -40, 1}));

    const int16_t zeros[64] = {};
    EXPECT_EQ(lab::blockEvents(zeros, events), 0);
}

TEST(RunLevel, FrameCodeCountsEventsAndFlags) {
    // Block A: (0,5,0) (2,-2,0) (6,1,1); block B: (0,5,0) (0,1,1); block C: nothing.
    // Counts 2, 1, 1, 1: any Huffman code of them costs 10 bits; with three flags, 13.
    int16_t levels[3 * 64] = {};
    levels[0] = 5;
    levels[16] = -2;
    levels[32] = 1;
    levels[64 + 0] = 5;
    levels[64 + 1] = 1;
    lab::RunLevelCode code;
    EXPECT_EQ(code.code(levels, 3), 13);
    EXPECT_EQ(code.blockBits(levels) + code.blockBits(levels + 64) + code.blockBits(levels + 128),
              13);
    EXPECT_EQ(code.blockBits(levels + 128), 1);

    // One distinct event has an empty code; blocks without events cost their flags only.
    int16_t lone[2 * 64] = {};
    lone[0] = 3;
    EXPECT_EQ(code.code(lone, 2), 2);
    const int16_t none[4 * 64] = {};
    EXPECT_EQ(code.code(none, 4), 4);
}

TEST(RunLevel, NoMoreThanTheDemoEstimateOnClaire) {
    const lab::Sequence s = *lab::bankSequence(testing::sharedBank(), kCifSequence);
    for (int16_t step : {8, 16, 31, 48}) {
        const auto demo = lab::runTotals(s, {step, lab::Loop::open, lab::Estimate::demo});
        const auto runLevel = lab::runTotals(s, {step, lab::Loop::open, lab::Estimate::runLevel});
        EXPECT_LE(runLevel.totals.levelBits, demo.totals.levelBits) << "step " << step;
        EXPECT_EQ(runLevel.totals.vectorBits, demo.totals.vectorBits);
        // The estimate changes the count, not the pictures.
        EXPECT_EQ(runLevel.frames[24].mse, demo.frames[24].mse);
    }
    // From step 56 every level of frames 1..24 is 0: the control's estimate counts nothing,
    // the run-level one the coded-block flags alone.
    const auto demo = lab::runTotals(s, {64, lab::Loop::open, lab::Estimate::demo});
    const auto runLevel = lab::runTotals(s, {64, lab::Loop::open, lab::Estimate::runLevel});
    EXPECT_EQ(runLevel.totals.levelBits - demo.totals.levelBits,
              int64_t{24} * kBlocksPerFrame * lab::kCodedBlockFlagBits);
}

}  // namespace
}  // namespace tarnel
