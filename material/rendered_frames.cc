// The sequences rendered from the carried photographs, as the material generator renders them
// (integer arithmetic only, so the bytes are those of material/data/*.y): a fifth of the bytes
// to carry, at the cost of rendering a sequence on its first lookup.
#include <vector>

#include "material/embedded.h"
#include "material/tools/luma_image.h"

namespace tarnel::embedded {
namespace {

tools::LumaImage photograph(int width, int height, const char* luma) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(luma);
    return {width, height,
            std::vector<uint8_t>(bytes, bytes + static_cast<size_t>(width) * height)};
}

DataBlock blockOf(const std::vector<uint8_t>& frames) {
    return {frames.data(), frames.size()};
}

}  // namespace

DataBlock claireFrames() {
    static const std::vector<uint8_t> frames =
        tools::renderClaire(photograph(kPortraitWidth, kPortraitHeight, kPortrait));
    return blockOf(frames);
}

DataBlock basketFrames() {
    static const std::vector<uint8_t> frames = tools::renderBasket(
        photograph(kWallWidth, kWallHeight, kWall), photograph(kCatWidth, kCatHeight, kCat));
    return blockOf(frames);
}

}  // namespace tarnel::embedded
