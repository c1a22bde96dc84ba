// The progress display every mode draws while it works, as recorded operations.
#include <gtest/gtest.h>

#include "mode_fixture.h"

namespace tarnel::testing {
namespace {

constexpr Rgb kErase{222, 222, 222};
constexpr Rgb kMark{0, 41, 153};
constexpr Rgb kStatus{217, 205, 189};

DrawCommand background(Rgb colour) {
    DrawCommand c;
    c.op = DrawOp::setTextBackground;
    c.colour = colour;
    return c;
}

DrawCommand text(int32_t x, int32_t y) {
    DrawCommand c;
    c.op = DrawOp::drawText;
    c.x = x;
    c.y = y;
    c.text = "  ";
    return c;
}

DrawCommand status() {
    DrawCommand c;
    c.op = DrawOp::drawTextInRect;
    c.rect = Rect{20, 20, 350, 144};
    c.text = "preparing sequence - please wait";
    return c;
}

// Builds the full operation list for one run. A frame adds five operations, and the frame numbered
// eraseFrame adds 24 blanks before its own mark. Those blanks sit at x = 20, 30 up to 250, the
// places where frames 1 to 24 put their marks, so the mark of frame 0 at x = 10 is not covered.
std::vector<DrawCommand> expectedProgress(int eraseFrame) {
    std::vector<DrawCommand> list;
    for (int i = 0; i < kFrameCount; ++i) {
        // The erase colour is set in every frame, even where no blank follows, so an operation is
        // expected here regardless of eraseFrame.
        list.push_back(background(kErase));
        if (i == eraseFrame)
            for (int j = 1; j <= 24; ++j) list.push_back(text(20 + 10 * (j - 1), 50));
        list.push_back(background(kMark));
        list.push_back(text(10 * i + 10, 50));
        list.push_back(background(kStatus));
        list.push_back(status());
    }
    return list;
}

// Flattens a command to text so that one comparison covers all the listed fields and a mismatch
// prints readably.
std::string describe(const DrawCommand& c) {
    return std::to_string(static_cast<int>(c.op)) + " rgb(" + std::to_string(c.colour.r) + "," +
           std::to_string(c.colour.g) + "," + std::to_string(c.colour.b) + ") at " +
           std::to_string(c.x) + "," + std::to_string(c.y) + " rect " +
           std::to_string(c.rect.left) + "," + std::to_string(c.rect.top) + "," +
           std::to_string(c.rect.right) + "," + std::to_string(c.rect.bottom) + " '" + c.text + "'";
}

class Progress : public ::testing::TestWithParam<int16_t> {};

TEST_P(Progress, MarksEachFrameAndErasesOnce) {
    const int16_t mode = GetParam();
    VirtualClock clock;
    RecordingSurface surface(clock);
    // The display is the same whether or not a sequence is selected.
    for (int16_t sequence : {1, 0}) {
        // One surface serves both runs; without this the second would be compared together with
        // the first run's operations.
        surface.clear();
        ASSERT_TRUE(runMode(mode, ModeJob{sequence, 10, 0}, sharedBank(), surface));
        const std::vector<DrawCommand> expected = expectedProgress(mode == kModeDiffMv ? 0 : 1);
        // Must stop the test on a mismatch, because the loop below indexes both lists up to the
        // expected size.
        ASSERT_EQ(surface.commands.size(), expected.size()) << "sequence " << sequence;
        for (size_t k = 0; k < expected.size(); ++k)
            EXPECT_EQ(describe(surface.commands[k]), describe(expected[k])) << "operation " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(AllModes, Progress, ::testing::Range<int16_t>(1, 10));

TEST(Dispatch, OtherNumbersRunNothing) {
    VirtualClock clock;
    RecordingSurface surface(clock);
    FrameBank& bank = sharedBank();
    const Frames work = snapshot(bank.workPictures());
    // 0 and 10 are the nearest numbers outside the modes 1 to 9.
    for (int16_t mode : {0, -1, 10, 12, 32767}) {
        EXPECT_FALSE(runMode(mode, ModeJob{1, 10, 0}, bank, surface));
        EXPECT_TRUE(surface.commands.empty());
        EXPECT_TRUE(snapshot(bank.workPictures()) == work);
    }
}

}  // namespace
}  // namespace tarnel::testing
