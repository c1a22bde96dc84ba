// The block-by-block error coder against the whole-picture reference, and the dead-zone screen
// it relies on: the bound itself on the blocks that come closest to breaking it.
#include "modes/error_coder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "kernels/kernels.h"
#include "mode_fixture.h"
#include "modes/frame_loop.h"
#include "transform/transform.h"

namespace tarnel {
namespace {

using Block = int16_t[kDctBlockSamples];

// The screen the coder runs.
bool inDeadZone(const int16_t* block, ptrdiff_t stride, int32_t limit) {
    return kernels().deadZone->inDeadZone(block, stride, limit);
}

// Energy of a block, in 64 bits.
int64_t energyOf(const Block block) {
    int64_t e = 0;
    for (int k = 0; k < kDctBlockSamples; ++k) e += int64_t{block[k]} * block[k];
    return e;
}

TEST(DeadZoneScreen, BoundaryIsInclusive) {
    // A constant block k has norm 8|k|.
    Block block;
    struct Case {
        int16_t value;
        int32_t limit;
        bool inside;
    } cases[] = {{1, 8, true}, {1, 7, false},       {-3, 24, true},      {-3, 23, false},
                 {0, 0, true}, {1448, 11584, true}, {1449, 11584, false}};
    for (const Case& c : cases) {
        std::fill(std::begin(block), std::end(block), c.value);
        EXPECT_EQ(inDeadZone(block, 8, c.limit), c.inside) << c.value << " " << c.limit;
    }
}

// Every screened block must quantize to all-zero inter levels. The hardest are those whose
// energy sits in one coefficient: each DCT basis function scaled as far as the norm allows,
// and constant blocks exactly at the limit.
TEST(DeadZoneScreen, ScreenedBlocksHaveZeroLevels) {
    const int16_t steps[] = {1, 2, 3, 8, 32, 100, 1000, 3861};
    for (int16_t step : steps) {
        const int32_t limit = 3 * step - 1;
        for (int u = 0; u < 8; ++u) {
            for (int v = 0; v < 8; ++v) {
                // The orthonormal basis function (u, v): unit norm, so `scale` times it has
                // norm `scale` and one coefficient of that size.
                auto basis = [&](int r, int c) {
                    const double cu = u == 0 ? std::sqrt(0.125) : 0.5;
                    const double cv = v == 0 ? std::sqrt(0.125) : 0.5;
                    return cu * cv * std::cos((2 * r + 1) * u * M_PI / 16) *
                           std::cos((2 * c + 1) * v * M_PI / 16);
                };
                Block block;
                for (double scale = limit + 2;; scale -= 0.25) {
                    for (int r = 0; r < 8; ++r)
                        for (int c = 0; c < 8; ++c)
                            block[r * 8 + c] =
                                static_cast<int16_t>(std::lround(scale * basis(r, c)));
                    if (energyOf(block) <= int64_t{limit} * limit) break;
                }
                ASSERT_TRUE(inDeadZone(block, 8, limit));
                kernelSlot(kSlotReference).dct->forward(block, 8, block, 8);
                quantizeBlock(step, BlockCoding::inter, block);
                for (int k = 0; k < kDctBlockSamples; ++k)
                    ASSERT_EQ(block[k], 0) << "step " << step << " basis " << u << "," << v;
            }
        }
    }
}

enum class Content { claire, basket, constantBlocks, nearThreshold, random, lowest, highest };

// A 352x288 prediction error of the given kind.
void makeError(Picture& error, Content content) {
    std::mt19937 random(5);
    FrameBank& bank = testing::sharedBank();
    // The modes' own prediction error, formed in the bank's work picture.
    auto predicted = [&](int16_t sequence, int frame) {
        const ModeFrames frames = selectFrames(ModeJob{sequence, 8, 0}, bank);
        formPredictionError(frames, frame);
        error.assign(frames.work[frame]);
    };
    switch (content) {
        case Content::claire:
            predicted(2, 7);
            return;
        case Content::basket:
            predicted(3, 12);
            return;
        default:
            break;
    }
    for (int32_t k = 0; k < error.samples(); ++k) {
        int16_t& s = error.data()[k];
        switch (content) {
            case Content::constantBlocks: {
                // Constant blocks of -6..6, norm 8|k|: at step 8 the blocks of +-3 have a
                // DC coefficient of exactly 3 * step, the first outside the dead zone.
                const int x = k % kCanvasWidth / 8, y = k / kCanvasWidth / 8;
                s = static_cast<int16_t>((x + y) % 13 - 6);
                break;
            }
            case Content::nearThreshold:
                // Block energies straddle the screen's limit for small steps.
                s = static_cast<int16_t>(static_cast<int>(random() % 7) - 3);
                break;
            case Content::random:
                s = static_cast<int16_t>(random());
                break;
            case Content::lowest:
                s = -32768;
                break;
            default:
                s = 32767;
                break;
        }
    }
}

TEST(ErrorCoder, FastMatchesReference) {
    Picture fast(kCanvasWidth, kCanvasHeight), reference(kCanvasWidth, kCanvasHeight);
    Picture fastLevels(kCanvasWidth, kCanvasHeight), referenceLevels(kCanvasWidth, kCanvasHeight);
    const int16_t steps[] = {-32768, -1, 0, 1, 2, 3, 8, 16, 31, 3861, 3862, 11000, 32767};
    for (Content content :
         {Content::claire, Content::basket, Content::constantBlocks, Content::nearThreshold,
          Content::random, Content::lowest, Content::highest}) {
        for (int16_t step : steps) {
            SCOPED_TRACE(::testing::Message()
                         << "content " << static_cast<int>(content) << " step " << step);
            makeError(fast, content);
            reference.assign(fast);
            codeErrorFast(fast, step, &fastLevels);
            codeErrorReference(reference, step, &referenceLevels);
            ASSERT_TRUE(std::equal(fast.data(), fast.data() + kCanvasSamples, reference.data()));
            ASSERT_TRUE(std::equal(fastLevels.data(), fastLevels.data() + kCanvasSamples,
                                   referenceLevels.data()));
            // Without levels the reconstruction is the same.
            makeError(fast, content);
            codeErrorFast(fast, step, nullptr);
            ASSERT_TRUE(std::equal(fast.data(), fast.data() + kCanvasSamples, reference.data()));
        }
    }
}

// The coders work on the picture they are given: the whole blocks of a 20 x 12 picture are
// coded alike by both, and its partial edge blocks are left as they were.
TEST(ErrorCoder, CodesTheWholeBlocksOfAnyPicture) {
    Picture fast(20, 12), reference(20, 12), before(20, 12);
    Picture fastLevels(20, 12), referenceLevels(20, 12);
    std::mt19937 random(4);
    for (int i = 0; i < before.samples(); ++i)
        before.data()[i] = int16_t(int(random() % 201) - 100);
    fast.assign(before);
    reference.assign(before);
    codeErrorFast(fast, 3, &fastLevels);
    codeErrorReference(reference, 3, &referenceLevels);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            ASSERT_EQ(fast.rows[y][x], reference.rows[y][x]) << x << "," << y;
            if (x < 16 && y < 8) {
                ASSERT_EQ(fastLevels.rows[y][x], referenceLevels.rows[y][x]) << x << "," << y;
            } else {
                ASSERT_EQ(fast.rows[y][x], before.rows[y][x]) << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace tarnel
