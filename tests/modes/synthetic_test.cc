// The synthetic sequence: a square the synthetic field predicts exactly, so every label and
// many pictures are known.
#include <gtest/gtest.h>

#include <set>

#include "mode_fixture.h"

namespace tarnel::testing {
namespace {

constexpr int16_t kSynthetic = 1;

// Expected label values in bits: one for frame 0, one shared by the frames after it.
struct LabelCase {
    int16_t mode;
    int64_t firstFrame;
    int64_t laterFrames;
};

class SyntheticLabels : public ::testing::TestWithParam<LabelCase> {};

// The counts must not depend on the quantizer step: the prediction is exact, so the later frames
// have no difference left to code at any step.
TEST_P(SyntheticLabels, KnownBitCounts) {
    const LabelCase c = GetParam();
    for (int16_t step : {0, 1, 10, 40}) {
        const ModeResult result = runOn(sharedBank(), c.mode, kSynthetic, step);
        EXPECT_EQ(result.labels[0], bitsLabel(c.firstFrame)) << "step " << step;
        for (int i = 1; i < kFrameCount; ++i)
            EXPECT_EQ(result.labels[i], bitsLabel(c.laterFrames))
                << "step " << step << " frame " << i;
    }
}

// The last row is the sum of the two above it: 101376 + 3168 = 104544 for frame 0, and 0 + 3624
// for the others. 101376 is 352 * 288, one bit for each canvas sample.
INSTANTIATE_TEST_SUITE_P(Modes, SyntheticLabels,
                         ::testing::Values(LabelCase{kModeMvStream, 3168, 3624},
                                           LabelCase{kModePredStream, 101376, 0},
                                           LabelCase{kModeStream, 104544, 3624}));

TEST(SyntheticPictures, DiffShowsTheSquareEdges) {
    FrameBank& bank = sharedBank();
    const ModeResult result = runOn(bank, kModeDiff, kSynthetic, 10);
    const Picture* s = bank.sourceFrames(kSyntheticSequence);
    EXPECT_TRUE(std::equal(s[0].data(), s[0].data() + kCanvasSamples, frameOf(result.work, 0)));
    for (int i = 1; i < kFrameCount; ++i) {
        std::set<int16_t> values;
        const int16_t* w = frameOf(result.work, i);
        for (int k = 0; k < kCanvasSamples; ++k) {
            // The difference is stored around 128 and not clipped, so results below 0 and above
            // 255 are expected.
            const int expected = s[i].data()[k] - s[i - 1].data()[k] + 128;
            ASSERT_EQ(w[k], expected) << "frame " << i << " sample " << k;
            values.insert(w[k]);
        }
        // A set drops duplicates, so this demands that all three values occur and no others:
        // unchanged samples give 128, and edges where the square arrives or leaves give 128 + 200
        // and 128 - 200.
        EXPECT_EQ(values, (std::set<int16_t>{-72, 128, 328})) << "frame " << i;
    }
}

TEST(SyntheticPictures, PredictedExactly) {
    FrameBank& bank = sharedBank();
    const Frames source = snapshot(bank.sourceFrames(kSyntheticSequence));
    for (int16_t step : {0, 10}) {
        for (int16_t mode : {kModeDiffMv, kModeQuantDiff, kModePredStream}) {
            const ModeResult result = runOn(bank, mode, kSynthetic, step);
            for (int i = 1; i < kFrameCount; ++i) {
                const int16_t* w = frameOf(result.work, i);
                // 128 stands for a difference of zero, so an exact prediction leaves these
                // pictures flat.
                EXPECT_EQ(std::count(w, w + kCanvasSamples, 128), kCanvasSamples)
                    << "mode " << mode << " frame " << i;
            }
        }
        // These modes end in a rebuilt picture instead of a difference, so all frames, including
        // frame 0, must equal the source.
        for (int16_t mode : {kModeCopyMv, kModeQuant, kModeStream})
            EXPECT_TRUE(runOn(bank, mode, kSynthetic, step).work == source) << "mode " << mode;
    }
}

// Each (-8, -4) vector sets eight samples from (bx - 4, by) to (bx + 3, by + 3), two per row.
TEST(SyntheticPictures, VectorLinesOfTheRing) {
    // Draws the expected lines itself on a copy of the source frames, taking the vectors from the
    // synthetic field, then compares whole pictures.
    FrameBank& bank = sharedBank();
    const ModeResult result = runOn(bank, kModeMv, kSynthetic, 0);
    for (int i = 0; i < kFrameCount; ++i) {
        std::vector<int16_t> expected(
            bank.sourceFrames(kSyntheticSequence)[i].data(),
            bank.sourceFrames(kSyntheticSequence)[i].data() + kCanvasSamples);
        int ring = 0;
        for (int r = 0; r < kBlockRows; ++r) {
            for (int c = 0; c < kBlockCols; ++c) {
                const MotionVector v = syntheticField().vectors[i][r][c];
                // Blocks with a zero vector leave the picture untouched.
                if (v.dx == 0 && v.dy == 0) continue;
                ASSERT_EQ(v.dx, -8);
                ASSERT_EQ(v.dy, -4);
                ++ring;
                const int bx = 8 * c, by = 8 * r;
                for (int k = 0; k < 8; ++k) {
                    const int x = bx - 4 + k, y = by + k / 2;
                    // In block column 0 the line starts at x = -4. Its first four samples fall off
                    // the canvas and are skipped; without the check they would land at the end of
                    // the row above, or before the buffer in row 0.
                    if (x >= 0) expected[static_cast<size_t>(y) * kCanvasWidth + x] = 255;
                }
            }
        }
        // Counting the moving blocks keeps the test from passing on a field without vectors. Frame
        // 0 has no earlier frame to be predicted from, so it has none.
        EXPECT_EQ(ring, i == 0 ? 0 : 26) << "frame " << i;
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), frameOf(result.work, i)))
            << "frame " << i;
    }
}

}  // namespace
}  // namespace tarnel::testing
