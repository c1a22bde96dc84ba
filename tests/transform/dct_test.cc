// The transform's defining examples on every kernel, and the Picture members around them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "kernels/kernels.h"
#include "material/sizes.h"
#include "tests/transform/blocks.h"
#include "transform/transform.h"

namespace tarnel {
namespace {

using test::Block;

// One block transform with a known result. Both DctExamples tests walk the same table, one calling
// the kernels directly and the other going through a Picture.
struct Example {
    const char* name;
    bool forward;
    std::function<int16_t(int row, int column)> input;
    // Expected output; rows not listed must be all zero when zeroElsewhere.
    std::vector<std::vector<int16_t>> leadingRows;
    // When false, rows past leadingRows go unchecked: the impulse has nonzero coefficients below
    // its first row, but only that row is compared. The two dc entries list all eight rows, so the
    // flag has no effect there.
    bool zeroElsewhere;
};

std::vector<int16_t> flatRow(int16_t v) {
    return std::vector<int16_t>(kDctSize, v);
}

const std::vector<Example>& examples() {
    // The scaling is orthonormal, so a DC coefficient is the sum of the 64 samples divided by 8:
    // flat 100 gives 6400 / 8 = 800, the ramp 8 * 280 / 8 = 280, and the impulse 255 / 8 = 31.875,
    // rounded to 32. The inverse spreads a lone DC evenly: 800 / 8 = 100 in every sample.
    static const std::vector<Example> list = {
        {"flat 100", true, [](int, int) { return 100; }, {{800, 0, 0, 0, 0, 0, 0, 0}}, true},
        {"flat 255", true, [](int, int) { return 255; }, {{2040, 0, 0, 0, 0, 0, 0, 0}}, true},
        {"dc 800", false, [](int r, int c) { return r + c == 0 ? 800 : 0; },
         std::vector<std::vector<int16_t>>(kDctSize, flatRow(100)), false},
        {"dc -8", false, [](int r, int c) { return r + c == 0 ? -8 : 0; },
         std::vector<std::vector<int16_t>>(kDctSize, flatRow(-1)), false},
        {"impulse 255",
         true,
         [](int r, int c) { return r + c == 0 ? 255 : 0; },
         {{32, 44, 42, 37, 32, 25, 17, 9}},
         false},
        {"ramp",
         true,
         [](int, int c) { return 10 * c; },
         {{280, -182, 0, -19, 0, -6, 0, -1}},
         true},
    };
    return list;
}

// The stride counts samples, not bytes, so the same check serves a packed block (stride 8) and a
// block inside a picture (stride equal to its width).
void checkExample(const Example& e, const int16_t* out, ptrdiff_t stride) {
    SCOPED_TRACE(e.name);
    for (int r = 0; r < kDctSize; ++r) {
        for (int c = 0; c < kDctSize; ++c) {
            if (r < int(e.leadingRows.size())) {
                EXPECT_EQ(out[r * stride + c], e.leadingRows[r][c]) << "at " << r << "," << c;
            } else if (e.zeroElsewhere) {
                EXPECT_EQ(out[r * stride + c], 0) << "at " << r << "," << c;
            }
        }
    }
}

TEST(DctExamples, EveryKernel) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const DctKernels* dct = kernelSlot(slot).dct;
        // A slot may come without DCT kernels; it is skipped, not failed.
        if (dct == nullptr) continue;
        SCOPED_TRACE(kernelSlotName(slot));
        for (const Example& e : examples()) {
            Block in, out;
            // Blocks are row-major: i = 10 is row 1, column 2.
            for (int i = 0; i < kDctBlockSamples; ++i) in[i] = e.input(i / kDctSize, i % kDctSize);
            (e.forward ? dct->forward : dct->inverse)(in.data(), kDctSize, out.data(), kDctSize);
            checkExample(e, out.data(), kDctSize);
        }
    }
}

