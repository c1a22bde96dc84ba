// Raw `.yuv` files: 8-bit 4:2:0 planar frames one after another, no header; the size and the
// rate come from the user.
#include "import/fail.h"
#include "import/import.h"

namespace tarnel {

bool readRawYuv(std::span<const uint8_t> bytes, int width, int height, FrameRate rate,
                LumaClip& clip, std::string& error) {
    // Cleared before any check, so a refused file leaves an empty clip and not the previous one.
    clip = {};
    if (width < 1 || height < 1 || width > kMaxImportSide || height > kMaxImportSide)
        return fail(error, "absurd frame size " + std::to_string(width) + "x" +
                               std::to_string(height) + " (sides 1 ... " +
                               std::to_string(kMaxImportSide) + ")");
    if (rate.num < 1 || rate.den < 1) return fail(error, "the frame rate must be positive");
    const size_t lumaBytes = static_cast<size_t>(width) * height;
    // Chroma sides round up: a 5x3 frame takes 15 + 2 * 3 * 2 = 27 bytes, and 176x144 takes 25344
    // + 12672 = 38016.
    const size_t frameBytes =
        lumaBytes + 2 * static_cast<size_t>((width + 1) / 2) * ((height + 1) / 2);
    // Zero bytes would pass the whole-frames test below, since 0 is a multiple of every frame
    // size.
    if (bytes.empty()) return fail(error, "raw yuv file without frames");
    if (bytes.size() % frameBytes != 0)
        return fail(error, "truncated raw yuv file: " + std::to_string(bytes.size()) +
                               " bytes are not whole " + std::to_string(width) + "x" +
                               std::to_string(height) + " 4:2:0 frames of " +
                               std::to_string(frameBytes) + " bytes");
    // Only pointers to each luma plane are kept, so the caller's bytes must outlive the clip. The
    // chroma is stepped over with the rest of the frame.
    for (size_t at = 0; at < bytes.size(); at += frameBytes)
        clip.frames.push_back(bytes.data() + at);
    clip.width = width;
    clip.height = height;
    clip.rate = rate;
    return true;
}

}  // namespace tarnel
