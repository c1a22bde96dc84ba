#include "modes/frame_coder.h"

#include <algorithm>
#include <cstring>

#include "kernels/inter_quantizer.h"
#include "kernels/kernels.h"
#include "modes/error_coder.h"
#include "transform/transform.h"

namespace tarnel {

namespace {

// Fixed sizes let every row copy become a plain load and store.
template <int kSize>
[[gnu::always_inline]] inline void gatherDisplacedSized(const Picture& reference, int x0, int y0,
                                                        MotionVector v, int16_t* out) {
    const int64_t rx = int64_t{x0} + v.dx;
    const int64_t ry = int64_t{y0} + v.dy;
    if (rx >= 0 && ry >= 0 && rx + kSize <= reference.width && ry + kSize <= reference.height) {
        for (int r = 0; r < kSize; ++r)
            std::memcpy(out + kDctSize * r, reference.rows[ry + r] + rx, kSize * sizeof(int16_t));
        return;
    }
    for (int r = 0; r < kSize; ++r) {
        const int16_t* row = reference.rows[std::clamp<int64_t>(ry + r, 0, reference.height - 1)];
        for (int c = 0; c < kSize; ++c)
            out[kDctSize * r + c] = row[std::clamp<int64_t>(rx + c, 0, reference.width - 1)];
    }
}

template <int kSize>
[[gnu::always_inline]] inline void predictBlockSized(const Picture& reference,
                                                     const MotionVector* vectors, int bx, int by,
                                                     int x, int y, int16_t* out) {
    constexpr int kPerSide = kDctSize / kSize;  // 1 or 2 vector blocks per side
    for (int j = 0; j < kPerSide; ++j)
        for (int k = 0; k < kPerSide; ++k)
            gatherDisplacedSized<kSize>(reference, x + k * kSize, y + j * kSize,
                                        vectors[(by + j) * kBlockCols + bx + k],
                                        out + kDctSize * kSize * j + kSize * k);
}

}  // namespace

void gatherDisplaced(const Picture& reference, int x0, int y0, MotionVector v, int size,
                     int16_t* out) {
    if (size == kDctSize)
        gatherDisplacedSized<kDctSize>(reference, x0, y0, v, out);
    else
        gatherDisplacedSized<kDctSize / 2>(reference, x0, y0, v, out);
}

void predictBlock(const Picture& reference, const MotionVector* vectors, const BlockGrid& grid,
                  int x, int y, int16_t* out) {
    const int bx = (x - grid.originX) / grid.size;
    const int by = (y - grid.originY) / grid.size;
    if (grid.size == kDctSize)
        predictBlockSized<kDctSize>(reference, vectors, bx, by, x, y, out);
    else
        predictBlockSized<kDctSize / 2>(reference, vectors, bx, by, x, y, out);
}

namespace {

using Block = int16_t[kDctBlockSamples];
alignas(16) constexpr Block kZeroBlock = {};

// A 64-byte cache line holds the rows of four blocks; lines are fetched one line ahead.
constexpr int kBlocksPerLine = 64 / (kDctSize * sizeof(int16_t));
constexpr int kPrefetchAhead = kBlocksPerLine * kDctSize;

// Quantizes and reconstructs one coefficient block in place with the inter rules; the levels
// + 128, clipped, go to `shown` and the signed levels to `levels` when given. Returns whether
// any level is non-zero.
class BlockQuantizer {
public:
    explicit BlockQuantizer(int16_t step, bool signedLevels)
        : step_(step), fast_(step > 0 && !signedLevels), quantizer_(fast_ ? step : 1) {}

    bool apply(int16_t* coefficients, int16_t* shown, int16_t* levels) const {
        if (fast_)
            return shown ? quantizer_.apply<true>(coefficients, shown, kDctBlockSamples)
                         : quantizer_.apply<false>(coefficients, nullptr, kDctBlockSamples);
        quantizeBlock(step_, BlockCoding::inter, coefficients);
        bool any = false;
        for (int k = 0; k < kDctBlockSamples; ++k) {
            any |= coefficients[k] != 0;
            if (shown) shown[k] = static_cast<int16_t>(std::clamp(coefficients[k] + 128, 0, 255));
        }
        if (levels) std::memcpy(levels, coefficients, sizeof(Block));
        dequantizeBlock(step_, BlockCoding::inter, coefficients);
        return any;
    }

