/*
 * Checks a FrameBank on the carried data: its source frames against the raw blocks, its blank
 * starting state, what banks share, and selection by number. Tests on the fixture read one bank
 * and one tone made once for the suite, so they leave that bank's frames, labels and timing as
 * they found them. A test that needs other timing or untouched display buffers builds its own
 * bank.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "material/material.h"
#include "tests/support/doubles.h"

namespace tarnel {
namespace {

class CarriedBank : public ::testing::Test {
protected:
    // The tone comes first because the bank's constructor takes a reference to it.
    static void SetUpTestSuite() {
        tone = std::make_unique<testing::RecordingTone>();
        bank = std::make_unique<FrameBank>(carriedData(), *tone);
    }
    // Reverse order of creation, so the bank never outlives the tone it was given.
    static void TearDownTestSuite() {
        bank.reset();
        tone.reset();
    }
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void. A
    // failed lookup is therefore recorded and the caller carries on with whatever b holds.
    static DataBlock block(const char* type, const char* name) {
        DataBlock b{};
        EXPECT_TRUE(carriedData().lookup(type, name, &b));
        return b;
    }
    static std::unique_ptr<testing::RecordingTone> tone;
    static std::unique_ptr<FrameBank> bank;
};
std::unique_ptr<testing::RecordingTone> CarriedBank::tone;
std::unique_ptr<FrameBank> CarriedBank::bank;

// Each size is 25 whole frames of one byte per sample: 25 * 352 * 288 = 2534400 and 25 * 176 * 144
// = 633600. A block is found only under its own pairing of type and name, and the type is
// case-sensitive.
TEST_F(CarriedBank, CarriedBlocksHaveTheirSizesAndNoToneSounds) {
    EXPECT_EQ(block("CIF", "claire").size, 2534400u);
    EXPECT_EQ(block("QCIF", "basket").size, 633600u);
    DataBlock b{};
    EXPECT_FALSE(carriedData().lookup("CIF", "basket", &b));
    EXPECT_FALSE(carriedData().lookup("QCIF", "claire", &b));
    EXPECT_FALSE(carriedData().lookup("cif", "claire", &b));
    EXPECT_TRUE(tone->sounds.empty());
}

// Frames lie back to back in the block, row after row without padding. Frame 1, row 2, column 3 is
// byte 101376 + 704 + 3 = 102083.
TEST_F(CarriedBank, CifFramesAreTheBlockBytes) {
    const DataBlock cif = block("CIF", "claire");
    for (int i = 0; i < kFrameCount; ++i) {
        const Picture& frame = bank->sourceFrames(kCifSequence)[i];
        ASSERT_EQ(frame.width, kCanvasWidth);
        ASSERT_EQ(frame.height, kCanvasHeight);
        for (int y = 0; y < kCanvasHeight; ++y)
            for (int x = 0; x < kCanvasWidth; ++x)
                ASSERT_EQ(frame.rows[y][x], cif.bytes[i * 101376 + y * 352 + x])
                    << "frame " << i << " at (" << x << ", " << y << ")";
    }
}

// The 176x144 frame is centred on the 352x288 canvas: (352 - 176) / 2 = 88 columns on the left and
// (288 - 144) / 2 = 72 rows above. The last sample is at row 72 + 143 = 215, column 88 + 175 =
// 263, and comes from byte 143 * 176 + 175 = 25343.
TEST_F(CarriedBank, QcifFramesSitInTheWindowWithZerosAround) {
    const DataBlock qcif = block("QCIF", "basket");
    for (int i = 0; i < kFrameCount; ++i) {
        const Picture& frame = bank->sourceFrames(kQcifSequence)[i];
        const uint8_t* bytes = qcif.bytes + i * 25344;
        EXPECT_EQ(frame.rows[72][88], bytes[0]);
        EXPECT_EQ(frame.rows[215][263], bytes[25343]);
        for (int y = 0; y < kCanvasHeight; ++y) {
            for (int x = 0; x < kCanvasWidth; ++x) {
                const bool inside = y >= 72 && y <= 215 && x >= 88 && x <= 263;
                const int expected = inside ? bytes[(y - 72) * 176 + (x - 88)] : 0;
                ASSERT_EQ(frame.rows[y][x], expected)
                    << "frame " << i << " at (" << x << ", " << y << ")";
            }
        }
    }
}

// Work pictures are shared between banks on the carried data, so this holds only while nothing in
// the process has written to them through another bank.
TEST_F(CarriedBank, StartsBlankWithEmptyLabelsAndOwnTiming) {
    // displayBuffer() is used here because it creates the frames; displayState() alone would give
    // empty pictures.
    for (const Picture* group :
         {bank->workPictures(), bank->displayBuffer(0)->frames, bank->displayBuffer(1)->frames}) {
        for (int i = 0; i < kFrameCount; ++i) {
            const Picture& p = group[i];
            ASSERT_EQ(p.samples(), kCanvasSamples);
            // Row 0 is indexed past its width to reach the whole picture, which relies on the rows
            // being contiguous.
            for (int k = 0; k < kCanvasSamples; ++k) ASSERT_EQ(p.rows[0][k], 0);
        }
    }
    EXPECT_EQ(bank->displayState(0).position, 0);
    EXPECT_EQ(bank->displayState(1).position, 0);
    for (const char* label : bank->frameLabels) EXPECT_STREQ(label, "");
    for (int b = 0; b < kDisplayBufferCount; ++b) {
        EXPECT_EQ(bank->displayState(b).timing.frameCount, 25);
        EXPECT_EQ(bank->displayState(b).timing.frameRate, 25);
    }
}

// These are pointer comparisons: equal content in separate copies would not pass.
TEST_F(CarriedBank, OneCopyOfTheCarriedFramesServesEveryBank) {
    testing::RecordingTone tone2;
    FrameBank other(carriedData(), tone2);
    for (int sequence : {kSyntheticSequence, kCifSequence, kQcifSequence})
        EXPECT_EQ(other.sourceFrames(sequence), bank->sourceFrames(sequence)) << sequence;
    EXPECT_EQ(other.workPictures(), bank->workPictures());
    // Display buffers and labels stay each bank's own.
    EXPECT_NE(other.displayBuffer(0)->frames[0].data(), bank->displayBuffer(0)->frames[0].data());
    EXPECT_NE(&other.frameLabels, &bank->frameLabels);

    // Other data gets frames of its own, equal to the carried ones when the blocks are.
    struct SameBlocks final : ModuleData {
        bool lookup(std::string_view type, std::string_view name, DataBlock* b) const override {
            return carriedData().lookup(type, name, b);
        }
    } same;
    // Sharing depends on the data object, not on the bytes it returns: `same` forwards to the
    // carried blocks, yet its bank converts frames of its own.
    FrameBank own(same, tone2);
    const Picture* mine = own.sourceFrames(kCifSequence);
    const Picture* shared = bank->sourceFrames(kCifSequence);
    EXPECT_NE(mine, shared);
    // memcmp counts bytes, hence two for each 16-bit sample.
    for (int i = 0; i < kFrameCount; ++i)
        EXPECT_EQ(std::memcmp(mine[i].data(), shared[i].data(), kCanvasSamples * 2), 0) << i;
    EXPECT_TRUE(tone2.sounds.empty());
}

// Uses no fixture, because the suite's bank may already have been asked for its buffers by another
// test.
TEST(FrameBank, DisplayFramesExistOnlyOnceAsked) {
    testing::RecordingTone tone;
    FrameBank fresh(carriedData(), tone);
    EXPECT_TRUE(fresh.displayState(0).frames[0].empty());
    EXPECT_TRUE(fresh.displayState(1).frames[24].empty());
    const DisplayBuffer* d1 = fresh.displayBuffer(1);
    // Asking fills the existing state in place, so pointers and references to it stay the same.
    EXPECT_EQ(d1, &fresh.displayState(1));
    for (const Picture& p : d1->frames) ASSERT_EQ(p.samples(), kCanvasSamples);
    EXPECT_TRUE(fresh.displayState(0).frames[0].empty());  // only the buffer asked for
}

TEST_F(CarriedBank, TimingBelongsToOneBank) {
    testing::RecordingTone tone2;
    auto other = std::make_unique<FrameBank>(carriedData(), tone2);
    // The write goes to the second bank, so the suite's bank keeps the 25 that other tests expect.
    other->displayState(0).timing.frameRate = sequenceFrameRate(kCifSequence);
    EXPECT_EQ(other->displayState(0).timing.frameRate, 15);
    EXPECT_EQ(bank->displayState(0).timing.frameRate, 25);
}

TEST_F(CarriedBank, SelectsGroupsFieldsAndBuffersByNumber) {
    struct Case {
        int sequence;
        Picture* frames;
        const MotionField* field;
        int32_t rate;
    };
    // Numbers on either side of the valid range select nothing: null frames, a null field and rate
    // 0. The expected frames come from sourceFrames() itself, so that column shows that repeated
    // calls return the same pointer; the pixel content is checked in the tests above.
    const Case cases[] = {
        {0, nullptr, nullptr, 0},
        {kSyntheticSequence, bank->sourceFrames(kSyntheticSequence), &syntheticField(), 25},
        {kCifSequence, bank->sourceFrames(kCifSequence), &cifField(), 15},
        {kQcifSequence, bank->sourceFrames(kQcifSequence), &qcifField(), 30},
        {4, nullptr, nullptr, 0},
        {-1, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bank->sourceFrames(c.sequence), c.frames) << c.sequence;
        EXPECT_EQ(bank->motionField(c.sequence), c.field) << c.sequence;
        EXPECT_EQ(sequenceFrameRate(c.sequence), c.rate) << c.sequence;
    }
    EXPECT_EQ(bank->displayBuffer(0), &bank->displayState(0));
    EXPECT_EQ(bank->displayBuffer(1), &bank->displayState(1));
    // Buffer numbers are 0 and 1; a number outside them gives null, which callers must check
    // before use.
    EXPECT_EQ(bank->displayBuffer(2), nullptr);
    EXPECT_EQ(bank->displayBuffer(-1), nullptr);
}

}  // namespace
}  // namespace tarnel
