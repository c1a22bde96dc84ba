// Full-range luma to the studio range, by a table of the rounded linear map.
#include <array>

#include "import/import.h"

namespace tarnel {
namespace {

constexpr int kStudioBlack = 16;
constexpr int kStudioSpan = 219;  // 16 ... 235
constexpr int kFullSpan = 255;

constexpr std::array<uint8_t, 256> kStudioOfFull = [] {
    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[v] =
            static_cast<uint8_t>(kStudioBlack + (kStudioSpan * v + kFullSpan / 2) / kFullSpan);
    return table;
}();

}  // namespace

void studioFromFullRange(uint8_t* luma, size_t count) {
    for (size_t i = 0; i < count; ++i) luma[i] = kStudioOfFull[luma[i]];
}

}  // namespace tarnel
