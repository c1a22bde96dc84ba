/*
 * Checks the conversion of a picture's samples to an image of four bytes per pixel. convertCanvas
 * shows the whole picture as grey, and convertWindow shows just the centre window and paints the
 * rest in a background colour. Tests fill the picture, convert into the fixture's buffer and read
 * pixels back with pixelAt.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "present/present.h"

namespace tarnel {
namespace {

// Fields follow the byte order in the image: blue, green, red, then a byte that must be zero.
struct Pixel {
    uint8_t b, g, r, zero;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

Pixel pixelAt(const std::vector<uint8_t>& image, int x, int y) {
    const uint8_t* p = image.data() + y * kImageStride + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

constexpr Pixel kBackgroundPixel{206, 238, 251, 0};

class Conversion : public ::testing::Test {
protected:
    Picture picture{kCanvasWidth, kCanvasHeight};
    // Prefilled with 0x55 so that a fourth byte left unwritten is not zero and fails. Braces
    // around the two values would make a two-element vector instead.
    std::vector<uint8_t> image = std::vector<uint8_t>(kImageBytes, 0x55);
};

// A sample shows as the grey of its low 8 bits, unclipped.
TEST_F(Conversion, CanvasShowsLowEightBitsOfEverySample) {
    // 300 - 256 = 44 and -72 + 256 = 184, where clipping would give 255 and 0.
    const struct {
        int16_t sample;
        uint8_t grey;
    } cases[] = {{128, 128}, {-72, 184}, {300, 44},    {0, 0},      {255, 255},
                 {256, 0},   {-1, 255},  {32767, 255}, {-32768, 0}, {-256, 0}};
    for (const auto& c : cases) {
        picture.fill(c.sample);
        convertCanvas(picture, image.data());
        const Pixel expected{c.grey, c.grey, c.grey, 0};
        for (int y = 0; y < kCanvasHeight; ++y)
            for (int x = 0; x < kCanvasWidth; ++x)
                ASSERT_EQ(pixelAt(image, x, y), expected)
                    << "sample " << c.sample << " at " << x << ", " << y;
    }
}

TEST_F(Conversion, CanvasKeepsSampleOrder) {
    for (int y = 0; y < kCanvasHeight; ++y)
        for (int x = 0; x < kCanvasWidth; ++x) picture.rows[y][x] = int16_t(x * 3 + y * 5);
    convertCanvas(picture, image.data());
    // The corners reveal a mirrored or upside-down image: at (351, 287) the sum 2488 leaves 184,
    // at (0, 0) it is 0.
    for (auto [x, y] : {std::pair{0, 0}, {351, 0}, {0, 287}, {351, 287}, {100, 200}}) {
        const uint8_t v = uint8_t(x * 3 + y * 5);
        EXPECT_EQ(pixelAt(image, x, y), (Pixel{v, v, v, 0})) << x << ", " << y;
    }
}

// Inside the window the image equals the canvas conversion; outside it is the background.
TEST_F(Conversion, WindowShowsOnlyTheQcifWindowOnTheBackground) {
    for (int y = 0; y < kCanvasHeight; ++y)
        for (int x = 0; x < kCanvasWidth; ++x) picture.rows[y][x] = int16_t(x * 11 - y * 13);
    std::vector<uint8_t> canvas(kImageBytes);
    convertCanvas(picture, canvas.data());
    convertWindow(picture, image.data());

    for (int y = 0; y < kCanvasHeight; ++y) {
        for (int x = 0; x < kCanvasWidth; ++x) {
            const bool inside = x >= 88 && x <= 263 && y >= 72 && y <= 215;
            ASSERT_EQ(pixelAt(image, x, y), inside ? pixelAt(canvas, x, y) : kBackgroundPixel)
                << x << ", " << y;
        }
    }
    EXPECT_EQ(pixelAt(image, 0, 0), kBackgroundPixel);
    // Checked against the picture directly, without convertCanvas: 88 * 11 - 72 * 13 = 32.
    const uint8_t corner = uint8_t(picture.rows[72][88]);
    EXPECT_EQ(pixelAt(image, 88, 72), (Pixel{corner, corner, corner, 0}));
}

}  // namespace
}  // namespace tarnel
