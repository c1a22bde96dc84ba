// Where the lab and the control overlap, with the open loop, the control's estimate and the
// carried vectors: the decoded frames are the buffers of modes 6 and 9, byte for byte, and the
// bits are the labels of modes 7, 8 and 9.
#include <gtest/gtest.h>

#include "lab/lab.h"
#include "mode_fixture.h"

namespace tarnel {
namespace {

using testing::labelBits;
using testing::runOn;
using testing::sharedBank;
using testing::snapshot;

// Codes the same sequences with the lab and with the control's modes and compares bit counts and
// decoded samples, then holds the lab's totals against its own per-frame figures. The control's
// runs leave their pictures in the shared bank's display buffers, so each is snapshotted right
// after its run, before the next one starts. lab::Run gives access to the decoded pictures, while
// the later tests need figures alone and use lab::runTotals and lab::sweep. The sweep is checked
// against single runs with the same settings.
TEST(LabExactness, OpenLoopDemoEstimateIsTheControl) {
    FrameBank& bank = sharedBank();
    for (int16_t sequence = 1; sequence <= 3; ++sequence) {
        for (int16_t step : {-1, 0, 1, 8, 31, 255}) {
            SCOPED_TRACE(::testing::Message() << "sequence " << sequence << " step " << step);
            const lab::Sequence s = *lab::bankSequence(bank, sequence);
            const lab::Run run(s, {step, lab::Loop::open, lab::Estimate::demo});
            // These pointers are reached through run, which must outlive them; both last for one
            // pass of the step loop.
            std::vector<const Picture*> decoded;
            for (int i = 0; i < kFrameCount; ++i) decoded.push_back(&run.decoded(i));

            const auto vectors = runOn(bank, kModeMvStream, sequence, step);
            const auto levels = runOn(bank, kModePredStream, sequence, step);
            // The last argument matches the display buffer read on the next line: 1 here, 0 for
            // the kModeStream run.
            const auto quant = runOn(bank, kModeQuant, sequence, step, 1);
            const testing::Frames shown6 = snapshot(bank.displayBuffer(1)->frames);
            const auto stream = runOn(bank, kModeStream, sequence, step, 0);
            const testing::Frames shown9 = snapshot(bank.displayBuffer(0)->frames);
            // Once the two snapshots are equal, comparing the lab with shown6 alone covers shown9
            // as well.
            ASSERT_EQ(shown6, shown9);
            for (int i = 0; i < kFrameCount; ++i) {
                const lab::FrameResult& f = run.result().frames[i];
                EXPECT_EQ(f.vectorBits, labelBits(vectors.labels[i])) << "frame " << i;
                EXPECT_EQ(f.levelBits, labelBits(levels.labels[i])) << "frame " << i;
                EXPECT_EQ(f.totalBits, labelBits(stream.labels[i])) << "frame " << i;
                ASSERT_TRUE(std::equal(decoded[i]->data(), decoded[i]->data() + kCanvasSamples,
                                       testing::frameOf(shown6, i)))
                    << "frame " << i;
            }
        }
    }
}

TEST(LabExactness, TotalsAddUpTheFrames) {
    const lab::Sequence s = *lab::bankSequence(sharedBank(), kCifSequence);
    const lab::RunResult r = lab::runTotals(s, {8, lab::Loop::open, lab::Estimate::demo});
    int64_t total = 0;
    for (const lab::FrameResult& f : r.frames) total += f.totalBits;
    EXPECT_EQ(r.totals.totalBits, total);
    EXPECT_EQ(r.totals.vectorBits + r.totals.levelBits, total);
    // The divisor takes in 25 frames, frame 0 included, while the PSNR means below divide by the
    // 24 predicted ones.
    EXPECT_DOUBLE_EQ(r.totals.bitsPerSample, double(total) / (25.0 * kCanvasSamples));
    // Frame 0 is the source: lossless, left out of both means.
    EXPECT_TRUE(r.frames[0].lossless);
    double sum = 0;
    for (int i = 1; i < kFrameCount; ++i) sum += r.frames[i].psnr;
    ASSERT_TRUE(r.totals.meanPsnr.has_value());
    EXPECT_DOUBLE_EQ(*r.totals.meanPsnr, sum / 24);
    EXPECT_DOUBLE_EQ(*r.totals.meanPsnrAll, sum / 24);
}

TEST(LabExactness, SyntheticIsLosslessAndHasNoMean) {
    // The synthetic field predicts every frame exactly: no level, every frame lossless.
    const lab::Sequence s = *lab::bankSequence(sharedBank(), kSyntheticSequence);
    const lab::RunResult r = lab::runTotals(s, {8, lab::Loop::closed, lab::Estimate::demo});
    for (const lab::FrameResult& f : r.frames) {
        EXPECT_TRUE(f.lossless);
        EXPECT_EQ(f.mse, 0.0);
        EXPECT_EQ(f.nonZeroLevels, 0);
    }
    EXPECT_EQ(r.frames[5].blocksSkipped, kBlocksPerFrame);
    // With every frame lossless no PSNR enters a mean, so both optionals stay empty instead of
    // holding 0 or infinity.
    EXPECT_FALSE(r.totals.meanPsnr.has_value());
    EXPECT_FALSE(r.totals.meanPsnrAll.has_value());
}

TEST(LabSweep, RunsInStepOrderOnAnyNumberOfThreads) {
    const lab::Sequence s = *lab::bankSequence(sharedBank(), kQcifSequence);
    lab::SweepRequest request;
    // Unsorted, so that the checks below can tell the requested order from a sorted one. 3 steps,
    // 2 loops and 2 estimates give 12 runs.
    request.steps = {31, 2, 8};
    request.loops = {lab::Loop::open, lab::Loop::closed};
    request.estimates = {lab::Estimate::demo, lab::Estimate::runLevel};
    request.threads = 1;
    size_t calls = 0;
    const auto one = lab::sweep(s, request, [&](size_t done, size_t total) {
        // done starts at 1 and rises by one per call. The counter is unguarded, which suits the
        // single thread here; the four-thread sweep gets no callback.
        EXPECT_EQ(done, ++calls);
        EXPECT_EQ(total, 12u);
    });
    EXPECT_EQ(calls, 12u);
    request.threads = 4;
    const auto four = lab::sweep(s, request);
    ASSERT_EQ(one.size(), 12u);
    ASSERT_EQ(four.size(), 12u);
    for (size_t k = 0; k < one.size(); ++k) {
        const lab::Settings& t = one[k].settings;
        // Steps vary slowest and estimates fastest: k = 7 is steps[1] = 2, loops[3 % 2] = closed,
        // estimates[1] = runLevel.
        EXPECT_EQ(t.step, request.steps[k / 4]);
        EXPECT_EQ(t.loop, request.loops[(k / 2) % 2]);
        EXPECT_EQ(t.estimate, request.estimates[k % 2]);
        const lab::RunResult alone = lab::runTotals(s, t);
        EXPECT_EQ(one[k].totals.totalBits, alone.totals.totalBits) << k;
        EXPECT_EQ(four[k].totals.totalBits, alone.totals.totalBits) << k;
        // Exact equality of the means: the thread count may not change even the rounding.
        EXPECT_EQ(four[k].totals.meanPsnr, alone.totals.meanPsnr) << k;
    }
}

}  // namespace
}  // namespace tarnel
