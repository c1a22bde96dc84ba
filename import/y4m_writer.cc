// Writing the slot's frames as a `.y4m` another import reads back unchanged.
#include <cstring>
#include <string>

#include "import/import.h"

namespace tarnel {
namespace {

// The midpoint of 8-bit chroma, which stands for no colour.
constexpr uint8_t kNeutralChroma = 128;

}  // namespace

// Needs frames.slot set and all 25 frames in the samples.
std::vector<uint8_t> writeY4m(const SlotFrames& frames) {
    const ImportSlot& slot = *frames.slot;
    // No XCOLORRANGE is written, so readY4m leaves fullRange false and the samples are not mapped
    // to the studio range a second time.
    const std::string header = "YUV4MPEG2 W" + std::to_string(slot.width) + " H" +
                               std::to_string(slot.height) + " F" + std::to_string(slot.rate) +
                               ":1 Ip A1:1 C420jpeg\n";
    constexpr std::string_view kFrameLine = "FRAME\n";
    const size_t luma = static_cast<size_t>(slot.width) * slot.height;
    // Both chroma planes together, rounded up as the reader does: 176x144 gives 2 * 88 * 72 =
    // 12672 bytes.
    const size_t chroma = 2 * static_cast<size_t>((slot.width + 1) / 2) * ((slot.height + 1) / 2);
    std::vector<uint8_t> bytes;
    bytes.reserve(header.size() + kFrameCount * (kFrameLine.size() + luma + chroma));
    bytes.insert(bytes.end(), header.begin(), header.end());
    for (int k = 0; k < kFrameCount; ++k) {
        bytes.insert(bytes.end(), kFrameLine.begin(), kFrameLine.end());
        bytes.insert(bytes.end(), frames.frame(k), frames.frame(k) + luma);
        // U and V hold the same value, so one run fills both.
        bytes.insert(bytes.end(), chroma, kNeutralChroma);
    }
    return bytes;
}

}  // namespace tarnel
