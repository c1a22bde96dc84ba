// Test doubles shared by the test folders: hosts and tones that record or ignore their calls,
// and module data of small synthetic bytes in the carried layout.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "material/sizes.h"
#include "platform/platform.h"
#include "platform/recording.h"

namespace tarnel::testing {

class RecordingHost final : public Host {
public:
    void requestRepaint() override { ++repaints; }
    void showAboutBox() override { ++aboutBoxes; }
    int repaints = 0;
    int aboutBoxes = 0;
};

// Ignores every call.
class QuietHost final : public Host {
public:
    void requestRepaint() override {}
    void showAboutBox() override {}
};

class QuietTone final : public Tone {
public:
    void sound(int32_t, int32_t) override {}
};

class RecordingTone final : public Tone {
public:
    void sound(int32_t frequencyHz, int32_t durationMs) override {
        sounds.emplace_back(frequencyHz, durationMs);
    }
    std::vector<std::pair<int32_t, int32_t>> sounds;
};

// ("CIF", "claire") and ("QCIF", "basket") of the right sizes; byte n of a block is
// (n * 7 + n / 4099) mod 256, so neighbouring samples and frames differ.
class SyntheticData final : public ModuleData {
public:
    SyntheticData()
        : cif(make(size_t(kFrameCount) * kCanvasSamples)),
          qcif(make(size_t(kFrameCount) * kWindowSamples)) {}

    bool lookup(std::string_view type, std::string_view name, DataBlock* block) const override {
        const std::vector<uint8_t>* bytes = nullptr;
        if (type == "CIF" && name == "claire") bytes = &cif;
        if (type == "QCIF" && name == "basket") bytes = &qcif;
        if (bytes == nullptr) return false;
        *block = DataBlock{bytes->data(), bytes->size()};
        return true;
    }

    std::vector<uint8_t> cif;
    std::vector<uint8_t> qcif;

private:
    static std::vector<uint8_t> make(size_t size) {
        std::vector<uint8_t> bytes(size);
        for (size_t n = 0; n < size; ++n) bytes[n] = uint8_t(n * 7 + n / 4099);
        return bytes;
    }
};

class NoData final : public ModuleData {
public:
    bool lookup(std::string_view, std::string_view, DataBlock*) const override { return false; }
};

// The recorded operations of one kind, in order.
inline std::vector<DrawCommand> commandsOf(const RecordingSurface& surface, DrawOp op) {
    std::vector<DrawCommand> found;
    for (const DrawCommand& c : surface.commands)
        if (c.op == op) found.push_back(c);
    return found;
}

}  // namespace tarnel::testing
