// Renders the two carried sequences from the photographs, estimates their motion fields and
// writes the four data files, then prints the figures that describe them.
//
//   make_material PHOTO_DIR OUTPUT_DIR
//
// PHOTO_DIR holds astronaut.png, brick.png and chelsea.png; OUTPUT_DIR receives claire.y,
// claire.mv, basket.y and basket.mv.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "material/material.h"
#include "material/tools/luma_image.h"

namespace tarnel::tools {
namespace {

// Replaces an existing file; a failed write can leave a partial one behind.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close comes first so that it happens even after a short write. Its result counts too,
    // since buffered bytes may reach the disk, or fail to, only then.
    return std::fclose(file) == 0 && ok;
}

// 32-bit signed little-endian pairs, whatever the byte order of this machine.
std::vector<uint8_t> fieldBytes(const MotionField& field) {
    std::vector<uint8_t> bytes;
    bytes.reserve(sizeof(MotionField));
    auto put = [&](int32_t value) {
        // Going through unsigned keeps the two's complement bits, lowest byte first: -8 becomes F8
        // FF FF FF.
        const auto u = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(u >> shift));
    };
    // The order is frame, row, column, then dx before dy, with frame 0's zero vectors included: 25
    // * 1,584 * 8 = 316,800 bytes.
    for (int f = 0; f < kFrameCount; ++f)
        for (int r = 0; r < kBlockRows; ++r)
            for (int c = 0; c < kBlockCols; ++c) {
                put(field.vectors[f][r][c].dx);
                put(field.vectors[f][r][c].dy);
            }
    return bytes;
}

// Needs at least two frames, because the mean is taken over the samples that have a predecessor
// and their number is the divisor.
void printFrames(const char* name, const std::vector<uint8_t>& frames, size_t frameBytes) {
    int low = 255, high = 0;
    for (uint8_t s : frames) {
        low = std::min<int>(low, s);
        high = std::max<int>(high, s);
    }
    uint64_t difference = 0;
    // The sample one frame back is at the same position in the picture. Both operands are promoted
    // to int, so the difference may be negative before abs.
    for (size_t i = frameBytes; i < frames.size(); ++i)
        difference += static_cast<uint64_t>(std::abs(frames[i] - frames[i - frameBytes]));
    std::printf("%s: samples %d ... %d, mean absolute frame difference %.3f\n", name, low, high,
                static_cast<double>(difference) / static_cast<double>(frames.size() - frameBytes));
}

void printField(const char* name, const MotionField& field, const FieldCost& cost) {
    std::map<std::pair<int, int>, int> counts;
    // The low count starts at the largest value a frame can reach, 1,584, so the first frame
    // measured replaces it or equals it.
    int nonZeroLow = kBlocksPerFrame, nonZeroHigh = 0, nonZero = 0;
    int64_t absX = 0, absY = 0;
    for (int f = 1; f < kFrameCount; ++f) {
        int frameNonZero = 0;
        for (const MotionVector* v = field.frame(f); v != field.frame(f) + kBlocksPerFrame; ++v) {
            ++counts[{v->dx, v->dy}];
            // Adds 1 for a vector with either component non-zero, not 1 for each component.
            frameNonZero += v->dx != 0 || v->dy != 0;
            absX += std::abs(v->dx);
            absY += std::abs(v->dy);
        }
        nonZero += frameNonZero;
        nonZeroLow = std::min(nonZeroLow, frameNonZero);
        nonZeroHigh = std::max(nonZeroHigh, frameNonZero);
    }
    // The 24 is kFrameCount - 1, as frame 0 is left out of the counts, giving 38,016 vectors. It
    // has to change along with kFrameCount.
    const double vectors = 24.0 * kBlocksPerFrame;
    std::vector<std::pair<int, std::pair<int, int>>> ranked;
    // Negated counts make the ascending sort put the most frequent vector first; equal counts go
    // by smaller dx, then smaller dy. The sign is turned back when printing.
    for (const auto& [v, n] : counts) ranked.push_back({-n, v});
    std::sort(ranked.begin(), ranked.end());
    std::printf(
        "%s: non-zero %.1f %% (%d ... %d per frame), distinct %zu, mean |dx| %.2f |dy| %.2f\n",
        name, 100.0 * nonZero / vectors, nonZeroLow, nonZeroHigh, counts.size(), absX / vectors,
        absY / vectors);
    std::printf("  most frequent:");
    for (size_t i = 0; i < 5 && i < ranked.size(); ++i)
        std::printf(" (%d, %d) %d;", ranked[i].second.first, ranked[i].second.second,
                    -ranked[i].first);
    // The percentage is the saving relative to zero vectors: 750 against 1,000 prints 25.0 % less.
    std::printf(
        "\n  SAD %llu against %llu with zero vectors (%.1f %% less); better %d, worse %d, "
        "equal %d\n",
        static_cast<unsigned long long>(cost.withVectors),
        static_cast<unsigned long long>(cost.withZero),
        100.0 - 100.0 * static_cast<double>(cost.withVectors) / static_cast<double>(cost.withZero),
        cost.better, cost.worse, cost.equal);
}

// Expects kFrameCount frames of width * height bytes in frames. The figures are printed before
// anything is written, so they appear even when the output fails.
bool makeSequence(const char* name, const std::vector<uint8_t>& frames, int width, int height,
                  const MotionSearch& search, const std::string& outputDir) {
    auto field = std::make_unique<MotionField>();
    estimateSequenceMotion(frames.data(), width, height, search, *field);
    printFrames(name, frames, static_cast<size_t>(width) * height);
    printField(name, *field, measureField(frames.data(), width, height, search.blockSize, *field));
    const std::string stem = outputDir + "/" + name;
    // The field is written only once the samples are, so a failure at the second file leaves a new
    // .y without its matching .mv.
    if (writeFile(stem + ".y", frames) && writeFile(stem + ".mv", fieldBytes(*field))) return true;
    std::fprintf(stderr, "cannot write %s.y / %s.mv\n", stem.c_str(), stem.c_str());
    return false;
}

int run(const std::string& photoDir, const std::string& outputDir) {
    LumaImage portrait, wall, cat;
    std::string error;
    // Reading stops at the first photograph that fails, so error describes that one.
    if (!readPngLuma(photoDir + "/astronaut.png", portrait, error) ||
        !readPngLuma(photoDir + "/brick.png", wall, error) ||
        !readPngLuma(photoDir + "/chelsea.png", cat, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Basket is rendered only after claire's files are written. Each block size spreads the 44 x
    // 36 grid over its whole picture: 4x4 blocks cover 176x144, the window exactly.
    const bool ok = makeSequence("claire", renderClaire(portrait), kCanvasWidth, kCanvasHeight,
                                 MotionSearch{8, 16}, outputDir) &&
                    makeSequence("basket", renderBasket(wall, cat), kWindowWidth, kWindowHeight,
                                 MotionSearch{4, 8}, outputDir);
    return ok ? 0 : 1;
}

}  // namespace
}  // namespace tarnel::tools

int main(int argc, char** argv) {
    // argc counts the program name too. Wrong usage exits with 2, a failed run with 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_material PHOTO_DIR OUTPUT_DIR\n");
        return 2;
    }
    return tarnel::tools::run(argv[1], argv[2]);
}