// The block members on a block away from the origin: the strides and the position matter, and
// the samples around the block stay as they were.
TEST(DctExamples, PictureBlockInPlace) {
    // The two offsets differ, so swapping x and y would transform the wrong block and fail the
    // checks.
    constexpr int kX = 24, kY = 16;
    for (const Example& e : examples()) {
        Picture p(kCanvasWidth, kCanvasHeight);
        // A nonzero background makes stray writes visible, including stray zeros.
        p.fill(7);
        for (int r = 0; r < kDctSize; ++r) {
            for (int c = 0; c < kDctSize; ++c) p.rows[kY + r][kX + c] = e.input(r, c);
        }
        if (e.forward) {
            forwardDctBlock(p, kX, kY);
        } else {
            inverseDctBlock(p, kX, kY);
        }
        checkExample(e, &p.rows[kY][kX], p.width);
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                const bool inside = x >= kX && x < kX + kDctSize && y >= kY && y < kY + kDctSize;
                if (!inside) {
                    ASSERT_EQ(p.rows[y][x], 7) << e.name << " at " << x << "," << y;
                }
            }
        }
    }
}

// The picture-wide and single-block entry points of one direction, paired so that each DctPicture
// test runs for forward and inverse alike.
struct PictureTransform {
    const char* name;
    void (*whole)(Picture&, const Picture*);
    void (*block)(Picture&, int, int, const Picture*);
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PictureTransform.
void PrintTo(const PictureTransform& t, std::ostream* os) {
    *os << t.name;
}

class DctPicture : public ::testing::TestWithParam<PictureTransform> {
protected:
    void SetUp() override {
        // The fixed seed gives every test the same source picture, so a failure can be reproduced.
        std::mt19937 rng(11);
        source.create(kCanvasWidth, kCanvasHeight);
        test::randomize(source, rng, -600, 600);
    }
    Picture source;
};

TEST_P(DctPicture, InPlaceEqualsSeparateSource) {
    Picture inPlace(kCanvasWidth, kCanvasHeight), separate(kCanvasWidth, kCanvasHeight);
    inPlace.assign(source);
    // The destination starts different from the source, so a match shows that the samples were
    // read from the source.
    separate.fill(0);
    GetParam().whole(inPlace, nullptr);
    GetParam().whole(separate, &source);
    ASSERT_TRUE(std::equal(inPlace.data(), inPlace.data() + inPlace.samples(), separate.data()));

    // One block each way, at the bottom-right corner.
    Picture blockInPlace(kCanvasWidth, kCanvasHeight), blockSeparate(kCanvasWidth, kCanvasHeight);
    blockInPlace.assign(source);
    // The comparison below spans the whole picture, so the samples outside the block must start
    // out equal too.
    blockSeparate.assign(source);
    // The last position where a block still fits; one sample further right or down it would be
    // left alone.
    const int x = kCanvasWidth - kDctSize, y = kCanvasHeight - kDctSize;
    GetParam().block(blockInPlace, x, y, nullptr);
    GetParam().block(blockSeparate, x, y, &source);
    EXPECT_TRUE(std::equal(blockInPlace.data(), blockInPlace.data() + blockInPlace.samples(),
                           blockSeparate.data()));
    // This relies on the canvas sides being multiples of 8, which makes the corner block one of
    // those the whole-picture transform visits.
    EXPECT_EQ(blockInPlace.rows[y][x], inPlace.rows[y][x]);
}

// Block by block with the reference, in raster order of blocks.
TEST_P(DctPicture, WholePictureMatchesReferenceBlocks) {
    // The direction comes from the function pointer; anything other than forwardDct is compared
    // with the inverse reference.
    const bool forward = GetParam().whole == &forwardDct;
    const DctKernels& dct = *kernelSlot(kSlotReference).dct;
    const DctBlockKernel reference = forward ? dct.forward : dct.inverse;
    Picture expected(kCanvasWidth, kCanvasHeight), actual(kCanvasWidth, kCanvasHeight);
    std::mt19937 rng(5);
    // The full 16-bit range makes kernels agree on overflowing results as well as on ordinary
    // ones.
    test::randomize(expected, rng, -32768, 32767);
    actual.assign(expected);
    for (int y = 0; y < kCanvasHeight; y += kDctSize) {
        for (int x = 0; x < kCanvasWidth; x += kDctSize) {
            reference(&expected.rows[y][x], expected.width, &expected.rows[y][x], expected.width);
        }
    }
    GetParam().whole(actual, nullptr);
    for (int y = 0; y < kCanvasHeight; ++y) {
        for (int x = 0; x < kCanvasWidth; ++x) {
            ASSERT_EQ(actual.rows[y][x], expected.rows[y][x]) << "at " << x << "," << y;
        }
    }
}

// Only whole blocks inside both pictures are transformed; nothing is read or written beyond.
TEST_P(DctPicture, PartialAndOutsideBlocksAreLeftAlone) {
    Picture p(20, 12), small(12, 12);
    std::mt19937 rng(3);
    test::randomize(p, rng, -100, 100);
    test::randomize(small, rng, -100, 100);
    Picture before(20, 12);
    before.assign(p);
    GetParam().whole(p, nullptr);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            // 20x12 holds two whole blocks across and one down, hence 16x8 transformed samples.
            const bool transformed = x < 16 && y < 8;
            if (!transformed) {
                EXPECT_EQ(p.rows[y][x], before.rows[y][x]) << x << "," << y;
            }
        }
    }
    // From a 12x12 source only the block at (0, 0) fits both pictures.
    p.assign(before);
    // The common area is 12x12, and a second block would need 16 columns or rows.
    GetParam().whole(p, &small);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            if (x >= 8 || y >= 8) {
                EXPECT_EQ(p.rows[y][x], before.rows[y][x]) << x << "," << y;
            }
        }
    }
    p.assign(before);
    // Each position breaks one bound: 16 + 8 exceeds the width 20, 8 + 8 exceeds the height 12,
    // and -8 lies left of the picture.
    for (const auto& [x, y] : {std::pair{16, 0}, std::pair{0, 8}, std::pair{-8, 0}}) {
        GetParam().block(p, x, y, nullptr);
    }
    // This block fits p, since 8 + 8 is within 20, but not small, where 16 exceeds 12.
    GetParam().block(p, 8, 0, &small);
    EXPECT_TRUE(std::equal(p.data(), p.data() + p.samples(), before.data()));
}

