/*
 * Tests what a paint does with pending requests. A test makes requests on a control (a sequence
 * copy, a mode, a way of playing), calls OnDraw, then reads the drawing commands and images from a
 * recording surface, and the control's frame bank and state. One paint works in a fixed order:
 * text colours, copy, mode, play, and on the first paint the title screen last. The control and
 * the surface are built on the same virtual clock, so frame times are compared exactly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "control/control.h"
#include "control/title.h"
#include "modes/modes.h"
#include "platform/recording.h"
#include "tests/support/doubles.h"

namespace tarnel {
namespace {

using testing::commandsOf;

constexpr Rect kBounds{0, 0, 400, 300};

// Both pointers must lead to at least kFrameCount pictures. Samples are compared as raw bytes, two
// per int16_t, and the first differing picture ends the search.
bool samePictures(const Picture* a, const Picture* b) {
    for (int i = 0; i < kFrameCount; ++i)
        if (std::memcmp(a[i].data(), b[i].data(), kCanvasSamples * sizeof(int16_t)) != 0)
            return false;
    return true;
}

// Serves as the check that a display buffer was not written, because the buffers of a new control
// are all zero.
bool allZero(const Picture* pictures) {
    for (int i = 0; i < kFrameCount; ++i)
        for (int n = 0; n < kCanvasSamples; ++n)
            if (pictures[i].data()[n] != 0) return false;
    return true;
}

class DrawCycle : public ::testing::Test {
protected:
    // Controls made here share the fixture's host, clock, tone and data but have their own
    // requests and frame bank, so a test can build a second one as a reference or start each case
    // afresh.
    std::unique_ptr<CtarnelCtrl> makeControl() {
        return std::make_unique<CtarnelCtrl>(host, clock, tone, data);
    }

    // A first paint shows the title screen; most cases start after it.
    void paintTitle() {
        control->OnDraw(&surface, kBounds);
        surface.clear();
    }

    // Leaves the recording alone: commands of successive paints add up until a test calls
    // surface.clear().
    void paint() { control->OnDraw(&surface, kBounds); }

    // The recorded images, each as expected from converting `pictures` with `convert`.
    void expectPlayed(const Picture* pictures, void (*convert)(const Picture&, uint8_t*)) {
        // A failed ASSERT leaves only this helper, not the calling test, but it keeps the loop
        // below from indexing images that were not recorded.
        ASSERT_EQ(surface.images.size(), size_t(kFrameCount));
        std::vector<uint8_t> expected(kImageBytes);
        for (int i = 0; i < kFrameCount; ++i) {
            convert(pictures[i], expected.data());
            EXPECT_EQ(surface.images[i], expected) << "frame " << i;
        }
    }

    // The times of the image copies, relative to `start`.
    std::vector<int64_t> copyTimes(int64_t start) const {
        // The clock keeps running through a test, so absolute times depend on earlier paints;
        // subtracting `start` leaves only the waits of the paint being checked.
        std::vector<int64_t> times;
        for (const DrawCommand& c : commandsOf(surface, DrawOp::copyImage))
            times.push_back(c.time - start);
        return times;
    }

    // The labels drawn: texts at (2, 2), where presentation puts them (progress marks lie lower).
    size_t labelsDrawn() const {
        size_t n = 0;
        for (const DrawCommand& c : commandsOf(surface, DrawOp::drawText))
            n += c.x == 2 && c.y == 2;
        return n;
    }

    // Counting starts at 1 because the first frame also waits before it is copied. With a wait of
    // 40 and 25 frames the result is 40, 80, and so on up to 1000.
    static std::vector<int64_t> evenTimes(int64_t wait) {
        std::vector<int64_t> times;
        for (int i = 1; i <= kFrameCount; ++i) times.push_back(i * wait);
        return times;
    }

    // Declaration order matters: the surface is built from the clock, and makeControl() hands out
    // the host, clock, tone and data, so these must be constructed before `control` and destroyed
    // after it.
    testing::RecordingHost host;
    VirtualClock clock;
    testing::RecordingTone tone;
    testing::SyntheticData data;
    RecordingSurface surface{clock};
    std::unique_ptr<CtarnelCtrl> control = makeControl();
};

// Without a surface the requests must survive for a later paint, so the flags, the way of playing
// and the mode are all still pending, no buffer is written and no time passes.
TEST_F(DrawCycle, NoSurfaceChangesNothing) {
    control->kovin(1, kModeDiff);
    control->dalSetSeq(2, 0);
    control->dalPlay(0, 1);
    control->OnDraw(nullptr, kBounds);
    EXPECT_TRUE(control->splashRequest);
    EXPECT_TRUE(control->setSequenceRequest);
    EXPECT_TRUE(control->playRequest);
    EXPECT_EQ(control->playHow, 1);
    EXPECT_EQ(control->requestedMode, kModeDiff);
    // A new control has rate 25; had the pending copy of sequence 2 run, this would be 15.
    EXPECT_EQ(control->bank.displayState(0).timing.frameRate, 25);
    EXPECT_TRUE(allZero(control->bank.displayBuffer(0)->frames));
    EXPECT_EQ(clock.now(), 0);
}

TEST_F(DrawCycle, FirstPaintShowsOnlyTheTitleScreen) {
    paint();
    const TitleText& text = titleText();
    const std::vector<DrawCommand>& c = surface.commands;
    // Two colour settings, one fill and six lines of text make nine. The assertion also guards the
    // indexed reads below.
    ASSERT_EQ(c.size(), 9u);
    EXPECT_EQ(c[0].op, DrawOp::setTextColor);
    EXPECT_EQ(c[0].colour, (Rgb{0, 41, 153}));
    EXPECT_EQ(c[1].op, DrawOp::setTextBackground);
    EXPECT_EQ(c[1].colour, (Rgb{217, 205, 189}));
    EXPECT_EQ(c[2].op, DrawOp::fillRect);
    EXPECT_EQ(c[2].rect, kBounds);
    EXPECT_EQ(c[2].colour, (Rgb{217, 205, 189}));
    const struct {
        std::string_view text;
        Rect rect;
    } lines[] = {{text.title, {20, 20, 350, 50}},        {"ver 6.36", {150, 20, 300, 50}},
                 {text.credits[0], {20, 130, 350, 160}}, {text.credits[1], {44, 160, 350, 190}},
                 {text.credits[2], {20, 220, 350, 250}}, {text.credits[3], {44, 250, 350, 280}}};
    // The text commands start at index 3, after the two colours and the background fill.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(c[3 + i].op, DrawOp::drawTextInRect) << i;
        EXPECT_EQ(c[3 + i].text, lines[i].text) << i;
        EXPECT_EQ(c[3 + i].rect, lines[i].rect) << i;
    }
    // The loop took its expected title from titleText() itself, so the wording is compared here
    // with a value that does not come from that call.
    EXPECT_EQ(text.title, TARNEL_TEST_TITLE);
    EXPECT_FALSE(control->splashRequest);

    // Later paints without requests set the colours and draw nothing.
    surface.clear();
    paint();
    // These two colour commands are what an idle paint records. Other tests use the count of 2 to
    // show that nothing was drawn.
    ASSERT_EQ(surface.commands.size(), 2u);
    EXPECT_EQ(surface.commands[0].op, DrawOp::setTextColor);
    EXPECT_EQ(surface.commands[1].op, DrawOp::setTextBackground);
}

// The title screen is drawn after whatever the first paint plays.
TEST_F(DrawCycle, TitleScreenComesAfterTheFirstPaintsPlay) {
    control->dalPlay(0, kPlayFirst);
    paint();
    // Indices 0 and 1 are the colours, 2 is the single frame of kPlayFirst, and 3 is the title's
    // background fill. Only this order matters, so the total is left open.
    ASSERT_GE(surface.commands.size(), 4u);
    EXPECT_EQ(surface.commands[2].op, DrawOp::copyImage);
    EXPECT_EQ(surface.commands[3].op, DrawOp::fillRect);
    EXPECT_FALSE(control->splashRequest);
    EXPECT_FALSE(control->playRequest);
}

TEST_F(DrawCycle, SetSequenceCopiesAndPlaysAtTheSequenceRate) {
    const struct {
        int16_t sequence;
        // A function rather than a pointer to frames, because the table is built without reference
        // to the control whose bank is read when the case runs.
        const Picture* (*source)(FrameBank&);
        int32_t rate;
        // One second divided by the rate, in whole milliseconds rounded down: 1000 / 25 = 40, 1000
        // / 15 = 66, 1000 / 30 = 33.
        int64_t wait;
        void (*convert)(const Picture&, uint8_t*);
    } cases[] = {
        {1, [](FrameBank& b) -> const Picture* { return b.sourceFrames(kSyntheticSequence); }, 25,
         40, convertCanvas},
        {2, [](FrameBank& b) -> const Picture* { return b.sourceFrames(kCifSequence); }, 15, 66,
         convertCanvas},
        {3, [](FrameBank& b) -> const Picture* { return b.sourceFrames(kQcifSequence); }, 30, 33,
         convertWindow},
    };
    paintTitle();
    // The cases share one control, so each copy must replace the frames and the rate left by the
    // case before it.
    for (const auto& c : cases) {
        surface.clear();
        control->dalSetSeq(c.sequence, 0);
        const int64_t start = clock.now();
        paint();
        EXPECT_TRUE(samePictures(control->bank.displayBuffer(0)->frames, c.source(control->bank)));
        EXPECT_EQ(control->bank.displayState(0).timing.frameRate, c.rate);
        // Buffer 1 takes over the rate although the copy went to buffer 0.
        EXPECT_EQ(control->bank.displayState(1).timing.frameRate, c.rate);
        EXPECT_EQ(copyTimes(start), evenTimes(c.wait)) << "sequence " << c.sequence;
        expectPlayed(control->bank.displayBuffer(0)->frames, c.convert);
        EXPECT_FALSE(control->setSequenceRequest);
        EXPECT_FALSE(control->playRequest);
        // Playing all frames ends back at position 0, not at the last frame, and later steps count
        // from there.
        EXPECT_EQ(control->bank.displayState(0).position, 0);
    }
}

// Buffer 1 gets the rate of its sequence, then buffer 0's rate, which it plays at.
TEST_F(DrawCycle, BufferOnePlaysAtBufferZerosRate) {
    paintTitle();
    control->dalSetSeq(2, 1);
    paint();
    EXPECT_TRUE(samePictures(control->bank.displayBuffer(1)->frames,
                             control->bank.sourceFrames(kCifSequence)));
    EXPECT_TRUE(allZero(control->bank.displayBuffer(0)->frames));
    EXPECT_EQ(control->bank.displayState(1).timing.frameRate, 25);
    // Zero can serve as the start because drawing the title took no time on the clock.
    EXPECT_EQ(copyTimes(0), evenTimes(40));
    expectPlayed(control->bank.displayBuffer(1)->frames, convertCanvas);

    // Once buffer 0 holds sequence 3, buffer 1 plays at 30 frames per second.
    control->dalSetSeq(3, 0);
    paint();
    // The paint above has already played buffer 0. Its images are cleared below so that only the
    // replay of buffer 1 is timed.
    control->dalPlay(1, kPlayAll);
    surface.clear();
    const int64_t start = clock.now();
    paint();
    EXPECT_EQ(copyTimes(start), evenTimes(33));
}

// Sequence 0 (as the "test" command requests) copies nothing, keeps the rates and plays
// buffer 0 whole, even when a step was asked for before.
TEST_F(DrawCycle, SetSequenceWithoutSequencePlaysBufferZeroAsItIs) {
    paintTitle();
    control->dalSetSeq(1, 0);
    paint();
    // A mark that no source sequence put there: a copy into buffer 0 would overwrite it, so
    // finding 77 after the paint shows that none took place.
    control->bank.displayBuffer(0)->frames[4].fill(77);
    for (const char* how : {"dalSetSeq", "dalCommand"}) {
        surface.clear();
        // A step on buffer 1 is left pending on purpose. The request that follows must replace
        // both its target and its way of playing.
        control->dalPlay(1, kPlayNext);
        if (std::strcmp(how, "dalSetSeq") == 0)
            control->dalSetSeq(0, 0);
        else
            control->dalCommand("buff[7] go test now");
        const int64_t start = clock.now();
        paint();
        EXPECT_EQ(control->bank.displayBuffer(0)->frames[4].rows[0][0], 77) << how;
        EXPECT_EQ(control->bank.displayState(0).timing.frameRate, 25) << how;
        EXPECT_EQ(control->playHow, kPlayAll) << how;
        EXPECT_EQ(copyTimes(start), evenTimes(40)) << how;
        expectPlayed(control->bank.displayBuffer(0)->frames, convertCanvas);
    }
}

// The display buffers are 0 and 1, so 2 is the first number past the end. Neither a copy nor a
// step may fall back to an existing buffer.
TEST_F(DrawCycle, TargetOutsideTheBuffersDrawsAndCopiesNothing) {
    paintTitle();
    control->dalSetSeq(2, 2);
    paint();
    EXPECT_EQ(surface.commands.size(), 2u);
    EXPECT_TRUE(allZero(control->bank.displayBuffer(0)->frames));
    EXPECT_TRUE(allZero(control->bank.displayBuffer(1)->frames));
    EXPECT_EQ(control->bank.displayState(0).timing.frameRate, 25);
    control->dalPlay(2, kPlayNext);
    paint();
    // The surface was not cleared in between, so this is two idle paints of two commands each.
    EXPECT_EQ(surface.commands.size(), 4u);
    EXPECT_EQ(control->bank.displayState(0).position, 0);
    EXPECT_EQ(control->bank.displayState(1).position, 0);
}

TEST_F(DrawCycle, ModeOutsideOneToNineStaysPending) {
    paintTitle();
    // Values on both sides of the range, with 0 and 10 right next to its ends. A mode that runs
    // resets requestedMode to 0, so an unchanged value shows that it was not carried out.
    for (int16_t mode : {12, 0, -1, 10}) {
        surface.clear();
        control->kovin(1, mode);
        paint();
        EXPECT_EQ(control->requestedMode, mode);
        EXPECT_EQ(surface.commands.size(), 2u) << mode;
        EXPECT_TRUE(allZero(control->bank.displayBuffer(0)->frames));
    }
}

TEST_F(DrawCycle, PlayRequestStepsTheTargetBuffer) {
    paintTitle();
    control->dalSetSeq(1, 1);
    paint();
    // The order of the steps matters, since each one starts where the last ended. The full play
    // leaves position 0, so "previous" wraps to 24, "next" wraps to 0 and the following "next"
    // reaches 1.
    const struct {
        int16_t how;
        int frame;
    } steps[] = {{kPlayPrevious, 24}, {kPlayNext, 0},  {kPlayNext, 1},     {kPlayLast, 24},
                 {kPlayNext, 0},      {kPlayFirst, 0}, {kPlayPrevious, 24}};
    std::vector<uint8_t> expected(kImageBytes);
    for (const auto& s : steps) {
        surface.clear();
        control->dalPlay(1, s.how);
        paint();
        ASSERT_EQ(surface.images.size(), 1u);
        convertCanvas(control->bank.displayBuffer(1)->frames[s.frame], expected.data());
        EXPECT_EQ(surface.images[0], expected) << "how " << s.how;
        EXPECT_EQ(control->bank.displayState(1).position, s.frame);
        // Each buffer keeps its own position, so stepping buffer 1 leaves buffer 0 where it was.
        EXPECT_EQ(control->bank.displayState(0).position, 0);
    }
}

// The set-sequence copy runs before the mode, which overwrites the buffer, before the play.
TEST_F(DrawCycle, SetSequenceThenModeThenPlay) {
    // A reference control that runs the same mode with no copy before it. Equal frames later on
    // show that nothing of the copied sequence is left in the buffer.
    auto alone = makeControl();
    alone->kovin(1, kModeDiff);
    alone->OnDraw(&surface, kBounds);
    // The reference drew on the shared surface, so its commands must go before the control under
    // test paints.
    surface.clear();

    paintTitle();
    control->dalSetSeq(2, 0);
    control->kovin(1, kModeDiff);
    paint();
    EXPECT_EQ(control->requestedMode, 0);
    EXPECT_EQ(control->labelDisplay, 0);
    EXPECT_TRUE(
        samePictures(control->bank.displayBuffer(0)->frames, alone->bank.displayBuffer(0)->frames));
    EXPECT_FALSE(samePictures(control->bank.displayBuffer(0)->frames,
                              control->bank.sourceFrames(kCifSequence)));
    expectPlayed(control->bank.displayBuffer(0)->frames, convertCanvas);

    // The mode's progress display comes before the first frame, which waits the rate that the
    // set-sequence copy gave buffer 0.
    const auto& c = surface.commands;
    size_t firstCopy = 0;
    while (firstCopy < c.size() && c[firstCopy].op != DrawOp::copyImage) ++firstCopy;
    // Indices 0 and 1 are the text colours, so a first copy beyond index 2 means that at least one
    // command came between them and the frames.
    EXPECT_GT(firstCopy, 2u) << "the mode drew its progress display";
    EXPECT_EQ(control->bank.displayState(0).timing.frameRate, 15);
    // The progress display may take time on the clock, so the waits are measured from the last
    // command before the first frame instead of from the start of the paint.
    const int64_t modeEnd = c[firstCopy - 1].time;
    EXPECT_EQ(copyTimes(modeEnd), evenTimes(66));
}

// A kovCommand waits for the next paint, whatever causes it; dalPlay then plays the result.
TEST_F(DrawCycle, CommandThenPlayComputesTheModeAndPlaysIt) {
    paintTitle();
    control->kovCommand("buffout[1] mv seq[1]");
    control->dalPlay(1, kPlayAll);
    // Two requests but a single repaint, in line with the command merely waiting for a paint to
    // come.
    EXPECT_EQ(host.repaints, 1);
    paint();
    EXPECT_EQ(control->requestedMode, 0);
    EXPECT_FALSE(allZero(control->bank.displayBuffer(1)->frames));
    EXPECT_TRUE(allZero(control->bank.displayBuffer(0)->frames));
    expectPlayed(control->bank.displayBuffer(1)->frames, convertCanvas);
}

// The stream modes turn labels on; from then on every presented frame carries its label.
TEST_F(DrawCycle, LabelModesTurnLabelsOnForLaterPlays) {
    paintTitle();
    control->dalPlay(0, kPlayFirst);
    // Gives frame 0 a label while label display is still off. The paint must draw no text, which
    // shows that a label being present is not enough.
    std::strcpy(control->bank.frameLabels[0], "before");
    paint();
    EXPECT_TRUE(commandsOf(surface, DrawOp::drawText).empty());

    control->kovCommand("buffout[0] mvstream seq[1]");
    paint();
    EXPECT_EQ(control->requestedMode, 0);
    EXPECT_EQ(control->labelDisplay, 1);

    // Drops whatever the mode drew while it ran, so that the texts counted below are the labels
    // alone.
    surface.clear();
    control->dalPlay(0, kPlayAll);
    paint();
    const auto texts = commandsOf(surface, DrawOp::drawText);
    ASSERT_EQ(texts.size(), size_t(kFrameCount));
    for (int i = 0; i < kFrameCount; ++i) {
        EXPECT_EQ(texts[i].text, control->bank.frameLabels[i]);
        EXPECT_EQ(texts[i].x, 2);
        EXPECT_EQ(texts[i].y, 2);
    }
    // The mode has replaced the text planted above.
    EXPECT_NE(texts[0].text, "before");
}

// Labels describe the buffer the stream mode wrote: they are drawn over its pictures only, and
// a copy or mode that overwrites that buffer turns them off. frameLabels keep their text.
TEST_F(DrawCycle, LabelsAreDrawnOnlyOverTheBufferTheyDescribe) {
    const struct {
        const char* name;
        // The calls after the stream mode; the last paint is the one checked.
        void (*then)(CtarnelCtrl&, RecordingSurface&);
        int16_t playBuffer;
        bool labelled;
    } cases[] = {
        {"mode into the other buffer, play it",
         [](CtarnelCtrl& c, RecordingSurface&) {
             c.kovCommand("buffout[1] diff seq[2]");
             c.dalPlay(1, kPlayAll);
         },
         1, false},
        {"copy into the labelled buffer",
         [](CtarnelCtrl& c, RecordingSurface&) { c.dalSetSeq(3, 0); }, 0, false},
        {"empty buffer played", [](CtarnelCtrl& c, RecordingSurface&) { c.dalPlay(1, kPlayAll); },
         1, false},
        {"replay the labelled buffer",
         [](CtarnelCtrl& c, RecordingSurface&) { c.dalCommand("buff[0] go test"); }, 0, true},
        {"copy into the other buffer, replay the labelled one",
         [](CtarnelCtrl& c, RecordingSurface& s) {
             c.dalSetSeq(2, 1);
             // Carries out the copy into buffer 1 before dalPlay names buffer 0 as the target. The
             // labels must outlast a paint that showed the other buffer without them.
             c.OnDraw(&s, kBounds);
             s.clear();
             c.dalPlay(0, kPlayAll);
         },
         0, true},
        {"plain mode into the labelled buffer",
         [](CtarnelCtrl& c, RecordingSurface&) {
             c.kovCommand("buffout[0] diff seq[1]");
             c.dalPlay(0, kPlayAll);
         },
         0, false},
    };
    for (const auto& c : cases) {
        // Label state carries over from paint to paint, so each case gets a control of its own,
        // which hides the fixture's.
        auto control = makeControl();
        control->OnDraw(&surface, kBounds);
        control->kovCommand("buffout[0] stream seq[1],8");
        control->dalPlay(0, kPlayFirst);
        control->OnDraw(&surface, kBounds);
        std::vector<std::string> labels(std::begin(control->bank.frameLabels),
                                        std::end(control->bank.frameLabels));
        // Pins one known label, so that the comparison at the end of the case cannot succeed
        // merely because all labels are empty.
        ASSERT_EQ(labels[1], "3624 bits");
        surface.clear();
        c.then(*control, surface);
        control->OnDraw(&surface, kBounds);
        EXPECT_EQ(control->targetBuffer, c.playBuffer) << c.name;
        EXPECT_EQ(surface.images.size(), size_t(kFrameCount)) << c.name;
        EXPECT_EQ(labelsDrawn(), c.labelled ? size_t(kFrameCount) : 0u) << c.name;
        EXPECT_EQ(std::vector<std::string>(std::begin(control->bank.frameLabels),
                                           std::end(control->bank.frameLabels)),
                  labels)
            << c.name;
    }
}

// A stream mode into buffer 1 labels buffer 1; one into a buffer that does not exist labels
// no buffer, so neither shows labels.
TEST_F(DrawCycle, StreamModeTargetDecidesWhichBufferIsLabelled) {
    paintTitle();
    control->kovCommand("buffout[1] mvstream seq[1]");
    control->dalPlay(1, kPlayAll);
    paint();
    EXPECT_EQ(labelsDrawn(), size_t(kFrameCount));
    surface.clear();
    control->dalPlay(0, kPlayAll);
    paint();
    EXPECT_EQ(labelsDrawn(), 0u);

    // Buffer 5 does not exist, yet the mode still runs and turns labels on. Buffer 1, labelled
    // until now, must lose its labels too.
    control->kovCommand("buffout[5] mvstream seq[1]");
    paint();
    // Labels are on and have text, so their absence in the loop below can only come from no buffer
    // being the labelled one.
    EXPECT_EQ(control->labelDisplay, 1);
    EXPECT_STRNE(control->bank.frameLabels[1], "");
    for (int16_t buffer : {0, 1}) {
        surface.clear();
        control->dalPlay(buffer, kPlayAll);
        paint();
        EXPECT_EQ(surface.images.size(), size_t(kFrameCount)) << buffer;
        EXPECT_EQ(labelsDrawn(), 0u) << buffer;
    }
}

// The window conversion applies when either the mode's or the set-sequence's sequence is 3.
TEST_F(DrawCycle, QcifSequenceShowsTheWindow) {
    const struct {
        int16_t sequence, setSequenceNumber;
        bool window;
    } cases[] = {{3, 0, true}, {0, 3, true}, {3, 3, true}, {2, 1, false}, {0, 0, false}};
    for (const auto& c : cases) {
        // The fields are set directly and nothing is painted, since showsWindow() is checked on
        // its own here.
        control->sequence = c.sequence;
        control->setSequenceNumber = c.setSequenceNumber;
        EXPECT_EQ(control->showsWindow(), c.window) << c.sequence << " " << c.setSequenceNumber;
    }
}

// The paint report says what the paint did: copy, mode, frames presented, title.
TEST_F(DrawCycle, ReportSaysWhatThePaintDid) {
    paint();
    EXPECT_TRUE(control->lastPaint().painted);
    EXPECT_TRUE(control->lastPaint().titleDrawn);
    EXPECT_EQ(control->lastPaint().frames.count, 0);

    control->dalSetSeq(2, 1);
    paint();
    // A copy of the report, which has to be fetched again after each later paint.
    PaintReport r = control->lastPaint();
    EXPECT_FALSE(r.titleDrawn);
    EXPECT_EQ(r.copiedSequence, 2);
    EXPECT_EQ(r.copyBuffer, 1);
    EXPECT_EQ(r.mode, 0);
    EXPECT_EQ(r.presentedBuffer, 1);
    EXPECT_EQ(r.frames.first, 0);
    EXPECT_EQ(r.frames.count, kFrameCount);
    EXPECT_FALSE(r.labelsDrawn);

    control->kovCommand("buffout[0] predstream seq[1],8");
    control->dalPlay(0, kPlayLast);
    paint();
    r = control->lastPaint();
    // Each paint reports only its own work: the sequence copied by the paint before does not
    // linger.
    EXPECT_EQ(r.copiedSequence, 0);
    EXPECT_EQ(r.mode, kModePredStream);
    // The numbers in the command arrive in the job: seq[1] as the sequence, the 8 after the comma
    // as the step and buffout[0] as the target.
    EXPECT_EQ(r.job.sequence, 1);
    EXPECT_EQ(r.job.step, 8);
    EXPECT_EQ(r.job.targetBuffer, 0);
    EXPECT_EQ(r.presentedBuffer, 0);
    // kPlayLast presents one frame, the last of 25, so the range starts at 24 and has length 1.
    EXPECT_EQ(r.frames.first, 24);
    EXPECT_EQ(r.frames.count, 1);
    EXPECT_TRUE(r.labelsDrawn);

    // Nothing selected: no copy, no frames; no surface: nothing at all.
    control->dalSetSeq(7, 2);
    paint();
    r = control->lastPaint();
    EXPECT_EQ(r.copiedSequence, 0);
    EXPECT_EQ(r.presentedBuffer, kNoBuffer);
    EXPECT_EQ(r.frames.count, 0);
    // The buffer exists this time, but 5 is not a way of playing that presents anything, so the
    // frame count is 0 again.
    control->dalPlay(0, 5);
    paint();
    EXPECT_EQ(control->lastPaint().frames.count, 0);
    // A valid step is pending, yet without a surface the report must say that nothing was painted
    // instead of repeating an earlier result.
    control->dalPlay(0, kPlayNext);
    control->OnDraw(nullptr, kBounds);
    EXPECT_FALSE(control->lastPaint().painted);
    EXPECT_EQ(control->lastPaint().frames.count, 0);
}

}  // namespace
}  // namespace tarnel
