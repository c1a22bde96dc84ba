/*
 * Runs a Presenter over in-memory display buffers and compares the recorded drawing commands,
 * their time stamps and the buffers' stored positions with what is expected. The fixture fills the
 * pictures with values that differ by buffer and frame, so one byte of a recorded image tells
 * which picture was copied. Clock and surface are linked: a wait during playing moves the virtual
 * clock, and the next recorded command carries the new time. A test sets targetBuffer and the
 * state flags, calls present or play, then reads the surface, the clock and the positions.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/recording.h"
#include "present/present.h"
#include "tests/support/doubles.h"

namespace tarnel {
namespace {

using testing::commandsOf;

// Every picture of a display buffer is filled with a value that names its buffer and frame,
// so each copied image tells which picture it shows.
int16_t frameValue(int buffer, int frame) {
    // For frames 0 to 24, buffer 0 gives 1, 11, ... 241 and buffer 1 gives 5, 15, ... 245. The two
    // series never meet and both fit a byte, so the later narrowing to uint8_t keeps them
    // distinct.
    return int16_t(10 * frame + 1 + 4 * buffer);
}

class PresenterTest : public ::testing::Test {
protected:
    PresenterTest() {
        for (int b = 0; b < kDisplayBufferCount; ++b)
            for (int i = 0; i < kFrameCount; ++i) {
                buffers[b].frames[i].create(kCanvasWidth, kCanvasHeight);
                buffers[b].frames[i].fill(frameValue(b, i));
            }
    }

    // The frames the recorded images show, for pictures of `buffer`; -1 for anything else.
    std::vector<int> framesShown(int buffer) const {
        std::vector<int> frames;
        for (const auto& image : surface.images) {
            // The first byte decides. A copy of the other buffer's picture matches nothing: frame
            // 7 of buffer 0 starts with 71, which is no value of buffer 1, so the result is -1.
            int frame = -1;
            for (int i = 0; i < kFrameCount; ++i)
                if (image[0] == uint8_t(frameValue(buffer, i))) frame = i;
            frames.push_back(frame);
        }
        return frames;
    }

    std::unique_ptr<DisplayBuffer[]> buffers =
        std::make_unique<DisplayBuffer[]>(kDisplayBufferCount);
    FrameLabels labels = {};
    Presenter presenter;
    VirtualClock clock;
    // Built from the clock above it, so the clock must stay declared first. The recorded times
    // come from that clock.
    RecordingSurface surface{clock};
    // Both flags start off, so a test that leaves them alone expects a bare picture copy.
    PresentState state{false, false};
    int16_t targetBuffer = 0;

    // The display buffer the control hands over for targetBuffer (none outside 0 ... 1).
    DisplayBuffer* target() {
        // The index is signed, so both ends are checked before it is used. Anything else hands the
        // presenter a null buffer.
        return targetBuffer >= 0 && targetBuffer < kDisplayBufferCount ? &buffers[targetBuffer]
                                                                       : nullptr;
    }
    void present(int index) { presenter.presentFrame(surface, target(), labels, state, index); }
    // The surface is a parameter so that a test can put a slower one in front of the recording
    // surface.
    void play(Surface& on, int32_t rate, int16_t how) {
        presenter.play(on, clock, target(), labels, state, rate, how);
    }
};

TEST_F(PresenterTest, PresentsThePictureOfTheTargetBuffer) {
    // The loop variable hides the fixture's target() inside this body. The buffer is still chosen
    // through targetBuffer, which target() reads when present() runs.
    for (int16_t target : {0, 1}) {
        surface.clear();
        targetBuffer = target;
        present(7);
        ASSERT_EQ(surface.commands.size(), 1u);
        EXPECT_EQ(surface.commands[0].op, DrawOp::copyImage);
        EXPECT_EQ(framesShown(target), std::vector<int>{7});
    }
}

TEST_F(PresenterTest, OtherTargetsDrawNothingAndKeepPositions) {
    // Two different positions, neither of them 0, so a reset or a mix-up of the buffers would
    // show.
    buffers[0].position = 3;
    buffers[1].position = 4;
    // 2 is the first index past the last buffer, -1 lies below the range and 100 far above it.
    for (int16_t target : {2, -1, 100}) {
        targetBuffer = target;
        present(0);
        for (int16_t how : {kPlayAll, kPlayNext, kPlayPrevious, kPlayFirst, kPlayLast})
            play(surface, 25, how);
    }
    EXPECT_TRUE(surface.commands.empty());
    // Play-all at rate 25 would wait 40 ms before each frame, so a clock still at 0 proves that it
    // did not start.
    EXPECT_EQ(clock.now(), 0);
    EXPECT_EQ(buffers[0].position, 3);
    EXPECT_EQ(buffers[1].position, 4);
}

// A windowed buffer shows the background outside the window, its samples inside.
TEST_F(PresenterTest, WindowedStateShowsTheWindowConversion) {
    for (const bool windowed : {true, false}) {
        surface.clear();
        state.windowed = windowed;
        present(2);
        ASSERT_EQ(surface.images.size(), 1u);
        const auto& image = surface.images[0];
        const uint8_t grey = uint8_t(frameValue(0, 2));
        const std::vector<uint8_t> corner(image.begin(), image.begin() + 4);
        // Row 72, pixel 88, at four bytes a pixel: a point that must show the samples in both
        // states.
        const size_t inside = 72 * kImageStride + 88 * 4;
        // The background is the label colour Rgb{251, 238, 206} with its components in reverse
        // order and a zero fourth byte. Without the window the corner holds the sample of frame 2,
        // which is 21, three times.
        const std::vector<uint8_t> expected = windowed ? std::vector<uint8_t>{206, 238, 251, 0}
                                                       : std::vector<uint8_t>{grey, grey, grey, 0};
        EXPECT_EQ(corner, expected) << windowed;
        EXPECT_EQ(image[inside], grey);
    }
}

TEST_F(PresenterTest, LabelIsDrawnOnlyWhenLabelsAreOn) {
    // The text is in place before the first present, so the missing drawText there is due to the
    // flag and not to an empty label.
    std::strcpy(labels[5], "1234 bits");
    present(5);
    EXPECT_TRUE(commandsOf(surface, DrawOp::drawText).empty());

    surface.clear();
    state.showLabels = true;
    present(5);
    // The order matters: the image comes first, since a later copy would cover the text, and the
    // background colour must be set before the text that uses it.
    ASSERT_EQ(surface.commands.size(), 3u);
    EXPECT_EQ(surface.commands[0].op, DrawOp::copyImage);
    EXPECT_EQ(surface.commands[1].op, DrawOp::setTextBackground);
    EXPECT_EQ(surface.commands[1].colour, (Rgb{251, 238, 206}));
    EXPECT_EQ(surface.commands[2].op, DrawOp::drawText);
    EXPECT_EQ(surface.commands[2].x, 2);
    EXPECT_EQ(surface.commands[2].y, 2);
    EXPECT_EQ(surface.commands[2].text, "1234 bits");
}

// A label that fills its whole buffer without a terminating zero is drawn up to its end.
TEST_F(PresenterTest, UnterminatedLabelStaysInsideItsBuffer) {
    std::memset(labels[0], 'x', kLabelBytes);
    state.showLabels = true;
    present(0);
    const auto texts = commandsOf(surface, DrawOp::drawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, std::string(kLabelBytes, 'x'));
}

TEST_F(PresenterTest, SteppingMovesAndWrapsThePosition) {
    // Stepping wraps at both ends: next from 24 gives 0, previous from 0 gives 24. First and last
    // ignore the start. The codes 2, -2, 99 and -101 match no step, so they draw nothing and keep
    // the position.
    const struct {
        int32_t start;
        int16_t how;
        int expectedFrame;  // -1: nothing drawn
        int32_t expectedPosition;
    } cases[] = {
        {24, kPlayNext, 0, 0},   {0, kPlayPrevious, 24, 24},
        {5, kPlayNext, 6, 6},    {5, kPlayPrevious, 4, 4},
        {7, kPlayLast, 24, 24},  {7, kPlayFirst, 0, 0},
        {24, kPlayLast, 24, 24}, {0, kPlayFirst, 0, 0},
        {7, 2, -1, 7},           {7, -2, -1, 7},
        {7, 99, -1, 7},          {7, -101, -1, 7},
    };
    for (int16_t target : {0, 1}) {
        targetBuffer = target;
        for (const auto& c : cases) {
            surface.clear();
            buffers[target].position = c.start;
            // 13 appears nowhere among the expected positions, so a step applied to the wrong
            // buffer is noticed.
            buffers[1 - target].position = 13;
            play(surface, 25, c.how);
            const std::vector<int> expected =
                c.expectedFrame < 0 ? std::vector<int>{} : std::vector<int>{c.expectedFrame};
            EXPECT_EQ(framesShown(target), expected) << c.start << " how " << c.how;
            EXPECT_EQ(buffers[target].position, c.expectedPosition);
            EXPECT_EQ(buffers[1 - target].position, 13);
        }
    }
    EXPECT_EQ(clock.now(), 0) << "stepping never waits";
}

TEST_F(PresenterTest, LastThenNextGivesTheFirstFrame) {
    // The position outlives the call: the first play leaves 24, and the second wraps from there to
    // 0.
    play(surface, 25, kPlayLast);
    play(surface, 25, kPlayNext);
    EXPECT_EQ(framesShown(0), (std::vector<int>{24, 0}));
}

// Play-all waits 1000 / rate ms (integer division) before each frame, the first included,
// shows the frames in order and leaves the position at 0.
TEST_F(PresenterTest, PlayAllWaitsBeforeEachOfTheFrames) {
    // 1000 / 15 is 66 with the remainder dropped, and a rate above 1000 gives 0. Rates of zero or
    // below also mean no wait, so they must never reach the division.
    const struct {
        int32_t rate;
        int64_t wait;
    } cases[] = {{15, 66}, {25, 40}, {30, 33}, {1000, 1}, {1001, 0}, {0, 0}, {-5, 0}};
    for (const auto& c : cases) {
        surface.clear();
        clock.advance(1000);
        // The clock runs on from case to case, so times are measured from here.
        const int64_t start = clock.now();
        // Play-all must ignore this position: the frames still run from 0 to the last.
        buffers[0].position = 17;
        play(surface, c.rate, kPlayAll);
        ASSERT_EQ(surface.commands.size(), size_t(kFrameCount)) << "rate " << c.rate;
        std::vector<int> order(kFrameCount);
        for (int i = 0; i < kFrameCount; ++i) {
            order[i] = i;
            // Frame i follows i + 1 waits. At rate 25 frame 0 is drawn at start + 40 and frame 24
            // at start + 1000.
            EXPECT_EQ(surface.commands[i].time, start + (i + 1) * c.wait) << "rate " << c.rate;
        }
        EXPECT_EQ(framesShown(0), order);
        EXPECT_EQ(buffers[0].position, 0);
    }
}

// Drawing time does not shorten the next wait: each wait counts from its own start.
TEST_F(PresenterTest, PlayAllWaitCountsFromTheStartOfEachFramesWait) {
    // Forwards each call to the recording surface and adds a cost in time to image copies.
    class SlowSurface final : public Surface {
    public:
        SlowSurface(RecordingSurface& inner, VirtualClock& clock) : inner_(inner), clock_(clock) {}
        void setTextColor(Rgb c) override { inner_.setTextColor(c); }
        void setTextBackground(Rgb c) override { inner_.setTextBackground(c); }
        void drawText(int32_t x, int32_t y, std::string_view t) override {
            inner_.drawText(x, y, t);
        }
        void drawTextInRect(std::string_view t, const Rect& r) override {
            inner_.drawTextInRect(t, r);
        }
        void fillRect(const Rect& r, Rgb c) override { inner_.fillRect(r, c); }
        void copyImage(const uint8_t* pixels) override {
            // Recorded before the clock moves, so the time stamp is the moment the copy begins.
            inner_.copyImage(pixels);
            clock_.advance(5);  // the copy takes 5 ms
        }

    private:
        RecordingSurface& inner_;
        VirtualClock& clock_;
    } slow(surface, clock);

    play(slow, 15, kPlayAll);
    ASSERT_EQ(surface.commands.size(), size_t(kFrameCount));
    // Frame 0 is drawn at 66 and its copy ends at 71, so frame 1 comes at 137. Waiting for fixed
    // deadlines would give 132 instead.
    for (int i = 0; i < kFrameCount; ++i)
        EXPECT_EQ(surface.commands[i].time, (i + 1) * 66 + i * 5) << "frame " << i;
}

}  // namespace
}  // namespace tarnel
