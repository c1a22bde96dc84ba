// The relations between modes that hold exactly for every sequence and step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "mode_fixture.h"

namespace tarnel::testing {
namespace {

struct Case {
    int16_t sequence;
    int16_t step;
};

// Each relation compares separate runs on the same bank. This works because runOn() returns copies
// of the work pictures and labels, which the next run cannot overwrite.
class ModeRelations : public ::testing::TestWithParam<Case> {};

// Bit counts add up frame by frame: labels of "120 bits" and "300 bits" require "420 bits" from
// the full stream.
TEST_P(ModeRelations, FullStreamIsVectorsPlusLevels) {
    const Case c = GetParam();
    FrameBank& bank = sharedBank();
    const ModeResult vectors = runOn(bank, kModeMvStream, c.sequence, c.step);
    const ModeResult levels = runOn(bank, kModePredStream, c.sequence, c.step);
    const ModeResult full = runOn(bank, kModeStream, c.sequence, c.step);
    for (int i = 0; i < kFrameCount; ++i) {
        EXPECT_EQ(labelBits(full.labels[i]),
                  labelBits(vectors.labels[i]) + labelBits(levels.labels[i]))
            << "frame " << i;
        // labelBits() stops at the first non-digit and ignores the rest, so the label is rebuilt
        // from its number to check the whole text.
        EXPECT_EQ(full.labels[i], bitsLabel(labelBits(full.labels[i])));
    }
}

TEST_P(ModeRelations, FullStreamPicturesAreQuantizedSequence) {
    const Case c = GetParam();
    FrameBank& bank = sharedBank();
    const ModeResult quant = runOn(bank, kModeQuant, c.sequence, c.step);
    const ModeResult full = runOn(bank, kModeStream, c.sequence, c.step);
    EXPECT_TRUE(quant.work == full.work);
}

// The first frame must match unclipped. In later frames the prediction stream holds the difference
// limited to 0..255, so -5 becomes 0 and 300 becomes 255.
TEST_P(ModeRelations, PredictionStreamPicturesAreClippedQuantizedDiff) {
    const Case c = GetParam();
    FrameBank& bank = sharedBank();
    const ModeResult diff = runOn(bank, kModeQuantDiff, c.sequence, c.step);
    const ModeResult pred = runOn(bank, kModePredStream, c.sequence, c.step);
    EXPECT_TRUE(
        std::equal(diff.work.begin(), diff.work.begin() + kCanvasSamples, pred.work.begin()));
    // Counted rather than asserted per sample, so a failure prints one line instead of up to 24 *
    // 101376.
    int mismatches = 0;
    for (size_t k = kCanvasSamples; k < diff.work.size(); ++k)
        mismatches += pred.work[k] != std::clamp<int16_t>(diff.work[k], 0, 255);
    EXPECT_EQ(mismatches, 0);
}

// Labels are checked against the field itself, for frame 0 as well.
TEST_P(ModeRelations, VectorStreamPicturesAreVectorView) {
    const Case c = GetParam();
    FrameBank& bank = sharedBank();
    const ModeResult view = runOn(bank, kModeMv, c.sequence, c.step);
    const ModeResult stream = runOn(bank, kModeMvStream, c.sequence, c.step);
    EXPECT_TRUE(view.work == stream.work);
    const MotionField* field = bank.motionField(c.sequence);
    for (int i = 0; i < kFrameCount; ++i)
        EXPECT_EQ(stream.labels[i], bitsLabel(motionVectorBits(field->frame(i))));
}

INSTANTIATE_TEST_SUITE_P(SequencesAndSteps, ModeRelations,
                         ::testing::Values(Case{1, 10}, Case{2, 1}, Case{2, 8}, Case{2, 31},
                                           Case{3, 2}, Case{3, 10}, Case{3, 0}, Case{2, 0}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, as in seq2_step31. A negative step would put a minus
                             // sign in the name.
                             return "seq" + std::to_string(info.param.sequence) + "_step" +
                                    std::to_string(info.param.step);
                         });

// Compares one picture's worth of samples. The subtraction is done in int, so even 32767 -
// (-32768) does not overflow.
int maxDifference(const int16_t* a, const int16_t* b) {
    int worst = 0;
    for (int k = 0; k < kCanvasSamples; ++k) worst = std::max(worst, std::abs(a[k] - b[k]));
    return worst;
}

// Without quantization only the rounding of the stored coefficients is lost.
TEST(StepZero, ReproducesWithinTransformRounding) {
    for (int16_t sequence : {2, 3}) {
        FrameBank& bank = sharedBank();
        const Frames source = snapshot(bank.sourceFrames(sequence));
        const ModeResult error = runOn(bank, kModeDiffMv, sequence, 0);
        const ModeResult reconstructed = runOn(bank, kModeQuantDiff, sequence, 0);
        const ModeResult decoded = runOn(bank, kModeQuant, sequence, 0);
        // The index is also the bound of the second check: frame 0 must be exact, while frame 24
        // may be off by 24 as rounding accumulates along the chain.
        for (int i = 0; i < kFrameCount; ++i) {
            SCOPED_TRACE(::testing::Message() << "sequence " << sequence << " frame " << i);
            EXPECT_LE(maxDifference(frameOf(error.work, i), frameOf(reconstructed.work, i)), 1);
            // Each decoded frame adds at most one rounding step to the displaced previous one.
            EXPECT_LE(maxDifference(frameOf(source, i), frameOf(decoded.work, i)), i);
        }
    }
}

// The rebuild copies only from earlier rebuilt frames: a later source frame cannot leak in.
TEST(VectorRebuild, DependsOnlyOnFirstFrameAndVectors) {
    // Needs a bank with its own source frames, because the fill below would otherwise change the
    // shared frames for every later test.
    auto bank = makeBank();
    const ModeResult before = runOn(*bank, kModeCopyMv, 2, 0);
    // Overwrites a frame in the middle of the sequence, so a rebuild that read it would show a
    // difference from frame 5 on.
    bank->sourceFrames(kCifSequence)[5].fill(77);
    const ModeResult after = runOn(*bank, kModeCopyMv, 2, 0);
    EXPECT_TRUE(before.work == after.work);
}

}  // namespace
}  // namespace tarnel::testing
