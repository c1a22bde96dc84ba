// Small clips the import tests make themselves: a textured picture panned by a known motion,
// written as `.y4m` in any chroma layout or as raw 4:2:0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarnel::test {

struct ClipSpec {
    int width = 64;
    int height = 48;
    int frames = 25;
    int rateNum = 30;
    int rateDen = 1;
    std::string chroma = "420jpeg";  // a y4m C value; "" writes no C parameter
    int panX = 1;                    // texture motion per frame, samples
    int panY = 0;
};

// Luma sample (x, y) of frame f: smooth blobs plus fine texture, moved by (panX, panY) per
// frame, so that a search has something to find and frames differ.
uint8_t clipSample(const ClipSpec& spec, int f, int x, int y);

// The whole `.y4m` file; chroma planes (sized by the layout) hold a pattern of their own.
std::vector<uint8_t> makeY4m(const ClipSpec& spec);

// Raw 4:2:0 frames, no header.
std::vector<uint8_t> makeRawYuv(const ClipSpec& spec);

// The luma planes alone, frame after frame.
std::vector<uint8_t> clipLuma(const ClipSpec& spec);

}  // namespace tarnel::test
