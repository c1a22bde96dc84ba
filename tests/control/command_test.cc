/*
 * Checks how the control turns command texts and numbers into request fields, up to the point
 * where a paint would carry them out; nothing is painted here. The fixture builds a control on
 * recording doubles, and the tests call its methods and then read its public fields and the
 * repaints counted by the host. Two tables drive kovCommand and dalCommand from starting values
 * that the texts do not produce by accident, so a field left alone can be told from one that was
 * written. The last test calls readKovCommand directly, with no control, to see what was read and
 * where reading stopped.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "control/control.h"
#include "platform/recording.h"
#include "tests/support/doubles.h"

namespace tarnel {
namespace {

using namespace std::string_literals;

class ControlTest : public ::testing::Test {
protected:
    testing::RecordingHost host;
    VirtualClock clock;
    testing::RecordingTone tone;
    testing::SyntheticData data;
    // Comes last because its constructor takes the four members above; they are initialised before
    // it and destroyed after it.
    std::unique_ptr<CtarnelCtrl> control = std::make_unique<CtarnelCtrl>(host, clock, tone, data);
};

TEST_F(ControlTest, ConstructionSetsTheRequestStateAndBuildsTheBankFromTheGivenData) {
    EXPECT_FALSE(control->setSequenceRequest);
    EXPECT_TRUE(control->splashRequest);
    EXPECT_FALSE(control->playRequest);
    EXPECT_STREQ(control->versionText, "ver 6.36");
    EXPECT_EQ(control->requestedMode, 0);
    EXPECT_EQ(control->sequence, 0);
    EXPECT_EQ(control->parameter, 0);
    EXPECT_EQ(control->targetBuffer, 0);
    EXPECT_EQ(control->playHow, 0);
    EXPECT_EQ(control->setSequenceNumber, 0);
    EXPECT_EQ(control->labelDisplay, 0);
    // The index skips three whole frames, then ten rows of 352 samples, then twenty samples.
    EXPECT_EQ(control->bank.sourceFrames(kCifSequence)[3].rows[10][20],
              data.cif[3 * kCanvasSamples + 10 * 352 + 20]);
    // A small frame sits in the middle of the canvas: 176 by 144 starts at row (288 - 144) / 2 =
    // 72 and column (352 - 176) / 2 = 88, so this is the first sample of frame 4.
    EXPECT_EQ(control->bank.sourceFrames(kQcifSequence)[4].rows[72][88],
              data.qcif[4 * kWindowSamples]);
    EXPECT_TRUE(tone.sounds.empty());
    EXPECT_EQ(host.repaints, 0);
    EXPECT_NE(control->presenter.bitmap(), nullptr);
}

TEST(ControlConstruction, MissingDataReachesTheBankWithItsTone) {
    testing::RecordingHost host;
    VirtualClock clock;
    testing::RecordingTone tone;
    testing::NoData none;
    CtarnelCtrl control(host, clock, tone, none);
    EXPECT_TRUE(tone.sounds.empty());  // nothing is converted before a call needs it
    // Reading the frames is what converts them: missing data gives zero samples and a single tone.
    EXPECT_EQ(control.bank.sourceFrames(kCifSequence)[0].rows[0][0], 0);
    ASSERT_EQ(tone.sounds.size(), 1u);
    EXPECT_EQ(tone.sounds[0], (std::pair<int32_t, int32_t>{1000, 500}));
}

// kovCommand, starting from target 9, sequence 9, parameter 9, mode 99 each time.
struct KovCase {
    const char* name;
    // A std::string and not a C string, so that rows with a NUL inside keep the text behind it.
    std::string text;
    // The expected fields; 9 and 99 mean left alone. Fields are written as far as the text can be
    // read: `buffout[0] quant seq[3]` sets buffer 0 and sequence 3, but without the step parameter
    // and mode stay. After an unknown word the sequence is not taken either.
    int16_t targetBuffer, sequence, parameter, requestedMode;
    friend void PrintTo(const KovCase& c, std::ostream* os) { *os << c.name; }
};

class KovCommand : public ControlTest, public ::testing::WithParamInterface<KovCase> {};

TEST_P(KovCommand, RecordsTheFieldsItReads) {
    const KovCase& c = GetParam();
    control->targetBuffer = 9;
    control->sequence = 9;
    control->parameter = 9;
    control->requestedMode = 99;
    control->kovCommand(c.text);
    EXPECT_EQ(control->targetBuffer, c.targetBuffer);
    EXPECT_EQ(control->sequence, c.sequence);
    EXPECT_EQ(control->parameter, c.parameter);
    EXPECT_EQ(control->requestedMode, c.requestedMode);
    EXPECT_EQ(host.repaints, 0);
    EXPECT_FALSE(control->playRequest);
    EXPECT_FALSE(control->setSequenceRequest);
}

// Long enough for the overlong rows below. A word is cut, not refused: `seq[2]` with this tail
// still gives 2, while 600 zeros before the 2 push it off the end and give 0.
const std::string kLongWord(600, 'x');

// Numbers saturate to 32 bits and then keep their low 16. 70000 becomes 70000 - 65536 = 4464 and
// 65537 becomes 1. 99999999999 stops at 2147483647, whose low half is -1; -99999999999 stops at
// -2147483648, whose low half is 0. Prefix and `seq` must match in case, the mode word need not. A
// blank inside the argument ends it, so `seq[2], 7` has no step.
INSTANTIATE_TEST_SUITE_P(
    Table, KovCommand,
    ::testing::Values(
        KovCase{"DiffMv", "buffout[1] diffmv seq[2]", 1, 2, 9, 3},
        KovCase{"QuantUpperCase", "buffout[0] QUANT seq[3],8", 0, 3, 8, 6},
        KovCase{"QuantWithoutStep", "buffout[0] quant seq[3]", 0, 3, 9, 99},
        KovCase{"DiffMixedCase", "buffout[0] Diff seq[2]", 0, 2, 9, 1},
        KovCase{"StreamWithoutStep", "buffout[0] stream seq[2]", 0, 2, 9, 99},
        KovCase{"UnknownWord", "buffout[0] zoom seq[2]", 0, 9, 9, 99},
        KovCase{"Mv", "buffout[1] mv seq[1]", 1, 1, 9, 2},
        KovCase{"CopyMv", "buffout[0] copymv seq[3]", 0, 3, 9, 4},
        KovCase{"QuantDiff", "buffout[1] quantdiff seq[2],16", 1, 2, 16, 5},
        KovCase{"MvStream", "buffout[1] mvstream seq[3]", 1, 3, 9, 7},
        KovCase{"PredStream", "buffout[0] predstream seq[2],12", 0, 2, 12, 8},
        KovCase{"Stream", "buffout[0] stream seq[2],8", 0, 2, 8, 9},
        KovCase{"StepIgnoredForSingleNumberForm", "buffout[0] mv seq[2],8", 0, 2, 9, 2},
        KovCase{"StepNotANumber", "buffout[1] quant seq[2],x", 1, 2, 9, 99},
        KovCase{"StepAfterBlankIsAnotherWord", "buffout[1] quant seq[2], 7", 1, 2, 9, 99},
        KovCase{"NegativeStep", "buffout[1] quant seq[2],-7", 1, 2, -7, 6},
        KovCase{"ArgumentWithoutNumber", "buffout[1] diff seq[]", 1, 9, 9, 99},
        KovCase{"ArgumentCaseMatters", "buffout[1] diff SEQ[2]", 1, 9, 9, 99},
        KovCase{"NoArgument", "buffout[1] diff", 1, 9, 9, 99},
        KovCase{"NoWord", "buffout[-3]", -3, 9, 9, 99},
        KovCase{"NoSeparatingBlanks", "buffout[+2]diff\n\r\v\fseq[-1]", 2, -1, 9, 1},
        KovCase{"BlankInsideArgumentSplitsIt", "buffout[ 2] diff seq[ 5 ]", 2, 9, 9, 99},
        KovCase{"BlankBeforeBracketInArgument", "buffout[2] diff seq [5]", 2, 9, 9, 99},
        KovCase{"BlankBeforeBracket", "buffout [1] diff seq[2]", 9, 9, 9, 99},
        KovCase{"LeadingBlank", " buffout[1] diff seq[2]", 9, 9, 9, 99},
        KovCase{"PrefixCaseMatters", "BUFFOUT[1] diff seq[2]", 9, 9, 9, 99},
        KovCase{"SignWithoutDigits", "buffout[+] diff seq[2]", 9, 9, 9, 99},
        KovCase{"Empty", "", 9, 9, 9, 99},
        KovCase{"LowSixteenBits", "buffout[70000] mv seq[65537]", 4464, 1, 9, 2},
        KovCase{"SaturatedHigh", "buffout[99999999999] quant seq[-99999999999],2147483648", -1, 0,
                -1, 6},
        KovCase{"TextEndsAtNul", "buffout[1] diff\0 seq[2]"s, 1, 9, 9, 99},
        KovCase{"NulInsideArgument", "buffout[1] quant seq[2]\0,8"s, 1, 2, 9, 99},
        KovCase{"ControlCharacterInWord", "buffout[1] d\x01iff seq[2]", 1, 9, 9, 99},
        KovCase{"HighByteIsNotWhiteSpace", "buffout[1] diff\xa0seq[2]", 1, 9, 9, 99},
        KovCase{"WordPrefixIsNoMatch", "buffout[1] quan seq[2],8", 1, 9, 9, 99},
        KovCase{"OverlongArgumentIsTruncated", "buffout[1] diff seq[2]" + kLongWord, 1, 2, 9, 1},
        KovCase{"OverlongModeWord", "buffout[1] " + kLongWord + " diff seq[2]", 1, 9, 9, 99},
        KovCase{"OverlongArgumentLosesItsTail",
                "buffout[1] diff seq[" + std::string(600, '0') + "2]", 1, 0, 9, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// dalCommand, starting from target 5, set-sequence 3, no request.
struct DalCase {
    const char* name;
    std::string text;
    bool setSequence;
    friend void PrintTo(const DalCase& c, std::ostream* os) { *os << c.name; }
};

class DalCommand : public ControlTest, public ::testing::WithParamInterface<DalCase> {};

TEST_P(DalCommand, TestWordRequestsSequenceZeroIntoBufferZero) {
    const DalCase& c = GetParam();
    // Not zero, so that the reset to buffer 0 and sequence 0 can be seen.
    control->targetBuffer = 5;
    control->setSequenceNumber = 3;
    control->dalCommand(c.text);
    EXPECT_EQ(control->setSequenceRequest, c.setSequence);
    EXPECT_EQ(control->targetBuffer, c.setSequence ? 0 : 5);
    EXPECT_EQ(control->setSequenceNumber, c.setSequence ? 0 : 3);
    EXPECT_EQ(host.repaints, 1) << "every dalCommand asks for a repaint";
}

// The second word after the bracket must be `test`, whole and in any case. The number must be
// readable but its value is not used: `buff[7]` still targets buffer 0. The tail of an overlong
// first word does not count as a second word.
INSTANTIATE_TEST_SUITE_P(
    Table, DalCommand,
    ::testing::Values(DalCase{"Test", "buff[7] go test now", true},
                      DalCase{"NotTest", "buff[0] go nottest", false},
                      DalCase{"UpperCase", "buff[0] go TEST", true},
                      DalCase{"NoThirdWord", "buff[-2] x test", true},
                      DalCase{"NoBlankAfterBracket", "buff[1]go test", true},
                      DalCase{"FirstWordIsTest", "buff[1] test go", false},
                      DalCase{"NumberMissing", "buff[x] go test now", false},
                      DalCase{"OtherPrefix", "buffout[0] go test", false},
                      DalCase{"Empty", "", false},
                      DalCase{"TestAfterNul", "buff[0] go\0 test"s, false},
                      DalCase{"TestPrefix", "buff[0] go testing", false},
                      DalCase{"RestOfOverlongWordIsNotTest",
                              "buff[0] " + std::string(511, 'g') + "test now", false},
                      DalCase{"Noise", std::string(100 * 1024, '\x9c'), false}),
    [](const auto& info) { return std::string(info.param.name); });

// A request made by kovCommand or kovin therefore waits until something else causes a paint, while
// dalCommand asks for one even when it ignores its text.
TEST_F(ControlTest, OnlyPlaySetSequenceAndDalCommandAskForARepaint) {
    const struct {
        const char* name;
        std::function<void(CtarnelCtrl&)> call;
        int repaints;
        int aboutBoxes;
    } cases[] = {
        {"dalPlay", [](CtarnelCtrl& c) { c.dalPlay(0, 0); }, 1, 0},
        {"dalSetSeq", [](CtarnelCtrl& c) { c.dalSetSeq(2, 0); }, 1, 0},
        {"dalCommand", [](CtarnelCtrl& c) { c.dalCommand("buff[0] go test"); }, 1, 0},
        {"dalCommand ignored", [](CtarnelCtrl& c) { c.dalCommand("zoom"); }, 1, 0},
        {"kovCommand", [](CtarnelCtrl& c) { c.kovCommand("buffout[1] diff seq[2]"); }, 0, 0},
        {"kovin", [](CtarnelCtrl& c) { c.kovin(2, 5); }, 0, 0},
        {"AboutBox", [](CtarnelCtrl& c) { c.AboutBox(); }, 0, 1},
    };
    for (const auto& c : cases) {
        // The rows share one host, so the counts start again for each.
        host.repaints = 0;
        host.aboutBoxes = 0;
        c.call(*control);
        EXPECT_EQ(host.repaints, c.repaints) << c.name;
        EXPECT_EQ(host.aboutBoxes, c.aboutBoxes) << c.name;
    }
}

TEST_F(ControlTest, NumericMethodsRecordTheirRequest) {
    control->dalPlay(1, -1);
    EXPECT_EQ(control->targetBuffer, 1);
    EXPECT_EQ(control->playHow, -1);
    EXPECT_TRUE(control->playRequest);

    control->dalSetSeq(3, 0);
    EXPECT_EQ(control->setSequenceNumber, 3);
    EXPECT_EQ(control->targetBuffer, 0);
    EXPECT_TRUE(control->setSequenceRequest);

    // kovin takes no step of its own and sets the parameter to 10, whatever was there before.
    control->parameter = 4;
    control->kovin(2, 5);
    EXPECT_EQ(control->sequence, 2);
    EXPECT_EQ(control->requestedMode, 5);
    EXPECT_EQ(control->parameter, 10);

    control->kovin(-7, 12);  // recorded as given; only 1 ... 9 will run
    EXPECT_EQ(control->sequence, -7);
    EXPECT_EQ(control->requestedMode, 12);
    EXPECT_EQ(control->parameter, 10);
}

// Requests are not queued: a second command before the next paint overwrites the first.
TEST_F(ControlTest, LaterCommandOverwritesAnEarlierOne) {
    control->kovCommand("buffout[1] quant seq[2],8");
    control->kovCommand("buffout[0] diff seq[3]");
    EXPECT_EQ(control->targetBuffer, 0);
    EXPECT_EQ(control->sequence, 3);
    // Still the step of the first command: diff reads none, so it leaves the parameter alone.
    EXPECT_EQ(control->parameter, 8);
    EXPECT_EQ(control->requestedMode, 1);
}

// What the reading reports beyond the request fields: the words as read, the mode they name
// and the first word after the argument, which tell a host why a text requests no mode.
TEST(ReadKovCommand, ReportsWhatTheTextSelectsAndWhatStoppedIt) {
    struct Case {
        const char* text;
        std::optional<int16_t> buffer;
        const char* word;
        // The mode the word names, filled in even when a missing step keeps requestsMode false.
        int16_t mode;
        std::optional<int16_t> sequence, step;
        bool requestsMode;
        const char* ignored;
    };
    // Numbers are reported without a range check, so buffer 7 and sequence 99 still request a
    // mode. 99999 comes out as 99999 - 2 * 65536 = -31073. Without the prefix nothing is read, not
    // even the word.
    const Case cases[] = {
        {"buffout[1] stream seq[2],8", 1, "stream", 9, 2, 8, true, ""},
        {"buffout[0] strem seq[2],8", 0, "strem", 0, {}, {}, false, ""},
        {"buffout[1] quant seq[2], 8", 1, "quant", 6, 2, {}, false, "8"},
        {"buffout[0] stream seq[2]", 0, "stream", 9, 2, {}, false, ""},
        {"buffout[1] mv seq[3],8 extra", 1, "mv", 2, 3, {}, true, "extra"},
        {"stream seq[2],8", {}, "", 0, {}, {}, false, ""},
        {"buffout[7] diff seq[99]", 7, "diff", 1, 99, {}, true, ""},
        {"buffout[0] quant seq[2],99999", 0, "quant", 6, 2, -31073, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const KovCommandReading r = readKovCommand(c.text);
        EXPECT_EQ(r.buffer, c.buffer);
        EXPECT_EQ(r.word, c.word);
        EXPECT_EQ(r.mode, c.mode);
        EXPECT_EQ(r.sequence, c.sequence);
        EXPECT_EQ(r.step, c.step);
        EXPECT_EQ(r.requestsMode, c.requestsMode);
        EXPECT_EQ(r.ignored, c.ignored);
    }
    // takesStep depends on the mode word, whatever its case, and lets a caller tell a missing step
    // from one that is not wanted.
    EXPECT_TRUE(readKovCommand("buffout[0] QUANT seq[2],4").takesStep);
    EXPECT_FALSE(readKovCommand("buffout[0] copymv seq[2]").takesStep);
}

}  // namespace
}  // namespace tarnel
