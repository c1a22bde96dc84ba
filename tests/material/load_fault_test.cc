// Construction with data blocks that are missing or too short: the tone sounds, the frames of
// that sequence stay 0 and nothing is read past the block.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "material/material.h"

namespace tarnel {
namespace {

struct Sound {
    int32_t frequency, duration;
};

class RecordingTone final : public Tone {
public:
    void sound(int32_t frequencyHz, int32_t durationMs) override {
        sounds.push_back({frequencyHz, durationMs});
    }
    std::vector<Sound> sounds;
};

// Bytes placed so that the first byte after them is an inaccessible page: reading past the
// end stops the test instead of passing unnoticed.
class GuardedBytes {
public:
    explicit GuardedBytes(size_t size) : size_(size) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        span_ = (size + page - 1) / page * page + page;
        base_ = static_cast<uint8_t*>(
            mmap(nullptr, span_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        mprotect(base_ + span_ - page, page, PROT_NONE);
        bytes_ = base_ + span_ - page - size;
        for (size_t i = 0; i < size; ++i) bytes_[i] = static_cast<uint8_t>(1 + i % 250);
    }
    ~GuardedBytes() { munmap(base_, span_); }
    DataBlock block() const { return {bytes_, size_}; }

private:
    size_t size_;
    size_t span_;
    uint8_t* base_;
    uint8_t* bytes_;
};

// Answers for the blocks it was given, fails for all others, and counts lookups.
class TestData final : public ModuleData {
public:
    bool lookup(std::string_view type, std::string_view name, DataBlock* block) const override {
        ++lookups;
        const DataBlock* found = type == "CIF" && name == "claire"    ? cif
                                 : type == "QCIF" && name == "basket" ? qcif
                                                                      : nullptr;
        if (found) *block = *found;
        return found != nullptr;
    }
    const DataBlock* cif = nullptr;
    const DataBlock* qcif = nullptr;
    mutable int lookups = 0;
};

bool allZero(const Picture* frames) {
    for (int i = 0; i < kFrameCount; ++i)
        for (int k = 0; k < kCanvasSamples; ++k)
            if (frames[i].rows[0][k] != 0) return false;
    return true;
}

struct FaultCase {
    const char* name;
    size_t cifBytes;   // 0: no block
    size_t qcifBytes;  // 0: no block
    bool cifLoaded, qcifLoaded;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(LoadFault, ToneOncePerFailingSequenceAndItsFramesStayZero) {
    const FaultCase& c = GetParam();
    std::unique_ptr<GuardedBytes> cifBytes, qcifBytes;
    DataBlock cif{}, qcif{};
    TestData data;
    if (c.cifBytes) {
        cifBytes = std::make_unique<GuardedBytes>(c.cifBytes);
        cif = cifBytes->block();
        data.cif = &cif;
    }
    if (c.qcifBytes) {
        qcifBytes = std::make_unique<GuardedBytes>(c.qcifBytes);
        qcif = qcifBytes->block();
        data.qcif = &qcif;
    }
    RecordingTone tone;
    auto bank = std::make_unique<FrameBank>(data, tone);
    EXPECT_EQ(data.lookups, 0) << "nothing is converted at construction";
    EXPECT_TRUE(tone.sounds.empty());

    // First use: one lookup per frame, the tone once for a failing sequence.
    bank->sourceFrames(kCifSequence);
    EXPECT_EQ(data.lookups, kFrameCount);
    EXPECT_EQ(tone.sounds.size(), size_t{!c.cifLoaded});
    bank->sourceFrames(kQcifSequence);
    EXPECT_EQ(data.lookups, 2 * kFrameCount) << "one lookup per frame and sequence";
    const size_t failures = !c.cifLoaded + !c.qcifLoaded;
    ASSERT_EQ(tone.sounds.size(), failures);
    // Later uses neither look up again nor sound again.
    bank->sourceFrames(kCifSequence);
    bank->sourceFrames(kQcifSequence);
    EXPECT_EQ(data.lookups, 2 * kFrameCount);
    ASSERT_EQ(tone.sounds.size(), failures);
    for (const Sound& s : tone.sounds) {
        EXPECT_EQ(s.frequency, 1000);
        EXPECT_EQ(s.duration, 500);
    }
    EXPECT_EQ(allZero(bank->sourceFrames(kCifSequence)), !c.cifLoaded);
    EXPECT_EQ(allZero(bank->sourceFrames(kQcifSequence)), !c.qcifLoaded);
    if (c.cifLoaded) {
        EXPECT_EQ(bank->sourceFrames(kCifSequence)[24].rows[287][351], cif.bytes[2534399]);
    }
    if (c.qcifLoaded) {
        EXPECT_EQ(bank->sourceFrames(kQcifSequence)[24].rows[215][263], qcif.bytes[633599]);
    }
    // The rest of the bank is built regardless.
    EXPECT_EQ(bank->sourceFrames(kSyntheticSequence)[0].rows[8][16], 200);
    EXPECT_EQ(syntheticField().vectors[1][1][2].dx, -8);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, LoadFault,
    ::testing::Values(FaultCase{"exact", 2534400, 633600, true, true},
                      FaultCase{"longer", 2534401, 633700, true, true},
                      FaultCase{"cifMissing", 0, 633600, false, true},
                      FaultCase{"qcifMissing", 2534400, 0, true, false},
                      FaultCase{"bothMissing", 0, 0, false, false},
                      FaultCase{"cifOneByteShort", 2534399, 633600, false, true},
                      FaultCase{"qcifOneByteShort", 2534400, 633599, true, false},
                      FaultCase{"qcifOneFrame", 2534400, 25344, true, false}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarnel
