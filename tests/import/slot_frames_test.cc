// Taking the slot's 25 frames out of a clip: which frames, and how they are scaled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string_view>

#include "import/import.h"
#include "tests/import/clips.h"

namespace tarnel {
namespace {

using test::ClipSpec;

TEST(PickFrames, TakesTheFrameOnScreenAtEachSlotTime) {
    struct Case {
        FrameRate rate;
        double start;
        int slot;
        int first, second, last;
    };
    const Case cases[] = {
        {{30, 1}, 0.0, 2, 0, 2, 48},          // 30 fps into 15 fps: every second frame
        {{30, 1}, 0.0, 3, 0, 1, 24},          // the same rate: every frame
        {{15, 1}, 0.0, 3, 0, 0, 12},          // half the rate: each frame twice
        {{30, 1}, 0.7, 3, 21, 22, 45},        // 0.7 * 30 is 20.999... in binary
        {{30000, 1001}, 1.0, 2, 29, 31, 77},  // 29.97 fps
        {{25, 1}, 2.0, 2, 50, 51, 90},        // 25 fps into 15 fps
    };
    for (const Case& c : cases) {
        int indices[kFrameCount];
        std::string error;
        ASSERT_TRUE(pickFrames(100, c.rate, c.start, *importSlot(c.slot), indices, error)) << error;
        EXPECT_EQ(indices[0], c.first);
        EXPECT_EQ(indices[1], c.second);
        EXPECT_EQ(indices[24], c.last);
    }
}

TEST(PickFrames, RefusesAShortClipAndANegativeStart) {
    int indices[kFrameCount];
    std::string error;
    EXPECT_TRUE(pickFrames(49, {30, 1}, 0.0, kCifSlot, indices, error));
    EXPECT_FALSE(pickFrames(48, {30, 1}, 0.0, kCifSlot, indices, error));
    EXPECT_NE(error.find("the clip is too short: 25 frames at 15 fps from 0 s need 1.6 s, it has "
                         "48 frames (1.6 s)"),
              std::string::npos)
        << error;
    EXPECT_FALSE(pickFrames(100, {30, 1}, 3.0, kQcifSlot, indices, error));
    EXPECT_NE(error.find("too short"), std::string::npos);
    EXPECT_FALSE(pickFrames(100, {30, 1}, -0.5, kQcifSlot, indices, error));
    EXPECT_NE(error.find("start time"), std::string::npos);
    EXPECT_FALSE(pickFrames(100, {30, 1}, std::nan(""), kQcifSlot, indices, error));
    EXPECT_EQ(importSlot(1), nullptr);
    EXPECT_EQ(importSlot(4), nullptr);
}

std::vector<uint8_t> scaled(const std::vector<uint8_t>& plane, int w, int h, int ow, int oh) {
    std::vector<uint8_t> out(static_cast<size_t>(ow) * oh);
    coverScale(plane.data(), w, h, w, out.data(), ow, oh);
    return out;
}

TEST(CoverScale, KeepsThePlaneAtTheSlotSizeAndFlatAreasFlat) {
    const ClipSpec spec{.width = 176, .height = 144, .frames = 1};
    const std::vector<uint8_t> luma = test::clipLuma(spec);
    EXPECT_EQ(scaled(luma, 176, 144, 176, 144), luma);
    for (auto [w, h] : {std::pair{1280, 720}, {100, 700}, {177, 145}, {3, 2}, {8192, 1}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const std::vector<uint8_t> flat = scaled(std::vector<uint8_t>(w * h, 77), w, h, 352, 288);
        EXPECT_EQ(std::count(flat.begin(), flat.end(), 77), 352 * 288);
    }
}

TEST(CoverScale, CropsTheOverflowEquallyOnBothSides) {
    // Twice as wide as the slot at its height: no scaling, the middle half is kept.
    const int w = 352, h = 144;
    std::vector<uint8_t> plane(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            plane[y * w + x] = static_cast<uint8_t>(x < 88 || x >= 264 ? 255 : x - 88);
    const std::vector<uint8_t> out = scaled(plane, w, h, 176, 144);
    for (int y = 0; y < 144; ++y)
        for (int x = 0; x < 176; ++x) ASSERT_EQ(out[y * 176 + x], x) << x << "," << y;
    // A tall plane: the crop is vertical, and the image keeps its middle.
    std::vector<uint8_t> tall(176 * 600, 10);
    std::fill(tall.begin() + 176 * 250, tall.begin() + 176 * 350, 200);
    const std::vector<uint8_t> t = scaled(tall, 176, 600, 176, 144);
    EXPECT_EQ(t[0], 10);
    EXPECT_EQ(t[143 * 176], 10);
    EXPECT_EQ(t[72 * 176 + 90], 200);
}

TEST(CoverScale, ShrinkingAveragesFineDetailAway) {
    // A one-sample checkerboard of 0 and 240 shrunk 4 times is mid-grey everywhere: a point or
    // unwidened filter would keep aliased stripes.
    const int w = 352 * 4, h = 288 * 4;
    std::vector<uint8_t> board(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) board[static_cast<size_t>(y) * w + x] = (x + y) % 2 ? 240 : 0;
    const std::vector<uint8_t> out = scaled(board, w, h, 352, 288);
    const auto [low, high] = std::minmax_element(out.begin(), out.end());
    EXPECT_GE(*low, 112);
    EXPECT_LE(*high, 128);
}

TEST(SlotFrames, ScalesThePickedFramesAndSurvivesAY4mRoundTrip) {
    const ClipSpec spec{.width = 320, .height = 240, .frames = 50, .panX = 2, .panY = 1};
    const std::vector<uint8_t> file = test::makeY4m(spec);
    LumaClip clip;
    std::string error;
    ASSERT_TRUE(readY4m({file.data(), file.size()}, clip, error)) << error;
    SlotFrames frames;
    int reported = 0;
    ASSERT_TRUE(slotFramesFromClip(clip, kCifSlot, 0.0, frames, error, [&](int done, int total) {
        EXPECT_EQ(done, ++reported);
        EXPECT_EQ(total, kFrameCount);
        return true;
    })) << error;
    EXPECT_EQ(reported, kFrameCount);
    // Frame k is source frame 2k scaled on its own.
    std::vector<uint8_t> expected(352 * 288);
    coverScale(clip.frames[48], 320, 240, 320, expected.data(), 352, 288);
    EXPECT_EQ(std::memcmp(frames.frame(24), expected.data(), expected.size()), 0);

    const std::vector<uint8_t> written = writeY4m(frames);
    LumaClip again;
    ASSERT_TRUE(readY4m({written.data(), written.size()}, again, error)) << error;
    EXPECT_EQ(again.rate.num, 15);
    SlotFrames reread;
    ASSERT_TRUE(slotFramesFromClip(again, kCifSlot, 0.0, reread, error)) << error;
    EXPECT_EQ(reread.samples, frames.samples);
}

// A y4m marked full range (as FFmpeg writes a JPEG-range clip) is brought to the studio range
// of the carried sequences; its imported frames are those of the studio-range original, and
// so is the written y4m, which reads back unchanged.
TEST(SlotFrames, FullRangeY4mArrivesInTheStudioRange) {
    const ClipSpec spec{.width = 176, .height = 144};
    const std::vector<uint8_t> studio = test::makeY4m(spec);
    const std::vector<uint8_t> luma = test::clipLuma(spec);
    // The same clip with its luma stretched to 0 ... 255 and the header saying so.
    std::vector<uint8_t> full = studio;
    const std::string_view mark = " XTEST=1\n";
    const auto headerEnd = std::search(full.begin(), full.end(), mark.begin(), mark.end());
    ASSERT_NE(headerEnd, full.end());
    const std::string_view range = " XCOLORRANGE=FULL";
    full.insert(headerEnd, range.begin(), range.end());
    LumaClip clip;
    std::string error;
    ASSERT_TRUE(readY4m({full.data(), full.size()}, clip, error)) << error;
    EXPECT_TRUE(clip.fullRange);
    const size_t plane = static_cast<size_t>(spec.width) * spec.height;
    for (int f = 0; f < spec.frames; ++f) {
        uint8_t* y = const_cast<uint8_t*>(clip.frames[f]);
        for (size_t i = 0; i < plane; ++i)
            y[i] = static_cast<uint8_t>(std::lround((luma[f * plane + i] - 16) * 255.0 / 219.0));
    }
    SlotFrames frames;
    ASSERT_TRUE(slotFramesFromClip(clip, kQcifSlot, 0.0, frames, error)) << error;
    ASSERT_EQ(frames.samples.size(), luma.size());
    for (size_t i = 0; i < luma.size(); ++i) ASSERT_EQ(frames.samples[i], luma[i]) << i;

    const std::vector<uint8_t> written = writeY4m(frames);
    LumaClip again;
    ASSERT_TRUE(readY4m({written.data(), written.size()}, again, error)) << error;
    EXPECT_FALSE(again.fullRange);
    SlotFrames reread;
    ASSERT_TRUE(slotFramesFromClip(again, kQcifSlot, 0.0, reread, error)) << error;
    EXPECT_EQ(reread.samples, frames.samples);
}

TEST(SlotFrames, StopsWhenCancelledAndKeepsWhatItHad) {
    const std::vector<uint8_t> file = test::makeY4m({.width = 176, .height = 144});
    LumaClip clip;
    std::string error;
    ASSERT_TRUE(readY4m({file.data(), file.size()}, clip, error));
    SlotFrames frames;
    frames.samples = {1, 2, 3};
    EXPECT_FALSE(slotFramesFromClip(clip, kQcifSlot, 0.0, frames, error,
                                    [](int done, int) { return done < 3; }));
    EXPECT_EQ(error, "the import was cancelled");
    EXPECT_EQ(frames.samples, (std::vector<uint8_t>{1, 2, 3}));
}

}  // namespace
}  // namespace tarnel
