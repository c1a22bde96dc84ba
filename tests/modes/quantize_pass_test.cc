// The linear quantize pass against the block-wise reference, bit for bit, on every 16-bit
// coefficient value and on random and extreme pictures.
#include "modes/quantize_pass.h"

#include <gtest/gtest.h>

#include <random>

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

TEST(QuantizePass, FastMatchesReference) {
    Picture fastCoefficients(kCanvasWidth, kCanvasHeight),
        referenceCoefficients(kCanvasWidth, kCanvasHeight);
    Picture fastLevels(kCanvasWidth, kCanvasHeight), referenceLevels(kCanvasWidth, kCanvasHeight);
    const int16_t steps[] = {1,  2,   3,   4,    5,    7,     8,     10,    16, 31, 32,  63,
                             64, 100, 255, 1000, 4097, 16384, 32766, 32767, 0,  -1, -10, -32768};
    for (Content content :
         {Content::everyValue, Content::random, Content::lowest, Content::highest}) {
        for (int16_t step : steps) {
            SCOPED_TRACE(::testing::Message()
                         << "content " << static_cast<int>(content) << " step " << step);
            fillWith(fastCoefficients, content);
            referenceCoefficients.assign(fastCoefficients);
            quantizePassFast(step, fastCoefficients, &fastLevels);
            quantizePassReference(step, referenceCoefficients, &referenceLevels);
            EXPECT_TRUE(same(fastCoefficients, referenceCoefficients));
            EXPECT_TRUE(same(fastLevels, referenceLevels));
            // Without levels the coefficients come out the same.
            fillWith(fastCoefficients, content);
            quantizePassFast(step, fastCoefficients, nullptr);
            EXPECT_TRUE(same(fastCoefficients, referenceCoefficients));
        }
    }
}

}  // namespace
}  // namespace tarnel
