// The sample-by-sample inter quantizer against the block-wise reference pass, bit for bit, on
// every 16-bit coefficient value and on random and extreme pictures, and its report of
// whether any level is non-zero.
#include "modes/quantize_pass.h"

#include <gtest/gtest.h>

#include <random>

#include "kernels/inter_quantizer.h"
#include "material/sizes.h"

namespace tarnel {
namespace {

enum class Content { everyValue, random, lowest, highest };

void fillWith(Picture& p, Content content) {
    std::mt19937 random(7);
    for (int32_t k = 0; k < p.samples(); ++k) {
        switch (content) {
            case Content::everyValue:
                p.data()[k] =
                    k < 65536 ? static_cast<int16_t>(k - 32768) : static_cast<int16_t>(random());
                break;
            case Content::random:
                p.data()[k] = static_cast<int16_t>(random() % 2001) - 1000;
                break;
            case Content::lowest:
                p.data()[k] = -32768;
                break;
            case Content::highest:
                p.data()[k] = 32767;
                break;
        }
    }
}

bool same(const Picture& a, const Picture& b) {
    return std::equal(a.data(), a.data() + a.samples(), b.data());
}

// Whether any of the first `count` shown levels is not the level 0.
bool anyLevel(const Picture& levels, int32_t count) {
    return std::any_of(levels.data(), levels.data() + count,
                       [](int16_t shown) { return shown != 128; });
}

TEST(InterQuantizer, MatchesReferencePass) {
    Picture fastCoefficients(kCanvasWidth, kCanvasHeight),
        referenceCoefficients(kCanvasWidth, kCanvasHeight);
    Picture fastLevels(kCanvasWidth, kCanvasHeight), referenceLevels(kCanvasWidth, kCanvasHeight);
    const int16_t steps[] = {1,  2,  3,  4,   5,   7,    8,    10,    16,    31,
                             32, 63, 64, 100, 255, 1000, 4097, 16384, 32766, 32767};
    for (Content content :
         {Content::everyValue, Content::random, Content::lowest, Content::highest}) {
        for (int16_t step : steps) {
            SCOPED_TRACE(::testing::Message()
                         << "content " << static_cast<int>(content) << " step " << step);
            const InterQuantizer quantizer(step);
            fillWith(fastCoefficients, content);
            referenceCoefficients.assign(fastCoefficients);
            const bool any =
                quantizer.apply<true>(fastCoefficients.data(), fastLevels.data(), kCanvasSamples);
            quantizePassReference(step, referenceCoefficients, &referenceLevels);
            EXPECT_TRUE(same(fastCoefficients, referenceCoefficients));
            EXPECT_TRUE(same(fastLevels, referenceLevels));
            EXPECT_EQ(any, anyLevel(referenceLevels, kCanvasSamples));
            // Without levels the coefficients come out the same; an odd count takes the tail.
            fillWith(fastCoefficients, content);
            EXPECT_EQ(quantizer.apply<false>(fastCoefficients.data(), nullptr, kCanvasSamples - 3),
                      anyLevel(referenceLevels, kCanvasSamples - 3));
            EXPECT_TRUE(std::equal(fastCoefficients.data(),
                                   fastCoefficients.data() + kCanvasSamples - 3,
                                   referenceCoefficients.data()));
        }
    }
}

// Only one sample outside the dead zone, in the vector part or in the tail: still reported.
TEST(InterQuantizer, ReportsALoneLevel) {
    const InterQuantizer quantizer(8);
    for (int position : {0, 7, 8, 12, 14}) {
        int16_t samples[15] = {};
        samples[position] = -24;  // the smallest magnitude with a level at step 8
        EXPECT_TRUE(quantizer.apply<false>(samples, nullptr, 15)) << position;
        samples[position] = 23;
        EXPECT_FALSE(quantizer.apply<false>(samples, nullptr, 15)) << position;
    }
}

}  // namespace
}  // namespace tarnel
