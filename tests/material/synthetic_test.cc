/*
 * Checks the generated sequence, in which a bright square moves over black, together with the
 * motion field that describes it. The first two tests pin down the pictures and the vectors
 * separately, and the last joins them by predicting each frame from the one before. Changing the
 * square's path therefore means changing the field and the expected positions too.
 */
#include <gtest/gtest.h>

#include <memory>

#include "material/material.h"
#include "tests/support/doubles.h"

namespace tarnel {
namespace {

class SyntheticSequence : public ::testing::Test {
protected:
    // Each test gets a new bank. The tone is declared before it, so the bank is destroyed first.
    void SetUp() override { bank = std::make_unique<FrameBank>(carriedData(), tone); }
    testing::QuietTone tone;
    std::unique_ptr<FrameBank> bank;
};

struct Square {
    int frame, left, top;
};

// The square moves 8 right and 4 down per frame, so frame 24 has it at 16 + 24 * 8 = 208 and 8 +
// 24 * 4 = 104.
TEST_F(SyntheticSequence, SquareOf200MovesOverBlack) {
    for (const Square& s : {Square{0, 16, 8}, Square{1, 24, 12}, Square{24, 208, 104}}) {
        const Picture& p = bank->sourceFrames(kSyntheticSequence)[s.frame];
        int bright = 0;
        for (int y = 0; y < kCanvasHeight; ++y) {
            for (int x = 0; x < kCanvasWidth; ++x) {
                const bool inside = x >= s.left && x < s.left + 48 && y >= s.top && y < s.top + 48;
                ASSERT_EQ(p.rows[y][x], inside ? 200 : 0)
                    << "frame " << s.frame << " at (" << x << ", " << y << ")";
                bright += inside;
            }
        }
        // 48 * 48 samples: the square is never cut off by the canvas edge in these frames.
        EXPECT_EQ(bright, 2304);
    }
}

// The ring of (-8, -4): block rows `top` and `top + 6` over columns left ... left + 7, and
// columns `left` and `left + 6` on the rows between.
struct Ring {
    int frame, top, left;
};

TEST_F(SyntheticSequence, FieldHoldsTheRingAndNothingElse) {
    const MotionField& field = syntheticField();
    // The ring's left column is frame + 1 and its top row is (frame + 1) / 2 rounded down: frame
    // 24 gives 25 and 12.
    for (const Ring& ring : {Ring{1, 1, 2}, Ring{2, 1, 3}, Ring{3, 2, 4}, Ring{24, 12, 25}}) {
        int count = 0;
        for (int r = 0; r < kBlockRows; ++r) {
            for (int c = 0; c < kBlockCols; ++c) {
                const bool edge =
                    (r == ring.top || r == ring.top + 6) && c >= ring.left && c <= ring.left + 7;
                const bool side =
                    r > ring.top && r < ring.top + 6 && (c == ring.left || c == ring.left + 6);
                const MotionVector v = field.vectors[ring.frame][r][c];
                const MotionVector want = edge || side ? MotionVector{-8, -4} : MotionVector{0, 0};
                ASSERT_EQ(v.dx, want.dx) << "frame " << ring.frame << " block " << r << ", " << c;
                ASSERT_EQ(v.dy, want.dy) << "frame " << ring.frame << " block " << r << ", " << c;
                count += edge || side;
            }
        }
        // Two rows of 8 blocks plus two sides of 5. Blocks within the ring keep a zero vector,
        // since flat 200 predicts itself.
        EXPECT_EQ(count, 26);
    }
    // Covers the frames not listed above. Frame 0 has no predecessor, so its vectors are all zero.
    for (int f = 0; f < kFrameCount; ++f) {
        int ring = 0;
        for (const MotionVector* v = field.frame(f); v != field.frame(f) + kBlocksPerFrame; ++v) {
            const bool zero = v->dx == 0 && v->dy == 0;
            ASSERT_TRUE(zero || (v->dx == -8 && v->dy == -4)) << "frame " << f;
            ring += !zero;
        }
        EXPECT_EQ(ring, f == 0 ? 0 : 26) << "frame " << f;
    }
}

// A vector points back to where the content was: the corner at (24, 12) in frame 1 is fetched from
// (16, 8) in frame 0.
TEST_F(SyntheticSequence, FieldPredictsEveryFrameExactly) {
    MotionField zero{};
    Picture error(kCanvasWidth, kCanvasHeight);
    for (int f = 1; f < kFrameCount; ++f) {
        const Picture& current = bank->sourceFrames(kSyntheticSequence)[f];
        const Picture& previous = bank->sourceFrames(kSyntheticSequence)[f - 1];
        error.assign(current);
        motionCompensate(error, previous, syntheticField().frame(f), kCanvasGrid,
                         Compensation::subtract);
        for (int k = 0; k < kCanvasSamples; ++k) ASSERT_EQ(error.rows[0][k], 0) << "frame " << f;

        // Control run: motionCompensate has overwritten `error`, so it is filled again, then
        // predicted without motion. The old and new squares overlap in 40 * 44 samples, so 2 *
        // (2304 - 1760) = 1088 samples must differ; a zero result would mean the check above
        // proves nothing about the vectors.
        error.assign(current);
        motionCompensate(error, previous, zero.frame(f), kCanvasGrid, Compensation::subtract);
        int wrong = 0;
        for (int k = 0; k < kCanvasSamples; ++k) wrong += error.rows[0][k] != 0;
        EXPECT_GT(wrong, 0) << "frame " << f;
    }
}

}  // namespace
}  // namespace tarnel
