// The block inspector and the block maps: each block's steps fit together, and the maps add
// up to the frame's figures.
#include <gtest/gtest.h>

#include <algorithm>

#include "lab/lab.h"
#include "mode_fixture.h"
#include "transform/transform.h"

namespace tarnel {
namespace {

// Takes finished lab runs apart block by block and checks that the pieces agree with each other
// and with the frame's figures. The first test sums the block maps over a frame; the second
// follows sampled blocks from source to decoded samples and ties them back to the maps. The third
// repeats the quantizer on each coefficient by itself, and the last probes the limits of the frame
// and block indices. CIF runs use the whole canvas and QCIF runs the smaller window, so block
// counts and areas depend on the sequence.
TEST(LabMaps, AddUpToTheFrame) {
    for (int16_t sequence : {kCifSequence, kQcifSequence}) {
        const lab::Sequence s = *lab::bankSequence(testing::sharedBank(), sequence);
        for (lab::Estimate estimate : {lab::Estimate::demo, lab::Estimate::runLevel}) {
            const lab::Run run(s, {8, lab::Loop::closed, estimate});
            for (int i : {1, 12, 24}) {
                const lab::BlockMaps& m = run.maps(i);
                const lab::FrameResult& f = run.result().frames[i];
                // Counted in 8x8 blocks: 22 x 18 = 396 for the QCIF window, 44 x 36 = 1584 for the
                // canvas.
                EXPECT_EQ(m.cols * m.rows, sequence == kQcifSequence ? 396 : 1584);
                int64_t bits = 0, squared = 0;
                int screened = 0;
                for (size_t b = 0; b < m.levelBits.size(); ++b) {
                    bits += m.levelBits[b];
                    squared += m.squaredError[b];
                    screened += m.screened[b];
                }
                EXPECT_EQ(bits, f.levelBits) << sequence << " frame " << i;
                // The mean is taken over the coded area, so a QCIF frame divides by the window's
                // samples, not the canvas's.
                const int area = sequence == kQcifSequence ? kWindowSamples : kCanvasSamples;
                EXPECT_DOUBLE_EQ(double(squared) / area, f.mse);
                EXPECT_GE(screened, 0);
                EXPECT_LE(screened, f.blocksSkipped);  // a screened block has no levels
            }
        }
    }
}

TEST(LabInspector, StepsOfABlockFitTogether) {
    for (int16_t sequence : {kCifSequence, kQcifSequence}) {
        const lab::Sequence s = *lab::bankSequence(testing::sharedBank(), sequence);
        for (lab::Loop loop : {lab::Loop::open, lab::Loop::closed}) {
            const lab::Run run(s, {8, loop, lab::Estimate::demo});
            const lab::BlockMaps& maps = run.maps(5);
            int seenCoded = 0;
            // Every third row and column is enough of a sample: 12 x 15 = 180 blocks on the
            // canvas, 6 x 8 = 48 in the window.
            for (int row = 0; row < maps.rows; row += 3) {
                for (int col = 0; col < maps.cols; col += 3) {
                    const auto b = lab::inspectBlock(run, 5, col, row);
                    ASSERT_TRUE(b.has_value());
                    // QCIF vectors belong to 4x4 blocks, so an 8x8 block spans four of them; a CIF
                    // vector covers the whole 8x8 block.
                    EXPECT_EQ(b->vectors.size(), sequence == kQcifSequence ? 4u : 1u);
                    int32_t sad = 0;
                    bool anyLevel = false;
                    for (int k = 0; k < 64; ++k) {
                        // The error is taken against prediction, but decoding adds to reference.
                        // The two may differ in the open loop, where prediction comes from source
                        // frames.
                        EXPECT_EQ(b->error[k], b->source[k] - b->prediction[k]);
                        // The sum is clamped to the sample range: 250 + 9 gives 255, not 259.
                        EXPECT_EQ(b->decoded[k],
                                  std::clamp(b->reconstructedError[k] + b->reference[k], 0, 255));
                        sad += std::abs(b->error[k]);
                        anyLevel |= b->levels[k] != 0;
                    }
                    EXPECT_EQ(b->sad, sad);
                    // This holds one way only: a block that was not screened may still quantize to
                    // nothing but zeros.
                    if (b->screened) {
                        EXPECT_FALSE(anyLevel);
                    }
                    if (loop == lab::Loop::closed) {
                        EXPECT_EQ(b->prediction, b->reference);
                    }
                    seenCoded += anyLevel;
                    // The maps are stored row by row: on the canvas, row 3 and column 6 give 3 *
                    // 44 + 6 = 138.
                    const int block = row * maps.cols + col;
                    EXPECT_EQ(b->levelBits, maps.levelBits[block]);
                }
            }
            // Without a coded block the checks above would hold trivially on zeros.
            EXPECT_GT(seenCoded, 0);
        }
    }
}

TEST(LabInspector, ALevelIsTheQuantizedCoefficient) {
    const lab::Sequence s = *lab::bankSequence(testing::sharedBank(), kCifSequence);
    const lab::Run run(s, {8, lab::Loop::open, lab::Estimate::demo});
    // Claire's face moves in the middle of the picture: some block there is coded.
    for (int col = 16; col < 28; ++col) {
        const auto b = lab::inspectBlock(run, 5, col, 12);
        ASSERT_TRUE(b.has_value());
        for (int k = 0; k < 64; ++k) {
            int16_t one[64] = {};
            // The coefficient goes in at position 0 whatever its k, so the test relies on inter
            // coding treating each position alike.
            one[0] = static_cast<int16_t>(b->coefficients[k]);
            quantizeBlock(8, BlockCoding::inter, one);
            EXPECT_EQ(b->levels[k], one[0]);
            // Works in place on the level just computed, so the level has to be compared before
            // this call.
            dequantizeBlock(8, BlockCoding::inter, one);
            EXPECT_EQ(b->dequantized[k], one[0]);
        }
    }
}

TEST(LabInspector, RefusesWhatLiesOutside) {
    const lab::Sequence s = *lab::bankSequence(testing::sharedBank(), kQcifSequence);
    const lab::Run run(s, {8, lab::Loop::open, lab::Estimate::demo});
    // Frame 0 exists but is the source, with no prediction to inspect, so it is refused like frame
    // 25.
    EXPECT_FALSE(lab::inspectBlock(run, 0, 0, 0).has_value());
    EXPECT_FALSE(lab::inspectBlock(run, 25, 0, 0).has_value());
    // Columns run 0 to 21 and rows 0 to 17 in the window; column 22 would be valid on the
    // 44-column canvas.
    EXPECT_FALSE(lab::inspectBlock(run, 1, 22, 0).has_value());
    EXPECT_FALSE(lab::inspectBlock(run, 1, 0, 18).has_value());
    EXPECT_FALSE(lab::inspectBlock(run, 1, -1, 0).has_value());
    // The last frame, column and row together are still accepted, which pins the limits from the
    // inside.
    EXPECT_TRUE(lab::inspectBlock(run, 24, 21, 17).has_value());
}

}  // namespace
}  // namespace tarnel