// The last argument supplies the test name suffixes, which GoogleTest requires to be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Transforms, DctPicture,
    ::testing::Values(PictureTransform{"forward", &forwardDct, &forwardDctBlock},
                      PictureTransform{"inverse", &inverseDct, &inverseDctBlock}),
    [](const auto& info) { return std::string(info.param.name); });

// The stored coefficients are rounded, so the way back misses by a little, not by nothing.
TEST(DctRoundTrip, ReproducesOnlyUpToRounding) {
    std::mt19937 rng(17);
    int blocksChanged = 0;
    for (int n = 0; n < 200; ++n) {
        const Block original = test::uniformBlock(rng, 0, 255);
        Block b = original;
        kernels().dct->forward(b.data(), kDctSize, b.data(), kDctSize);
        kernels().dct->inverse(b.data(), kDctSize, b.data(), kDctSize);
        int worst = 0;
        for (int i = 0; i < kDctBlockSamples; ++i)
            worst = std::max(worst, std::abs(b[i] - original[i]));
        EXPECT_LE(worst, 2);
        // Adds one for a block with at least one changed sample, however many changed.
        blocksChanged += worst > 0;
    }
    // Without this, a pair of kernels that did nothing would pass the error bound above.
    EXPECT_GT(blocksChanged, 0);
}

}  // namespace
}  // namespace tarnel
