#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/recording.h"
#include "present/present.h"
#include "tests/present/doubles.h"

namespace tarnel {
namespace {

using testing::commandsOf;

// Every picture of a display buffer is filled with a value that names its buffer and frame,
// so each copied image tells which picture it shows.
int16_t frameValue(int buffer, int frame) {
    return int16_t(10 * frame + 1 + 4 * buffer);
}

class PresenterTest : public ::testing::Test {
protected:
    PresenterTest() {
        for (int i = 0; i < kFrameCount; ++i) {
            bank->displayBuffer0[i].fill(frameValue(0, i));
            bank->displayBuffer1[i].fill(frameValue(1, i));
        }
    }

    // The frames the recorded images show, for pictures of `buffer`; -1 for anything else.
    std::vector<int> framesShown(int buffer) const {
        std::vector<int> frames;
        for (const auto& image : surface.images) {
            int frame = -1;
            for (int i = 0; i < kFrameCount; ++i)
                if (image[0] == uint8_t(frameValue(buffer, i))) frame = i;
            frames.push_back(frame);
        }
        return frames;
    }

    testing::SyntheticData data;
    testing::RecordingTone tone;
    std::unique_ptr<FrameBank> bank = std::make_unique<FrameBank>(data, tone);
    Presenter presenter;
    VirtualClock clock;
    RecordingSurface surface{clock};
    PresentState state{0, 0, 0, 0};
};

TEST_F(PresenterTest, PresentsThePictureOfTheTargetBuffer) {
    for (int16_t target : {0, 1}) {
        surface.clear();
        state.targetBuffer = target;
        presenter.presentFrame(surface, *bank, state, 7);
        ASSERT_EQ(surface.commands.size(), 1u);
        EXPECT_EQ(surface.commands[0].op, DrawOp::copyImage);
        EXPECT_EQ(framesShown(target), std::vector<int>{7});
    }
}

TEST_F(PresenterTest, OtherTargetsDrawNothingAndKeepPositions) {
    bank->playPosition[0] = 3;
    bank->playPosition[1] = 4;
    for (int16_t target : {2, -1, 100}) {
        state.targetBuffer = target;
        presenter.presentFrame(surface, *bank, state, 0);
        for (int16_t how : {kPlayAll, kPlayNext, kPlayPrevious, kPlayFirst, kPlayLast})
            presenter.play(surface, clock, *bank, state, 25, how);
    }
    EXPECT_TRUE(surface.commands.empty());
    EXPECT_EQ(clock.now(), 0);
    EXPECT_EQ(bank->playPosition[0], 3);
    EXPECT_EQ(bank->playPosition[1], 4);
}

// The window conversion applies when either the mode's or the set-sequence's sequence is 3.
TEST_F(PresenterTest, QcifSequenceShowsTheWindowConversion) {
    const struct {
        int16_t sequence, setSequenceNumber;
        bool window;
    } cases[] = {{3, 0, true}, {0, 3, true}, {3, 3, true}, {2, 1, false}, {0, 0, false}};
    for (const auto& c : cases) {
        surface.clear();
        state.sequence = c.sequence;
        state.setSequenceNumber = c.setSequenceNumber;
        presenter.presentFrame(surface, *bank, state, 2);
        ASSERT_EQ(surface.images.size(), 1u);
        const auto& image = surface.images[0];
        const uint8_t grey = uint8_t(frameValue(0, 2));
        const std::vector<uint8_t> corner(image.begin(), image.begin() + 4);
        const size_t inside = 72 * kImageStride + 88 * 4;
        const std::vector<uint8_t> expected = c.window ? std::vector<uint8_t>{206, 238, 251, 0}
                                                       : std::vector<uint8_t>{grey, grey, grey, 0};
        EXPECT_EQ(corner, expected) << c.sequence << " " << c.setSequenceNumber;
        EXPECT_EQ(image[inside], grey);
    }
}

TEST_F(PresenterTest, LabelIsDrawnOnlyWhenLabelsAreOnForThisBuffer) {
    std::strcpy(bank->frameLabels[5], "1234 bits");
    state.labelledBuffer = 0;
    presenter.presentFrame(surface, *bank, state, 5);
    EXPECT_TRUE(commandsOf(surface, DrawOp::drawText).empty());

    // Labels that describe another buffer, or none, stay off this picture.
    state.labelDisplay = 1;
    for (int16_t labelled : {int16_t(1), kNoBuffer}) {
        state.labelledBuffer = labelled;
        presenter.presentFrame(surface, *bank, state, 5);
        EXPECT_TRUE(commandsOf(surface, DrawOp::drawText).empty()) << labelled;
    }
    state.labelledBuffer = 0;

    surface.clear();
    presenter.presentFrame(surface, *bank, state, 5);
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
    std::memset(bank->frameLabels[0], 'x', kLabelBytes);
    state.labelDisplay = 1;
    state.labelledBuffer = 0;
    presenter.presentFrame(surface, *bank, state, 0);
    const auto texts = commandsOf(surface, DrawOp::drawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, std::string(kLabelBytes, 'x'));
}

TEST_F(PresenterTest, SteppingMovesAndWrapsThePosition) {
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
        state.targetBuffer = target;
        for (const auto& c : cases) {
            surface.clear();
            bank->playPosition[target] = c.start;
            bank->playPosition[1 - target] = 13;
            presenter.play(surface, clock, *bank, state, 25, c.how);
            const std::vector<int> expected =
                c.expectedFrame < 0 ? std::vector<int>{} : std::vector<int>{c.expectedFrame};
            EXPECT_EQ(framesShown(target), expected) << c.start << " how " << c.how;
            EXPECT_EQ(bank->playPosition[target], c.expectedPosition);
            EXPECT_EQ(bank->playPosition[1 - target], 13);
        }
    }
    EXPECT_EQ(clock.now(), 0) << "stepping never waits";
}

TEST_F(PresenterTest, LastThenNextGivesTheFirstFrame) {
    presenter.play(surface, clock, *bank, state, 25, kPlayLast);
    presenter.play(surface, clock, *bank, state, 25, kPlayNext);
    EXPECT_EQ(framesShown(0), (std::vector<int>{24, 0}));
}

// Play-all waits 1000 / rate ms (integer division) before each frame, the first included,
// shows the frames in order and leaves the position at 0.
TEST_F(PresenterTest, PlayAllWaitsBeforeEachOfTheFrames) {
    const struct {
        int32_t rate;
        int64_t wait;
    } cases[] = {{15, 66}, {25, 40}, {30, 33}, {1000, 1}, {1001, 0}, {0, 0}, {-5, 0}};
    for (const auto& c : cases) {
        surface.clear();
        clock.advance(1000);
        const int64_t start = clock.now();
        bank->playPosition[0] = 17;
        presenter.play(surface, clock, *bank, state, c.rate, kPlayAll);
        ASSERT_EQ(surface.commands.size(), size_t(kFrameCount)) << "rate " << c.rate;
        std::vector<int> order(kFrameCount);
        for (int i = 0; i < kFrameCount; ++i) {
            order[i] = i;
            EXPECT_EQ(surface.commands[i].time, start + (i + 1) * c.wait) << "rate " << c.rate;
        }
        EXPECT_EQ(framesShown(0), order);
        EXPECT_EQ(bank->playPosition[0], 0);
    }
}

// Drawing time does not shorten the next wait: each wait counts from its own start.
TEST_F(PresenterTest, PlayAllWaitCountsFromTheStartOfEachFramesWait) {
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
            inner_.copyImage(pixels);
            clock_.advance(5);  // the copy takes 5 ms
        }

    private:
        RecordingSurface& inner_;
        VirtualClock& clock_;
    } slow(surface, clock);

    presenter.play(slow, clock, *bank, state, 15, kPlayAll);
    ASSERT_EQ(surface.commands.size(), size_t(kFrameCount));
    for (int i = 0; i < kFrameCount; ++i)
        EXPECT_EQ(surface.commands[i].time, (i + 1) * 66 + i * 5) << "frame " << i;
}

}  // namespace
}  // namespace tarnel
