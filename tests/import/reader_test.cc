// The `.y4m` and raw readers: every chroma layout gives back the luma, every malformed or
// absurd file a message naming the problem.
#include <gtest/gtest.h>

#include <cstring>

#include "import/import.h"
#include "tests/import/clips.h"

namespace tarnel {
namespace {

using test::ClipSpec;

// Only a view, so callers keep the vector in a named variable while the span is in use.
std::span<const uint8_t> span(const std::vector<uint8_t>& v) {
    return {v.data(), v.size()};
}

std::vector<uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

// Sizes and frame count are asserted first, since the loop indexes clip.frames and compares full
// planes. A failed ASSERT leaves only this function; the calling test goes on.
void expectLuma(const LumaClip& clip, const ClipSpec& spec) {
    ASSERT_EQ(clip.width, spec.width);
    ASSERT_EQ(clip.height, spec.height);
    ASSERT_EQ(static_cast<int>(clip.frames.size()), spec.frames);
    const std::vector<uint8_t> luma = test::clipLuma(spec);
    const size_t plane = static_cast<size_t>(spec.width) * spec.height;
    for (int f = 0; f < spec.frames; ++f)
        ASSERT_EQ(std::memcmp(clip.frames[f], luma.data() + f * plane, plane), 0) << "frame " << f;
}

TEST(Y4mReader, TakesTheLumaOfEveryChromaLayout) {
    // The empty string leaves the C parameter out, and the planes are then written as 4:2:0.
    for (const char* chroma :
         {"420jpeg", "420paldv", "420mpeg2", "420", "422", "444", "444alpha", "411", "mono", ""}) {
        SCOPED_TRACE(chroma);
        // Odd sides check the rounding up of subsampled planes.
        const ClipSpec spec{.width = 37, .height = 23, .frames = 3, .chroma = chroma};
        const std::vector<uint8_t> file = test::makeY4m(spec);
        LumaClip clip;
        std::string error;
        ASSERT_TRUE(readY4m(span(file), clip, error)) << error;
        expectLuma(clip, spec);
        EXPECT_EQ(clip.rate.num, 30);
        EXPECT_EQ(clip.rate.den, 1);
    }
}

TEST(Y4mReader, ReadsFractionalRatesAndTheLargestSide) {
    LumaClip clip;
    std::string error;
    // The rate has to come back as the exact pair, not as a rounded 29.97.
    const ClipSpec ntsc{.width = 8, .height = 8, .frames = 2, .rateNum = 30000, .rateDen = 1001};
    const std::vector<uint8_t> ntscFile = test::makeY4m(ntsc);
    ASSERT_TRUE(readY4m(span(ntscFile), clip, error)) << error;
    EXPECT_EQ(clip.rate.num, 30000);
    EXPECT_EQ(clip.rate.den, 1001);
    const ClipSpec tall{.width = 1, .height = kMaxImportSide, .frames = 1, .chroma = "mono"};
    const std::vector<uint8_t> tallFile = test::makeY4m(tall);
    // clip still holds the two frames of the first file here; expectLuma finds one frame only if
    // the reader replaces them.
    ASSERT_TRUE(readY4m(span(tallFile), clip, error)) << error;
    expectLuma(clip, tall);
}

TEST(Y4mReader, RefusesMalformedTruncatedAndAbsurdFiles) {
    const std::vector<uint8_t> good = test::makeY4m({.width = 16, .height = 8, .frames = 2});
    const std::string goodText(good.begin(), good.end());
    // 192 bytes: 128 of luma and 64 of chroma. Frame 1 starts with the 9-byte line FRAME Ip, line
    // end included, so cutting 192 + 3 bytes leaves FRAME and a blank.
    const size_t frameBytes = 16 * 8 * 3 / 2;
    struct Case {
        std::string file;
        const char* message;
    };
    // Several files end after a bad header and still expect the header's own message, so the
    // header is judged before the lack of frames. Messages count frames from 0: frame 1 is the
    // second.
    const Case cases[] = {
        {"", "not a y4m file"},
        {"RIFF....WAVEfmt ", "not a y4m file"},
        {"YUV4MPEG2 W16 H8 F30:1", "header line does not end"},
        {"YUV4MPEG2 W16 H8 F30:1\n", "without frames"},
        {"YUV4MPEG2 H8 F30:1\nFRAME\n", "no frame size"},
        {"YUV4MPEG2 W16 H8\nFRAME\n", "without a frame rate"},
        {"YUV4MPEG2 W16 H8 F30:0\n", "bad frame rate"},
        {"YUV4MPEG2 W16 H8 F30\n", "bad frame rate"},
        {"YUV4MPEG2 W0 H8 F30:1\n", "bad width"},
        {"YUV4MPEG2 W-4 H8 F30:1\n", "bad width"},
        {"YUV4MPEG2 W99999999999 H8 F30:1\n", "bad width"},
        {"YUV4MPEG2 W8193 H8 F30:1\n", "absurd frame size: width 8193"},
        {"YUV4MPEG2 W16 H100000 F30:1\n", "absurd frame size: height 100000"},
        {"YUV4MPEG2 W16 H8 F30:1 C420p10\n", "only 8-bit"},
        {"YUV4MPEG2 W16 H8 F30:1 Cmono16\n", "only 8-bit"},
        {"YUV4MPEG2 W16 H8 F30:1 C555\n", "unknown y4m chroma layout"},
        {"YUV4MPEG2 W16 H8 F30:1 Q7\n", "unknown header parameter"},
        {"YUV4MPEG2 W16 H8 F30:1 Iz\n", "bad interlacing"},
        {"YUV4MPEG2  W16 H8 F30:1\n", "malformed header"},
        {"YUV4MPEG2W16 H8 F30:1\n", "no YUV4MPEG2 header"},
        // Cut inside the second frame's samples, and inside its FRAME line.
        {goodText.substr(0, goodText.size() - 5), "truncated y4m file: frame 1"},
        {goodText.substr(0, goodText.size() - frameBytes - 3), "truncated y4m file: frame 1"},
        {goodText + "junk", "no FRAME header at frame 2"},
        {goodText + "FRAMES\n", "no FRAME header at frame 2"},
        {goodText + "FRAME" + std::string(2000, ' '), "no FRAME header at frame 2"},
    };
    for (const Case& c : cases) {
        // One file is over 2000 bytes long, so the trace keeps just the start.
        SCOPED_TRACE(c.file.substr(0, 40));
        const std::vector<uint8_t> file = bytesOf(c.file);
        LumaClip clip;
        std::string error;
        EXPECT_FALSE(readY4m(span(file), clip, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The cut files have a whole frame 0, and even that must not be left in the clip.
        EXPECT_TRUE(clip.frames.empty());
    }
}

TEST(RawYuvReader, ReadsWholeFramesAndRefusesTheRest) {
    const ClipSpec spec{.width = 21, .height = 11, .frames = 4};
    const std::vector<uint8_t> raw = test::makeRawYuv(spec);
    LumaClip clip;
    std::string error;
    ASSERT_TRUE(readRawYuv(span(raw), 21, 11, {30, 1}, clip, error)) << error;
    expectLuma(clip, spec);

    // A frame is 231 + 2 * 11 * 6 = 363 bytes, so the 1451 bytes left still hold three whole
    // frames; the file is refused rather than shortened to them.
    const std::vector<uint8_t> cut(raw.begin(), raw.end() - 1);
    EXPECT_FALSE(readRawYuv(span(cut), 21, 11, {30, 1}, clip, error));
    EXPECT_NE(error.find("truncated raw yuv file"), std::string::npos) << error;
    EXPECT_FALSE(readRawYuv(span(raw), 8193, 1, {30, 1}, clip, error));
    EXPECT_NE(error.find("absurd frame size 8193x1"), std::string::npos) << error;
    EXPECT_FALSE(readRawYuv(span(raw), 21, 11, {0, 1}, clip, error));
    EXPECT_NE(error.find("frame rate"), std::string::npos) << error;
    // Empty input is an error with its own message, not a clip of zero frames.
    EXPECT_FALSE(readRawYuv({}, 21, 11, {30, 1}, clip, error));
    EXPECT_NE(error.find("without frames"), std::string::npos) << error;
}

}  // namespace
}  // namespace tarnel
