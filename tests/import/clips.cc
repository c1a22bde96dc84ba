/*
 * Builds test clips from a formula instead of stored data. clipSample computes a luma sample from
 * the spec, the frame number and the position alone, so the files from makeY4m and makeRawYuv
 * carry the same luma as the planes from clipLuma. A test can thus read a file back and compare it
 * with clipLuma.
 */
#include "tests/import/clips.h"

namespace tarnel::test {
namespace {

struct Subsampling {
    int planes, xShift, yShift;
};

Subsampling subsampling(const std::string& chroma) {
    if (chroma == "mono") return {0, 0, 0};
    if (chroma == "444") return {2, 0, 0};
    if (chroma == "444alpha") return {3, 0, 0};
    if (chroma == "422") return {2, 1, 0};
    if (chroma == "411") return {2, 2, 0};
    return {2, 1, 1};  // every 4:2:0 siting
}

void appendChroma(std::vector<uint8_t>& out, const ClipSpec& spec, const Subsampling& s, int f) {
    // Rounds up, so an odd side keeps its last column: width 37 gives (37 + 1) >> 1 = 19 in 4:2:0
    // and (37 + 3) >> 2 = 10 in 4:1:1.
    const int w = (spec.width + (1 << s.xShift) - 1) >> s.xShift;
    const int h = (spec.height + (1 << s.yShift) - 1) >> s.yShift;
    for (int p = 0; p < s.planes; ++p)
        for (int i = 0; i < w * h; ++i) out.push_back(static_cast<uint8_t>(40 + 60 * p + i + f));
}

void appendLuma(std::vector<uint8_t>& out, const ClipSpec& spec, int f) {
    for (int y = 0; y < spec.height; ++y)
        for (int x = 0; x < spec.width; ++x) out.push_back(clipSample(spec, f, x, y));
}

}  // namespace

uint8_t clipSample(const ClipSpec& spec, int f, int x, int y) {
    // Frame f + 1 at (x + panX, y + panY) gives the same u and v as frame f at (x, y), so the
    // texture moves without changing.
    const int u = x - spec.panX * f;
    const int v = y - spec.panY * f;
    // An integer hash for texture, plus slow gradients; every value stays in 16 ... 235.
    uint32_t h = static_cast<uint32_t>(u) * 73856093u ^ static_cast<uint32_t>(v) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // This is at most 63 + 60, and the hash adds at most 63: the sum of 186 stays under 220, so
    // the remainder below changes nothing.
    const int smooth = ((u * 3 + v * 2) & 255) / 4 + ((u / 8 + v / 8) & 1) * 60;
    return static_cast<uint8_t>(16 + (smooth + static_cast<int>(h % 64)) % 220);
}

std::vector<uint8_t> makeY4m(const ClipSpec& spec) {
    std::string header = "YUV4MPEG2 W" + std::to_string(spec.width) + " H" +
                         std::to_string(spec.height) + " F" + std::to_string(spec.rateNum) + ":" +
                         std::to_string(spec.rateDen) + " Ip A1:1";
    if (!spec.chroma.empty()) header += " C" + spec.chroma;
    header += " XTEST=1\n";
    std::vector<uint8_t> out(header.begin(), header.end());
    const Subsampling s = subsampling(spec.chroma);
    for (int f = 0; f < spec.frames; ++f) {
        // Odd frames carry a parameter, so a reader cannot count on FRAME lines of one length.
        const std::string line = f % 2 ? "FRAME Ip\n" : "FRAME\n";
        out.insert(out.end(), line.begin(), line.end());
        appendLuma(out, spec, f);
        appendChroma(out, spec, s, f);
    }
    return out;
}

std::vector<uint8_t> makeRawYuv(const ClipSpec& spec) {
    std::vector<uint8_t> out;
    for (int f = 0; f < spec.frames; ++f) {
        appendLuma(out, spec, f);
        appendChroma(out, spec, {2, 1, 1}, f);
    }
    return out;
}

std::vector<uint8_t> clipLuma(const ClipSpec& spec) {
    std::vector<uint8_t> out;
    for (int f = 0; f < spec.frames; ++f) appendLuma(out, spec, f);
    return out;
}

}  // namespace tarnel::test
