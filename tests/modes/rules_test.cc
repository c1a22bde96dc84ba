// Requests whose values select nothing: a target buffer outside 0..1, a sequence outside 1..3.
#include <gtest/gtest.h>

#include <cstring>

#include "mode_fixture.h"

namespace tarnel::testing {
namespace {

class TargetBuffer : public ::testing::TestWithParam<int16_t> {};

TEST_P(TargetBuffer, CopiesOnlyToTheChosenBuffer) {
    const int16_t mode = GetParam();
    FrameBank& bank = sharedBank();
    // 5 and -1 choose neither buffer, so both must keep their fill. With 0 or 1 the chosen buffer
    // must equal the work pictures while the other keeps its fill.
    for (int16_t target : {5, -1, 0, 1}) {
        for (int i = 0; i < kFrameCount; ++i) {
            // The two fills differ, so a copy between the buffers would show too. They are renewed
            // for each target because the run before may have overwritten one.
            bank.displayBuffer(0)->frames[i].fill(-5);
            bank.displayBuffer(1)->frames[i].fill(-6);
        }
        const ModeResult result = runOn(bank, mode, 2, 8, target);
        const Frames d0 = snapshot(bank.displayBuffer(0)->frames),
                     d1 = snapshot(bank.displayBuffer(1)->frames);
        // For target 0 the whole buffer has to match the work pictures; for the others the count
        // of -5 has to reach the full sample count, so a single changed sample fails.
        EXPECT_EQ(
            target == 0 ? result.work == d0 : std::count(d0.begin(), d0.end(), -5) == ssize(d0),
            true)
            << "target " << target;
        EXPECT_EQ(
            target == 1 ? result.work == d1 : std::count(d1.begin(), d1.end(), -6) == ssize(d1),
            true)
            << "target " << target;
    }
}

INSTANTIATE_TEST_SUITE_P(AllModes, TargetBuffer, ::testing::Range<int16_t>(1, 10));

// Without a sequence the work pictures keep their contents and go through the mode's remaining
// whole-picture steps; flat pictures make those exact: with step 0 a flat block reconstructs
// to itself.
struct NoSequenceCase {
    int16_t mode;
    int shift;      // added to frames 1..24
    bool clipped;   // frames 1..24 clipped to 0..255
    bool labelled;  // labels become "0 bits"
};

class NoSequence : public ::testing::TestWithParam<NoSequenceCase> {};

// Fills the work pictures and labels with known contents, runs the mode without a sequence, and
// derives each frame's one expected value from the case's shift and clip.
TEST_P(NoSequence, KeepsWorkPictures) {
    const NoSequenceCase c = GetParam();
    FrameBank& bank = sharedBank();
    for (int16_t sequence : {0, 4, -1}) {
        for (int i = 0; i < kFrameCount; ++i) {
            // Each frame gets its own level, so mixed-up frames show. From frame 19 on the level
            // passes 255 (200 + 57 = 257), which makes clipping visible even without a shift.
            bank.workPictures()[i].fill(static_cast<int16_t>(200 + 3 * i));
            std::strcpy(bank.frameLabels[i], "untouched");
        }
        const ModeResult result = runOn(bank, c.mode, sequence, 0);
        for (int i = 0; i < kFrameCount; ++i) {
            int expected = 200 + 3 * i;
            // Frame 0 is expected to stay at 200 in all modes, neither shifted nor clipped.
            if (i > 0) {
                expected += c.shift;
                // Clipping comes after the shift: frame 1 with a shift of 128 gives 203 + 128 =
                // 331, then 255.
                if (c.clipped) expected = std::min(expected, 255);
            }
            const int16_t* w = frameOf(result.work, i);
            EXPECT_EQ(std::count(w, w + kCanvasSamples, expected), kCanvasSamples)
                << "sequence " << sequence << " frame " << i;
            EXPECT_EQ(result.labels[i], c.labelled ? "0 bits" : "untouched");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllModes, NoSequence,
                         ::testing::Values(NoSequenceCase{kModeDiff, 0, false, false},
                                           NoSequenceCase{kModeMv, 0, false, false},
                                           NoSequenceCase{kModeDiffMv, 128, false, false},
                                           NoSequenceCase{kModeCopyMv, 0, false, false},
                                           NoSequenceCase{kModeQuantDiff, 128, false, false},
                                           NoSequenceCase{kModeQuant, 0, true, false},
                                           NoSequenceCase{kModeMvStream, 0, false, true},
                                           NoSequenceCase{kModePredStream, 128, true, true},
                                           NoSequenceCase{kModeStream, 0, true, true}));

}  // namespace
}  // namespace tarnel::testing
