#include "modes/frame_coder.h"

#include <algorithm>
#include <cstring>

#include "modes/error_coder.h"
#include "modes/inter_quantizer.h"
#include "transform/transform.h"

namespace tarnel {

void gatherDisplaced(const Picture& reference, int x0, int y0, MotionVector v, int size,
                     int16_t* out) {
    const int64_t rx = int64_t{x0} + v.dx;
    const int64_t ry = int64_t{y0} + v.dy;
    if (rx >= 0 && ry >= 0 && rx + size <= reference.width && ry + size <= reference.height) {
        for (int r = 0; r < size; ++r)
            std::memcpy(out + kDctSize * r, reference.rows[ry + r] + rx, size * sizeof(int16_t));
        return;
    }
    for (int r = 0; r < size; ++r) {
        const int16_t* row = reference.rows[std::clamp<int64_t>(ry + r, 0, reference.height - 1)];
        for (int c = 0; c < size; ++c)
            out[kDctSize * r + c] = row[std::clamp<int64_t>(rx + c, 0, reference.width - 1)];
    }
}

void predictBlock(const Picture& reference, const MotionVector* vectors, const BlockGrid& grid,
                  int x, int y, int16_t* out) {
    const int perSide = kDctSize / grid.size;  // 1 or 2 vector blocks per side
    const int bx = (x - grid.originX) / grid.size;
    const int by = (y - grid.originY) / grid.size;
    for (int j = 0; j < perSide; ++j) {
        for (int k = 0; k < perSide; ++k) {
            const MotionVector v = vectors[(by + j) * kBlockCols + bx + k];
            gatherDisplaced(reference, x + k * grid.size, y + j * grid.size, v, grid.size,
                            out + kDctSize * grid.size * j + grid.size * k);
        }
    }
}

namespace {

using Block = int16_t[kDctBlockSamples];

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
        quantizeBlock(step_, 0, coefficients);
        bool any = false;
        for (int k = 0; k < kDctBlockSamples; ++k) {
            any |= coefficients[k] != 0;
            if (shown) shown[k] = static_cast<int16_t>(std::clamp(coefficients[k] + 128, 0, 255));
        }
        if (levels) std::memcpy(levels, coefficients, sizeof(Block));
        dequantizeBlock(step_, 0, coefficients);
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

inline int16_t storedSample(CodedPicture kind, int16_t error, int16_t previous) {
    switch (kind) {
        case CodedPicture::decoded:
            return static_cast<int16_t>(
                std::clamp<int>(static_cast<int16_t>(error + previous), 0, 255));
        case CodedPicture::shiftedError:
            return static_cast<int16_t>(std::min(error + 128, 32767));
        case CodedPicture::clippedError:
            return static_cast<int16_t>(std::clamp(error + 128, 0, 255));
    }
    return error;
}

}  // namespace

void codeFrame(const FrameCodingInput& input, CodedPicture kind, const FrameCodingOutput& output) {
    const BlockGrid grid = input.windowed ? kWindowGrid : kCanvasGrid;
    const BlockQuantizer quantizer(input.step, output.blockLevels != nullptr);
    const int32_t deadZone = quantizer.deadZone();
    const DctBlockKernel forward = forwardDctKernel();
    const DctBlockKernel inverse = inverseDctKernel();
    // The closed loop predicts from the picture it adds back to: one gather serves both.
    const bool samePrediction = input.predictFrom == input.addTo;
    const bool needsPrevious = kind == CodedPicture::decoded;
    const int cols = areaBlockCols(input.windowed);
    const int rows = areaBlockRows(input.windowed);
    Block prediction, previous, error;
    for (int by = 0; by < rows; ++by) {
        for (int bx = 0; bx < cols; ++bx) {
            const int x = areaBlockX(input.windowed, bx);
            const int y = areaBlockY(input.windowed, by);
            const int block = by * cols + bx;
            predictBlock(*input.predictFrom, input.vectors, grid, x, y, prediction);
            for (int r = 0; r < kDctSize; ++r) {
                const int16_t* s = input.source->rows[y + r] + x;
                for (int c = 0; c < kDctSize; ++c)
                    error[kDctSize * r + c] =
                        static_cast<int16_t>(s[c] - prediction[kDctSize * r + c]);
            }
            int16_t* shown = nullptr;
            ptrdiff_t shownStride = kDctSize;
            Block shownBlock;
            if (output.levels) {
                const int lx = input.windowed ? x - kWindowX : x;
                const int ly = input.windowed ? y - kWindowY : y;
                shown = output.levels->rows[ly] + lx;
                shownStride = output.levels->width;
            }
            int16_t* signedLevels =
                output.blockLevels ? output.blockLevels + block * kDctBlockSamples : nullptr;
            const bool screened = quantizer.screens() && blockInDeadZone(error, kDctSize, deadZone);
            if (output.screened) output.screened[block] = screened;
            bool any = false;
            if (screened) {
                if (signedLevels) std::fill_n(signedLevels, kDctBlockSamples, int16_t{0});
                if (shown)
                    for (int r = 0; r < kDctSize; ++r)
                        std::fill_n(shown + r * shownStride, kDctSize, int16_t{128});
            } else {
                forward(error, kDctSize, error, kDctSize);
                any = quantizer.apply(error, shown ? shownBlock : nullptr, signedLevels);
                if (shown)
                    for (int r = 0; r < kDctSize; ++r)
                        std::memcpy(shown + r * shownStride, shownBlock + kDctSize * r,
                                    kDctSize * sizeof(int16_t));
                // All levels 0: every reconstruction is 0, and so is its inverse transform.
                if (any) inverse(error, kDctSize, error, kDctSize);
            }
            if (!any) std::fill_n(error, kDctBlockSamples, int16_t{0});
            const int16_t* add = prediction;
            if (needsPrevious && !samePrediction) {
                predictBlock(*input.addTo, input.vectors, grid, x, y, previous);
                add = previous;
            }
            for (int r = 0; r < kDctSize; ++r) {
                int16_t* out = output.picture->rows[y + r] + x;
                for (int c = 0; c < kDctSize; ++c)
                    out[c] = storedSample(kind, error[kDctSize * r + c], add[kDctSize * r + c]);
                if (output.shown)
                    std::memcpy(output.shown->rows[y + r] + x, out, kDctSize * sizeof(int16_t));
            }
        }
    }
}

}  // namespace tarnel
