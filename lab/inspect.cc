// The block inspector: one 8x8 block of a run's frame, step by step as the coder took it.
#include <algorithm>

#include "kernels/kernels.h"
#include "lab/lab.h"
#include "modes/frame_coder.h"
#include "transform/transform.h"

namespace tarnel::lab {

namespace {

using Samples = int16_t[kDctBlockSamples];

// Samples are 16-bit while Block64 holds int32_t, so copy_n converts value by value and keeps the
// sign.
Block64 widen(const Samples block) {
    Block64 out;
    std::copy_n(block, kDctBlockSamples, out.begin());
    return out;
}

// Packs the rows one after another: sample (r, c) of the block lands at out[8 * r + c]. x and y
// are picture coordinates and go unchecked, so the whole 8x8 block must lie inside the picture.
void gatherBlock(const Picture& picture, int x, int y, Samples out) {
    for (int r = 0; r < kDctSize; ++r)
        std::copy_n(picture.rows[y + r] + x, kDctSize, out + kDctSize * r);
}

}  // namespace

std::optional<BlockReport> inspectBlock(const Run& run, int frame, int col, int row) {
    const Sequence& sequence = run.sequence();
    // The maps are needed for their cols and rows before the range test can run, so a frame out of
    // range borrows those of frame 0 to keep the index valid; the test then returns nullopt.
    const BlockMaps& maps = run.maps(frame < 1 || frame >= kFrameCount ? 0 : frame);
    if (frame < 1 || frame >= kFrameCount || col < 0 || row < 0 || col >= maps.cols ||
        row >= maps.rows)
        return std::nullopt;
    const Settings& settings = run.result().settings;
    const bool windowed = sequence.windowed;
    const BlockGrid grid = windowed ? kWindowGrid : kCanvasGrid;
    const int x = areaBlockX(windowed, col), y = areaBlockY(windowed, row);
    const MotionVector* field = sequence.field->frame(frame);
    const int block = row * maps.cols + col;

    // Zeroed because vectorBits is summed up in the loop below.
    BlockReport report{};
    report.frame = frame;
    report.col = col;
    report.row = row;
    const int perSide = kDctSize / grid.size;
    for (int j = 0; j < perSide; ++j) {
        for (int k = 0; k < perSide; ++k) {
            // The field is indexed in vector blocks, perSide of them to each 8x8 block. With 4x4
            // vectors, block (col 3, row 2) takes rows 4 and 5, columns 6 and 7; with 8x8 vectors
            // perSide is 1 and the index is that of the block itself.
            const int index = (row * perSide + j) * kBlockCols + col * perSide + k;
            report.vectors.push_back(field[index]);
            report.vectorBits += vectorBitsAt(field, index);
        }
    }
    report.sad = maps.sad[block];
    report.levelBits = maps.levelBits[block];
    report.screened = maps.screened[block] != 0;

    const Picture& previous = run.decoded(frame - 1);
    const Picture& from = settings.loop == Loop::open ? sequence.frames[frame - 1] : previous;
    Samples source, prediction, error, coefficients, levels, dequantized, rebuilt, reference,
        decoded;
    gatherBlock(sequence.frames[frame], x, y, source);
    predictBlock(from, field, grid, x, y, prediction);
    // The prediction from the decoded frame, whatever the loop. In the closed loop it equals
    // `prediction`; in the open loop the two differ by the error accumulated so far.
    predictBlock(previous, field, grid, x, y, reference);
    gatherBlock(run.decoded(frame), x, y, decoded);
    for (int k = 0; k < kDctBlockSamples; ++k)
        error[k] = static_cast<int16_t>(source[k] - prediction[k]);
    // A screened block was never transformed; its coefficients are shown all the same, and
    // its levels come out 0 as the screen guarantees.
    kernels().dct->forward(error, kDctSize, coefficients, kDctSize);
    // Quantizing and dequantizing work in place, so each stage gets its own copy and the report
    // can show them all.
    std::copy_n(coefficients, kDctBlockSamples, levels);
    quantizeBlock(settings.step, BlockCoding::inter, levels);
    std::copy_n(levels, kDctBlockSamples, dequantized);
    dequantizeBlock(settings.step, BlockCoding::inter, dequantized);
    const bool any = std::any_of(levels, levels + kDctBlockSamples, [](int16_t v) { return v; });
    // An all-zero block needs no inverse transform, but `rebuilt` starts uninitialized and has to
    // be filled before it is reported.
    if (any)
        kernels().dct->inverse(dequantized, kDctSize, rebuilt, kDctSize);
    else
        std::fill_n(rebuilt, kDctBlockSamples, int16_t{0});

    report.source = widen(source);
    report.prediction = widen(prediction);
    report.error = widen(error);
    report.coefficients = widen(coefficients);
    report.levels = widen(levels);
    report.dequantized = widen(dequantized);
    report.reconstructedError = widen(rebuilt);
    report.reference = widen(reference);
    report.decoded = widen(decoded);
    return report;
}

}  // namespace tarnel::lab
