// The closed loop settles where the open loop drifts (claire, step 8).
#include <gtest/gtest.h>

#include <algorithm>

#include "lab/lab.h"
#include "mode_fixture.h"

namespace tarnel {
namespace {

double meanPsnr(const lab::RunResult& r, int first, int last) {
    double sum = 0;
    for (int i = first; i <= last; ++i) sum += r.frames[i].psnr;
    return sum / (last - first + 1);
}

TEST(LabLoop, ClosedLoopSettlesWhereTheOpenLoopDrifts) {
    const lab::Sequence s = *lab::bankSequence(testing::sharedBank(), kCifSequence);
    const lab::RunResult open = lab::runTotals(s, {8, lab::Loop::open, lab::Estimate::demo});
    const lab::RunResult closed = lab::runTotals(s, {8, lab::Loop::closed, lab::Estimate::demo});
    // Frame 1 is predicted from the same S[0] = decoded frame 0 in both loops.
    EXPECT_EQ(open.frames[1].mse, closed.frames[1].mse);
    EXPECT_GE(meanPsnr(closed, 12, 24), meanPsnr(open, 12, 24) + 3.0);
    double low = closed.frames[6].psnr, high = low;
    for (int i = 6; i <= 24; ++i) {
        low = std::min(low, closed.frames[i].psnr);
        high = std::max(high, closed.frames[i].psnr);
    }
    EXPECT_LT(high - low, 1.5);
    // The open loop keeps falling: its last frames are its worst.
    EXPECT_LT(meanPsnr(open, 19, 24), meanPsnr(open, 1, 6) - 6.0);
}

TEST(LabLoop, ClosedLoopAtStepZeroIsNearlyLossless) {
    // Step 0 keeps every coefficient: only the transforms' rounding remains, and the closed
    // loop does not let it pile up.
    const lab::Sequence s = *lab::bankSequence(testing::sharedBank(), kQcifSequence);
    const lab::RunResult closed = lab::runTotals(s, {0, lab::Loop::closed, lab::Estimate::demo});
    for (int i = 1; i < kFrameCount; ++i) EXPECT_LT(closed.frames[i].mse, 1.0) << i;
}

}  // namespace
}  // namespace tarnel
