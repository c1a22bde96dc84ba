// A control whose carried data is missing or short still works: the tone sounds, the
// sequence's frames stay 0, and every mode and every kind of playback runs on all sequences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/control.h"
#include "modes/modes.h"
#include "platform/recording.h"

namespace tarnel {
namespace {

struct NullHost final : Host {
    void requestRepaint() override {}
    void showAboutBox() override {}
};

struct CountingTone final : Tone {
    void sound(int32_t frequencyHz, int32_t durationMs) override {
        EXPECT_EQ(frequencyHz, 1000);
        EXPECT_EQ(durationMs, 500);
        ++count;
    }
    int count = 0;
};

// The carried blocks, with the CIF block missing or cut short as the fault asks.
class FaultyData final : public ModuleData {
public:
    enum class Fault { missing, shortBlock };
    explicit FaultyData(Fault fault) : fault_(fault) {}

    bool lookup(std::string_view type, std::string_view name, DataBlock* block) const override {
        if (!carriedData().lookup(type, name, block)) return false;
        if (type != "CIF") return true;
        if (fault_ == Fault::missing) return false;
        block->size -= 1;  // one byte short of the 25 frames
        return true;
    }

private:
    Fault fault_;
};

bool allZero(const Picture& p) {
    for (int32_t i = 0; i < p.samples(); ++i)
        if (p.data()[i] != 0) return false;
    return true;
}

class MaterialFault : public testing::TestWithParam<FaultyData::Fault> {};

TEST_P(MaterialFault, ToneSoundsFramesStayZeroAndEverythingRuns) {
    NullHost host;
    VirtualClock clock;
    CountingTone tone;
    FaultyData data(GetParam());
    CtarnelCtrl control(host, clock, tone, data);

    // The material is converted on first use: that is when the tone sounds, once.
    EXPECT_EQ(tone.count, 0);
    const Picture* cif = control.bank.sourceFrames(kCifSequence);
    EXPECT_EQ(tone.count, 1);
    for (int i = 0; i < kFrameCount; ++i) EXPECT_TRUE(allZero(cif[i]));
    EXPECT_FALSE(allZero(control.bank.sourceFrames(kQcifSequence)[0]));  // the other is intact

    RecordingSurface surface(clock);
    const Rect bounds{0, 0, kCanvasWidth, kCanvasHeight};
    for (int16_t seq = 1; seq <= 3; ++seq) {
        for (int16_t mode = 1; mode <= 9; ++mode) {
            control.kovin(seq, mode);
            control.dalPlay(int16_t(mode % 2), 0);
            surface.clear();
            control.OnDraw(&surface, bounds);
            EXPECT_EQ(control.requestedMode, 0) << "mode " << mode << " sequence " << seq;
        }
        for (int16_t how : {1, -1, 100, -100, 0}) {
            control.dalSetSeq(seq, 0);
            control.dalPlay(0, how);
            surface.clear();
            control.OnDraw(&surface, bounds);
            EXPECT_FALSE(surface.images.empty());
        }
    }
    // Zero frames give a flat first frame and zero errors, which cost no level bits: the full
    // stream of the CIF sequence counts only its vectors.
    control.kovin(2, 9);
    surface.clear();
    control.OnDraw(&surface, bounds);
    for (int i = 0; i < kFrameCount; ++i)
        EXPECT_EQ(std::string(control.bank.frameLabels[i]),
                  std::to_string(motionVectorBits(cifField().frame(i))) + " bits");
    for (int i = 0; i < kFrameCount; ++i) EXPECT_TRUE(allZero(cif[i]));
    EXPECT_EQ(tone.count, 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, MaterialFault,
                         testing::Values(FaultyData::Fault::missing,
                                         FaultyData::Fault::shortBlock));

}  // namespace
}  // namespace tarnel