    // Inter levels are 0 exactly for |c| <= 3 * step - 1, so a block of at most that energy
    // needs no transform. Steps <= 0 screen nothing.
    bool screens() const { return step_ > 0; }
    int32_t deadZone() const { return std::min(3 * int32_t{step_} - 1, kDeadZoneScreenLimit); }

private:
    int16_t step_;
    bool fast_;
    InterQuantizer quantizer_;
};

// Stores the coded block at (x, y) of the output rows.
template <CodedPicture kKind>
inline void storeBlock(const BlockErrorKernels& k, const int16_t* error, const int16_t* previous,
                       int x, int y, int16_t* const* rows) {
    if constexpr (kKind == CodedPicture::decoded)
        k.storeDecoded(error, previous, rows, x, y);
    else if constexpr (kKind == CodedPicture::shiftedError)
        k.storeShiftedError(error, rows, x, y);
    else
        k.storeClippedError(error, rows, x, y);
}

template <CodedPicture kKind, int kGridSize>
void codeArea(const FrameCodingInput& input, const FrameCodingOutput& output) {
    const BlockQuantizer quantizer(input.step, output.blockLevels != nullptr);
    const int32_t deadZone = quantizer.deadZone();
    const DctBlockKernel forward = kernels().dct->forward;
    const DctBlockKernel inverse = kernels().dct->inverse;
    const auto inDeadZone = kernels().deadZone->inDeadZone;
    const BlockErrorKernels& blockError = *kernels().blockError;
    // The closed loop predicts from the picture it adds back to: one gather serves both.
    const bool samePrediction = input.predictFrom == input.addTo;
    const int cols = areaBlockCols(input.windowed);
    const int rows = areaBlockRows(input.windowed);
    const int gridX = input.windowed ? kWindowX : 0;
    const int gridY = input.windowed ? kWindowY : 0;
    // Row tables read once: stores into the output could otherwise alias them.
    int16_t* const* const outRows = output.picture->rows;
    int16_t* const* const levelRows = output.levels ? output.levels->rows : nullptr;
    const int16_t* const* const sourceRows = input.source->rows;
    const int16_t* const* const predictRows = input.predictFrom->rows;
    const int16_t* const* const addRows = input.addTo->rows;
    alignas(16) Block prediction, previous, error, shownBlock;
    for (int by = 0; by < rows; ++by) {
        for (int bx = 0; bx < cols; ++bx) {
            const int x = areaBlockX(input.windowed, bx);
            const int y = areaBlockY(input.windowed, by);
            const int gx = (x - gridX) / kGridSize, gy = (y - gridY) / kGridSize;
            const int block = by * cols + bx;
            predictBlockSized<kGridSize>(*input.predictFrom, input.vectors, gx, gy, x, y,
                                         prediction);
            // Eight rows of five pictures are more streams than the hardware prefetcher
            // follows: ask for the cache lines of the blocks ahead.
            if (bx % kBlocksPerLine == 0) {
                const int ahead = std::min(x + kPrefetchAhead, kCanvasWidth - 1);
                for (int r = 0; r < kDctSize; ++r) {
                    __builtin_prefetch(sourceRows[y + r] + ahead);
                    __builtin_prefetch(predictRows[y + r] + ahead);
                    __builtin_prefetch(addRows[y + r] + ahead);
                    __builtin_prefetch(outRows[y + r] + ahead, 1);
                }
            }
            blockError.formError(sourceRows, x, y, prediction, error);
            int16_t* signedLevels =
                output.blockLevels ? output.blockLevels + block * kDctBlockSamples : nullptr;
            const bool screened = quantizer.screens() && inDeadZone(error, kDctSize, deadZone);
            if (output.screened) output.screened[block] = screened;
            bool any = false;
            if (screened) {
                if (signedLevels) std::memset(signedLevels, 0, sizeof(Block));
                if (output.levels)
                    std::fill(std::begin(shownBlock), std::end(shownBlock), int16_t{128});
            } else {
                forward(error, kDctSize, error, kDctSize);
                any = quantizer.apply(error, output.levels ? shownBlock : nullptr, signedLevels);
                // All levels 0: every reconstruction is 0, and so is its inverse transform.
                if (any) inverse(error, kDctSize, error, kDctSize);
            }
            if (levelRows) {
                for (int r = 0; r < kDctSize; ++r)
                    std::memcpy(levelRows[y - gridY + r] + x - gridX, shownBlock + kDctSize * r,
                                kDctSize * sizeof(int16_t));
            }
            const int16_t* add = prediction;
            if (kKind == CodedPicture::decoded && !samePrediction) {
                predictBlockSized<kGridSize>(*input.addTo, input.vectors, gx, gy, x, y, previous);
                add = previous;
            }
            storeBlock<kKind>(blockError, any ? error : kZeroBlock, add, x, y, outRows);
        }
    }
}

template <CodedPicture kKind>
void codeAreaOfKind(const FrameCodingInput& input, const FrameCodingOutput& output) {
    if (input.windowed)
        codeArea<kKind, kWindowGrid.size>(input, output);
    else
        codeArea<kKind, kCanvasGrid.size>(input, output);
}

}  // namespace

void codeFrame(const FrameCodingInput& input, CodedPicture kind, const FrameCodingOutput& output) {
    switch (kind) {
        case CodedPicture::decoded:
            return codeAreaOfKind<CodedPicture::decoded>(input, output);
        case CodedPicture::shiftedError:
            return codeAreaOfKind<CodedPicture::shiftedError>(input, output);
        case CodedPicture::clippedError:
            return codeAreaOfKind<CodedPicture::clippedError>(input, output);
    }
}

}  // namespace tarnel
