// A frame bank on the module's carried data, and helpers to run a mode and keep its results.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "material/material.h"
#include "modes/modes.h"
#include "platform/recording.h"
#include "tests/support/doubles.h"

namespace tarnel::testing {

// The carried blocks under another name: a bank on it converts its own source frames, which a
// test may change without touching the module's shared ones.
class CarriedCopy final : public ModuleData {
public:
    bool lookup(std::string_view type, std::string_view name, DataBlock* block) const override {
        return carriedData().lookup(type, name, block);
    }
};

// A bank with its own source frames, for the tests that change them.
inline std::unique_ptr<FrameBank> makeBank() {
    static testing::QuietTone tone;
    static const CarriedCopy data;
    return std::make_unique<FrameBank>(data, tone);
}

// One bank on the module's shared frames, for the tests that do not change them.
inline FrameBank& sharedBank() {
    static testing::QuietTone tone;
    static FrameBank bank(carriedData(), tone);
    return bank;
}

// 25 pictures as one array of samples.
using Frames = std::vector<int16_t>;

inline Frames snapshot(const Picture* pictures) {
    Frames all;
    all.reserve(size_t{kFrameCount} * kCanvasSamples);
    for (int i = 0; i < kFrameCount; ++i)
        all.insert(all.end(), pictures[i].data(), pictures[i].data() + kCanvasSamples);
    return all;
}

inline const int16_t* frameOf(const Frames& frames, int i) {
    return frames.data() + static_cast<size_t>(i) * kCanvasSamples;
}

struct ModeResult {
    Frames work;
    std::vector<std::string> labels;
};

inline ModeResult runOn(FrameBank& bank, int16_t mode, int16_t sequence, int16_t step,
                        int16_t target = 0) {
    VirtualClock clock;
    RecordingSurface surface(clock);
    runMode(mode, ModeJob{sequence, step, target}, bank, surface);
    ModeResult result{snapshot(bank.workPictures()), {}};
    for (const auto& label : bank.frameLabels) result.labels.emplace_back(label);
    return result;
}

inline std::string bitsLabel(int64_t bits) {
    return std::to_string(bits) + " bits";
}

inline int32_t labelBits(const std::string& label) {
    return std::stoi(label);
}

}  // namespace tarnel::testing
