// Decoding through FFmpeg's libraries, on clips Debian's ffmpeg program makes from our own
// `.y4m` files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "import/import.h"
#include "tests/import/clips.h"

namespace tarnel {
namespace {

using test::ClipSpec;

class Video : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef TARNEL_FFMPEG_PROGRAM
        GTEST_SKIP() << "no ffmpeg program to make clips with";
#endif
        char name[] = "/tmp/tarnel-import-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    std::string writeY4m(const std::string& name, const ClipSpec& spec) {
        const std::string path = dir + "/" + name;
        const std::vector<uint8_t> bytes = test::makeY4m(spec);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }

    // ffmpeg -i <input arguments> <output arguments> dir/name
    std::string convert(const std::string& input, const std::string& output,
                        const std::string& name) {
#ifdef TARNEL_FFMPEG_PROGRAM
        const std::string path = dir + "/" + name;
        const std::string command = std::string(TARNEL_FFMPEG_PROGRAM) +
                                    " -nostdin -loglevel error -y " + input + " " + output + " " +
                                    path;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
#else
        return input + output + name;
#endif
    }

    SlotFrames fromY4m(const ClipSpec& spec, const ImportSlot& slot, double start) {
        const std::vector<uint8_t> bytes = test::makeY4m(spec);
        LumaClip clip;
        SlotFrames frames;
        std::string error;
        EXPECT_TRUE(readY4m({bytes.data(), bytes.size()}, clip, error)) << error;
        EXPECT_TRUE(slotFramesFromClip(clip, slot, start, frames, error)) << error;
        return frames;
    }

    std::string dir;
};

TEST_F(Video, LosslessClipAtTheSlotSizeGivesTheY4mFrames) {
    const ClipSpec spec{.width = 176, .height = 144, .frames = 40, .panX = 2, .panY = -1};
    const std::string y4m = writeY4m("clip.y4m", spec);
    const std::string mkv = convert("-i " + y4m, "-c:v ffv1", "clip.mkv");
    for (double start : {0.0, 0.25}) {
        SlotFrames decoded;
        std::string error;
        int reported = 0;
        ASSERT_TRUE(decodeVideo(mkv, kQcifSlot, start, decoded, error, [&](int done, int) {
            reported = done;
            return true;
        })) << error;
        EXPECT_EQ(reported, kFrameCount);
        EXPECT_EQ(decoded.samples, fromY4m(spec, kQcifSlot, start).samples) << start;
    }
}

TEST_F(Video, H264ClipIsScaledLikeTheY4mPath) {
    const ClipSpec spec{.width = 320, .height = 240, .frames = 50};
    const std::string y4m = writeY4m("clip.y4m", spec);
    const std::string mp4 =
        convert("-i " + y4m, "-c:v libx264 -crf 4 -pix_fmt yuv420p", "clip.mp4");
    SlotFrames decoded;
    std::string error;
    ASSERT_TRUE(decodeVideo(mp4, kCifSlot, 0.0, decoded, error)) << error;
    // Different scalers (libswscale crops to whole samples) on fine noise and a lossy codec:
    // close, not equal. The neighbouring frame differs by about twice this.
    const SlotFrames ours = fromY4m(spec, kCifSlot, 0.0);
    ASSERT_EQ(decoded.samples.size(), ours.samples.size());
    uint64_t difference = 0;
    for (size_t i = 0; i < ours.samples.size(); ++i)
        difference += std::abs(decoded.samples[i] - ours.samples[i]);
    EXPECT_LT(static_cast<double>(difference) / ours.samples.size(), 16.0);
}

// Seeking in an MPEG-TS stream may land on a key frame after the start; the frames from the
// start are still the ones taken. Each decoded frame is nearer its own source frame than
// neighbouring source frames are to each other.
TEST_F(Video, AStartAfterWhichTheSeekLandsStillGivesTheFramesFromIt) {
    const ClipSpec spec{.width = 176, .height = 144, .frames = 60};
    const std::string y4m = writeY4m("clip.y4m", spec);
    const std::string ts = convert("-i " + y4m, "-c:v mpeg2video -q:v 1 -g 12 -bf 2", "clip.ts");
    const double start =
        0.4;  // source frame 12, a key frame; the seek lands on frame 24 (FFmpeg 5.1)
    SlotFrames decoded;
    std::string error;
    ASSERT_TRUE(decodeVideo(ts, kQcifSlot, start, decoded, error)) << error;
    const SlotFrames expected = fromY4m(spec, kQcifSlot, start);
    const size_t plane = static_cast<size_t>(kQcifSlot.width) * kQcifSlot.height;
    auto distance = [&](const uint8_t* a, const uint8_t* b) {
        uint64_t sum = 0;
        for (size_t i = 0; i < plane; ++i) sum += std::abs(a[i] - b[i]);
        return static_cast<double>(sum) / plane;
    };
    const double neighbours = distance(expected.frame(0), expected.frame(1));
    for (int k = 0; k < kFrameCount; ++k)
        EXPECT_LT(distance(decoded.frame(k), expected.frame(k)), neighbours / 4) << "frame " << k;
}

// A clip stored with a rotation (as phones store a portrait clip: landscape pictures and the
// turn that shows them upright) is imported as players show it: as the clip FFmpeg's own
// program turns upright when it converts it.
TEST_F(Video, ARotatedClipIsImportedAsItIsShown) {
    const ClipSpec spec{.width = 176, .height = 144, .frames = 25};
    const std::string y4m = writeY4m("clip.y4m", spec);
    const std::string stored = convert("-i " + y4m, "-c:v libx264 -qp 0", "stored.mp4");
    for (int rotate : {90, 180, 270}) {
        SCOPED_TRACE(rotate);
        const std::string name = "rotated" + std::to_string(rotate);
        // The rotation is written when the stream is copied, not when it is encoded.
        const std::string rotated =
            convert("-i " + stored, "-c copy -metadata:s:v:0 rotate=" + std::to_string(rotate),
                    name + ".mp4");
        const std::string shown =
            convert("-i " + rotated, "-c:v ffv1 -pix_fmt yuv420p", name + "-shown.mkv");
        SlotFrames decoded, expected;
        std::string error;
        ASSERT_TRUE(decodeVideo(rotated, kQcifSlot, 0.0, decoded, error)) << error;
        ASSERT_TRUE(decodeVideo(shown, kQcifSlot, 0.0, expected, error)) << error;
        EXPECT_TRUE(decoded.samples == expected.samples);  // no dump of 600 kB
    }
}

// Whatever a clip's pixel format and range, its luma arrives in the studio range of the
// carried sequences: the same frames as the studio-range y4m it was made from, but for the
// rounding of the range conversions on the way.
TEST_F(Video, EveryPixelFormatAndRangeGivesStudioLevels) {
    const ClipSpec spec{.width = 176, .height = 144, .frames = 25};
    const std::string y4m = writeY4m("clip.y4m", spec);
    const std::vector<uint8_t> expected = fromY4m(spec, kQcifSlot, 0.0).samples;
    // Neutral chroma, so that no RGB conversion clips; full range made by libswscale.
    const std::string neutral = "-vf lutyuv=u=128:v=128";
    const std::string toFull = neutral + ",scale=in_range=tv:out_range=pc";
    struct Case {
        const char* name;
        std::string output;
    };
    const Case cases[] = {
        {"yuv420p", neutral + " -pix_fmt yuv420p"},
        {"yuvj420p", toFull + " -pix_fmt yuvj420p"},
        {"yuv420p flagged full", toFull + " -pix_fmt yuv420p -color_range pc"},
        {"gray", neutral + " -pix_fmt gray"},
        {"bgr0", neutral + " -pix_fmt bgr0"},
        {"yuv420p10le", neutral + " -pix_fmt yuv420p10le"},
        {"yuv420p10le flagged full", toFull + " -pix_fmt yuv420p10le -color_range pc"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string mkv =
            convert("-i " + y4m, c.output + " -c:v ffv1", "clip" + std::to_string(n++) + ".mkv");
        SlotFrames decoded;
        std::string error;
        ASSERT_TRUE(decodeVideo(mkv, kQcifSlot, 0.0, decoded, error)) << error;
        ASSERT_EQ(decoded.samples.size(), expected.size());
        int largest = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            largest = std::max(largest, std::abs(decoded.samples[i] - expected[i]));
        EXPECT_LE(largest, 2);
    }
}

TEST_F(Video, ClearErrorsForShortMissingAndForeignFiles) {
    const std::string y4m = writeY4m("short.y4m", {.width = 64, .height = 48, .frames = 40});
    const std::string mp4 = convert("-i " + y4m, "-c:v libx264 -pix_fmt yuv420p", "short.mp4");
    const std::string wide =
        convert("-f lavfi -i color=s=8200x8:r=30:d=1", "-c:v ffv1", "wide.mkv");
    const std::string text = dir + "/notes.mp4";
    std::ofstream(text) << "these are not video frames\n";
    struct Case {
        std::string path;
        int slot;
        double start;
        const char* message;
    };
    const Case cases[] = {
        {mp4, 2, 0.0, "the clip is too short: 25 frames at 15 fps from 0 s need 1.6 s"},
        {mp4, 3, 0.6, "too short"},
        {mp4, 3, 1e20, "too short"},  // no timestamp that far: not sought, decoded to its end
        {mp4, 3, -1.0, "start time"},
        {dir + "/missing.mp4", 3, 0.0, "cannot read"},
        {dir, 3, 0.0, "cannot read"},
        {text, 3, 0.0, "not a video file FFmpeg reads"},
        {wide, 3, 0.0, "absurd frame size 8200x8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SlotFrames frames;
        std::string error;
        EXPECT_FALSE(decodeVideo(c.path, *importSlot(c.slot), c.start, frames, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(frames.samples.empty());
    }
}

}  // namespace
}  // namespace tarnel
