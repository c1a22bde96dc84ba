#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "present/kernels.h"
#include "present/present.h"

namespace tarnel {
namespace {

struct Pixel {
    uint8_t b, g, r, zero;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

Pixel pixelAt(const std::vector<uint8_t>& image, int x, int y) {
    const uint8_t* p = image.data() + y * kImageStride + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

constexpr Pixel kBackgroundPixel{206, 238, 251, 0};

TEST(GreyKernel, FastMatchesReferenceOnRandomAndExtremeRuns) {
    const PresentKernels& reference = presentReferenceKernels();
    const PresentKernels& fast = presentFastKernels();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> any(-32768, 32767);
    const int16_t extremes[] = {-32768, -32767, -257, -256, -255, -129, -128, -72,   -1,
                                0,      1,      127,  128,  255,  256,  300,  32766, 32767};
    std::vector<int16_t> samples(4096 + 16);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = i % 3 == 0 ? extremes[i % std::size(extremes)] : int16_t(any(random));
    // Every count around the vector width and every start offset within one vector.
    for (int offset = 0; offset < 8; ++offset) {
        for (int count : {0, 1, 7, 8, 9, 15, 16, 17, 63, 4096}) {
            std::vector<uint8_t> a(count * 4 + 8, 0xaa), b(count * 4 + 8, 0xaa);
            reference.greyRun(a.data() + 1, samples.data() + offset, count);
            fast.greyRun(b.data() + 1, samples.data() + offset, count);
            ASSERT_EQ(a, b) << fast.name << " offset " << offset << " count " << count;
        }
    }
}

class Conversion : public ::testing::TestWithParam<const PresentKernels*> {
protected:
    Picture picture{kCanvasWidth, kCanvasHeight};
    std::vector<uint8_t> image = std::vector<uint8_t>(kImageBytes, 0x55);
};

// A sample shows as the grey of its low 8 bits, unclipped.
TEST_P(Conversion, CanvasShowsLowEightBitsOfEverySample) {
    const struct {
        int16_t sample;
        uint8_t grey;
    } cases[] = {{128, 128}, {-72, 184}, {300, 44},    {0, 0},      {255, 255},
                 {256, 0},   {-1, 255},  {32767, 255}, {-32768, 0}, {-256, 0}};
    for (const auto& c : cases) {
        picture.fill(c.sample);
        convertCanvasWith(*GetParam(), picture, image.data());
        const Pixel expected{c.grey, c.grey, c.grey, 0};
        for (int y = 0; y < kCanvasHeight; ++y)
            for (int x = 0; x < kCanvasWidth; ++x)
                ASSERT_EQ(pixelAt(image, x, y), expected)
                    << "sample " << c.sample << " at " << x << ", " << y;
    }
}

TEST_P(Conversion, CanvasKeepsSampleOrder) {
    for (int y = 0; y < kCanvasHeight; ++y)
        for (int x = 0; x < kCanvasWidth; ++x) picture.rows[y][x] = int16_t(x * 3 + y * 5);
    convertCanvasWith(*GetParam(), picture, image.data());
    for (auto [x, y] : {std::pair{0, 0}, {351, 0}, {0, 287}, {351, 287}, {100, 200}}) {
        const uint8_t v = uint8_t(x * 3 + y * 5);
        EXPECT_EQ(pixelAt(image, x, y), (Pixel{v, v, v, 0})) << x << ", " << y;
    }
}

// Inside the window the image equals the canvas conversion; outside it is the background.
TEST_P(Conversion, WindowShowsOnlyTheQcifWindowOnTheBackground) {
    for (int y = 0; y < kCanvasHeight; ++y)
        for (int x = 0; x < kCanvasWidth; ++x) picture.rows[y][x] = int16_t(x * 11 - y * 13);
    std::vector<uint8_t> canvas(kImageBytes);
    convertCanvasWith(*GetParam(), picture, canvas.data());
    convertWindowWith(*GetParam(), picture, image.data());

    for (int y = 0; y < kCanvasHeight; ++y) {
        for (int x = 0; x < kCanvasWidth; ++x) {
            const bool inside = x >= 88 && x <= 263 && y >= 72 && y <= 215;
            ASSERT_EQ(pixelAt(image, x, y), inside ? pixelAt(canvas, x, y) : kBackgroundPixel)
                << x << ", " << y;
        }
    }
    EXPECT_EQ(pixelAt(image, 0, 0), kBackgroundPixel);
    const uint8_t corner = uint8_t(picture.rows[72][88]);
    EXPECT_EQ(pixelAt(image, 88, 72), (Pixel{corner, corner, corner, 0}));
}

INSTANTIATE_TEST_SUITE_P(Kernels, Conversion,
                         ::testing::Values(&presentReferenceKernels(), &presentFastKernels()),
                         [](const auto& info) { return std::string(info.param->name); });

// The public conversions take the table that TARNEL_REFERENCE selects; both give one result.
TEST(ConversionEntry, PublicConversionsAgreeWithTheSelectedKernels) {
    Picture picture(kCanvasWidth, kCanvasHeight);
    for (int i = 0; i < kCanvasSamples; ++i) picture.data()[i] = int16_t(i * 37);
    std::vector<uint8_t> a(kImageBytes), b(kImageBytes);
    convertCanvas(picture, a.data());
    convertCanvasWith(presentReferenceKernels(), picture, b.data());
    EXPECT_EQ(a, b);
    convertWindow(picture, a.data());
    convertWindowWith(presentReferenceKernels(), picture, b.data());
    EXPECT_EQ(a, b);
    EXPECT_EQ(&presentKernels(),
              referenceKernelsOnly() ? &presentReferenceKernels() : &presentFastKernels());
}

}  // namespace
}  // namespace tarnel
