#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "material/material.h"

namespace tarnel {
namespace {

class SilentTone final : public Tone {
public:
    void sound(int32_t, int32_t) override { ++calls; }
    int calls = 0;
};

class CarriedBank : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tone = new SilentTone;
        bank = new FrameBank(carriedData(), *tone);
    }
    static void TearDownTestSuite() {
        delete bank;
        delete tone;
    }
    static DataBlock block(const char* type, const char* name) {
        DataBlock b{};
        EXPECT_TRUE(carriedData().lookup(type, name, &b));
        return b;
    }
    static SilentTone* tone;
    static FrameBank* bank;
};
SilentTone* CarriedBank::tone = nullptr;
FrameBank* CarriedBank::bank = nullptr;

TEST_F(CarriedBank, CarriedBlocksHaveTheirSizesAndNoToneSounds) {
    EXPECT_EQ(block("CIF", "claire").size, 2534400u);
    EXPECT_EQ(block("QCIF", "basket").size, 633600u);
    DataBlock b{};
    EXPECT_FALSE(carriedData().lookup("CIF", "basket", &b));
    EXPECT_FALSE(carriedData().lookup("QCIF", "claire", &b));
    EXPECT_FALSE(carriedData().lookup("cif", "claire", &b));
    EXPECT_EQ(tone->calls, 0);
}

TEST_F(CarriedBank, CifFramesAreTheBlockBytes) {
    const DataBlock cif = block("CIF", "claire");
    for (int i = 0; i < kFrameCount; ++i) {
        const Picture& frame = bank->cifFrames[i];
        ASSERT_EQ(frame.width, kCanvasWidth);
        ASSERT_EQ(frame.height, kCanvasHeight);
        for (int y = 0; y < kCanvasHeight; ++y)
            for (int x = 0; x < kCanvasWidth; ++x)
                ASSERT_EQ(frame.rows[y][x], cif.bytes[i * 101376 + y * 352 + x])
                    << "frame " << i << " at (" << x << ", " << y << ")";
    }
}

TEST_F(CarriedBank, QcifFramesSitInTheWindowWithZerosAround) {
    const DataBlock qcif = block("QCIF", "basket");
    for (int i = 0; i < kFrameCount; ++i) {
        const Picture& frame = bank->qcifFrames[i];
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

TEST_F(CarriedBank, StartsBlankWithEmptyLabelsAndOwnTiming) {
    for (const Picture* group :
         {bank->workPictures, bank->displayBuffers[0].frames, bank->displayBuffers[1].frames}) {
        for (int i = 0; i < kFrameCount; ++i) {
            const Picture& p = group[i];
            ASSERT_EQ(p.samples(), kCanvasSamples);
            for (int k = 0; k < kCanvasSamples; ++k) ASSERT_EQ(p.rows[0][k], 0);
        }
    }
    EXPECT_EQ(bank->displayBuffers[0].position, 0);
    EXPECT_EQ(bank->displayBuffers[1].position, 0);
    for (const char* label : bank->frameLabels) EXPECT_STREQ(label, "");
    for (const DisplayBuffer& d : bank->displayBuffers) {
        EXPECT_EQ(d.timing.frameCount, 25);
        EXPECT_EQ(d.timing.frameRate, 25);
    }
}

TEST_F(CarriedBank, TimingBelongsToOneBank) {
    SilentTone tone2;
    auto other = std::make_unique<FrameBank>(carriedData(), tone2);
    other->displayBuffers[0].timing.frameRate = sequenceFrameRate(kCifSequence);
    EXPECT_EQ(other->displayBuffers[0].timing.frameRate, 15);
    EXPECT_EQ(bank->displayBuffers[0].timing.frameRate, 25);
}

TEST_F(CarriedBank, SelectsGroupsFieldsAndBuffersByNumber) {
    struct Case {
        int sequence;
        Picture* frames;
        const MotionField* field;
        int32_t rate;
    };
    const Case cases[] = {
        {0, nullptr, nullptr, 0},
        {kSyntheticSequence, bank->syntheticFrames, &bank->syntheticField, 25},
        {kCifSequence, bank->cifFrames, &cifField(), 15},
        {kQcifSequence, bank->qcifFrames, &qcifField(), 30},
        {4, nullptr, nullptr, 0},
        {-1, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bank->sourceFrames(c.sequence), c.frames) << c.sequence;
        EXPECT_EQ(bank->motionField(c.sequence), c.field) << c.sequence;
        EXPECT_EQ(sequenceFrameRate(c.sequence), c.rate) << c.sequence;
    }
    EXPECT_EQ(bank->displayBuffer(0), &bank->displayBuffers[0]);
    EXPECT_EQ(bank->displayBuffer(1), &bank->displayBuffers[1]);
    EXPECT_EQ(bank->displayBuffer(2), nullptr);
    EXPECT_EQ(bank->displayBuffer(-1), nullptr);
}

}  // namespace
}  // namespace tarnel
