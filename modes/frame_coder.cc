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

// Quantizes and reconstructs one coefficient block in place with the inter rules; the levels
// + 128, clipped, go to `shown` and the signed levels to `levels` when given. Returns whether
// any level is non-zero.
class BlockQuantizer {
public:
    explicit BlockQuantizer(int16_t step, bool signedLevels)
        : step_(step), fast_(step > 0 && !signedLevels), quantizer_(fast_ ? step : 1) {}

    bool apply(const InterQuantizerKernels& k, int16_t* coefficients, int16_t* shown,
               int16_t* levels) const {
        if (fast_)
            return shown
                       ? k.quantizeShowingLevels(quantizer_, coefficients, shown, kDctBlockSamples)
                       : k.quantize(quantizer_, coefficients, kDctBlockSamples);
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

// The block kernels the pass calls: the tables kernels() chose...
struct ChosenKernels {
    const DctKernels& dct = *kernels().dct;
    const InterQuantizerKernels& interQuantizer = *kernels().interQuantizer;
    const BlockErrorKernels& blockError = *kernels().blockError;
};

#if defined(__wasm_simd128__)
// ...or, in the module's build where those are its own, the same tables as constants, so that
// every call is direct: the pass makes one or more per block.
struct WasmKernels {
    static constexpr const DctKernels& dct = kDctWasm;
    static constexpr const InterQuantizerKernels& interQuantizer = kInterQuantizerWasm;
    static constexpr const BlockErrorKernels& blockError = kBlockErrorWasm;
    // Forms the error and transforms it in one call, where the error stays in registers.
    static constexpr auto formErrorForward = wasm::formErrorForward;
};
#endif

// A 64-byte cache line holds the rows of four blocks; lines are fetched one line ahead.
constexpr int kBlocksPerLine = 64 / (kDctSize * sizeof(int16_t));
constexpr int kPrefetchAhead = kBlocksPerLine * kDctSize;

#if defined(__wasm__)
// The module has no prefetch: before a band's blocks, one sample of each 64-byte line of its
// rows is read, row by row and the pictures side by side, so the lines stream in with many
// misses in flight, where the blocks' eight short rows in each picture would stall forming the
// error. The display's lines too, so the band's copy there stores into lines already fetched
// rather than missing on each. Columns [x0, x1) of the eight rows from each band on, which the
// caller has checked lie in its picture; the reads are kept (volatile), their values unused.
constexpr int kTouchedPictures = 5;
inline void touchBand(const int16_t* const (&bands)[kTouchedPictures],
                      const ptrdiff_t (&strides)[kTouchedPictures], int x0, int x1) {
    constexpr int kSamplesPerLine = 64 / sizeof(int16_t);
    for (int r = 0; r < kDctSize; ++r) {
        for (int x = x0; x < x1; x += kSamplesPerLine) {
            for (int i = 0; i < kTouchedPictures; ++i)
                (void)*static_cast<const volatile int16_t*>(bands[i] + r * strides[i] + x);
        }
    }
}
#endif

// Where a block's prediction and displaced previous decoded block are read: in place when the
// displaced block lies inside both pictures (rows lie back to back, so a row pointer and the
// width address it), else gathered with edge extension into the two scratch blocks.
struct BlockSources {
    const int16_t* prediction;
    ptrdiff_t predictionStride;
    const int16_t* previous;
    ptrdiff_t previousStride;
};

// What locateBlock reads of the frame's pictures, read once per frame: every block calls
// kernels through pointers, after which values behind the input's pointers would be read again.
struct References {
    const Picture* from;
    const Picture* to;
    const int16_t* const* fromRows;
    const int16_t* const* toRows;
    ptrdiff_t fromStride;
    ptrdiff_t toStride;
    // The last in-place positions; none (-1) when the widths differ.
    int64_t lastX;
    int64_t lastY;
    const MotionVector* vectors;

    explicit References(const FrameCodingInput& input)
        : from(input.predictFrom),
          to(input.addTo),
          fromRows(from->rows),
          toRows(to->rows),
          fromStride(from->width),
          toStride(to->width),
          lastX(from->width == to->width ? int64_t{from->width} - kDctSize : -1),
          lastY(int64_t{std::min(from->height, to->height)} - kDctSize),
          vectors(input.vectors) {}
};

// Forms a block's error and, unless the screen takes it (returns true), its coefficients in
// `error`; limit < 0 screens nothing.
template <class Kernels>
[[gnu::always_inline]] inline bool formAndTransform(const BlockErrorKernels& blockError,
                                                    DctBlockKernel forward, const int16_t* source,
                                                    ptrdiff_t sourceStride,
                                                    const BlockSources& sources, int32_t limit,
                                                    int16_t* error) {
    if constexpr (requires { Kernels::formErrorForward; }) {
        return Kernels::formErrorForward(source, sourceStride, sources.prediction,
                                         sources.predictionStride, limit, error);
    } else {
        const bool inDeadZone =
            blockError.formError(source, sourceStride, sources.prediction, sources.predictionStride,
                                 std::max(limit, 0), error);
        if (limit >= 0 && inDeadZone) return true;
        forward(error, kDctSize, error, kDctSize);
        return false;
    }
}

template <int kGridSize, bool kNeedsPrevious>
[[gnu::always_inline]] inline BlockSources locateBlock(const References& refs, int gx, int gy,
                                                       int x, int y, int16_t* prediction,
                                                       int16_t* previous) {
    if constexpr (kGridSize == kDctSize) {
        const MotionVector v = refs.vectors[gy * kBlockCols + gx];
        const int64_t rx = int64_t{x} + v.dx;
        const int64_t ry = int64_t{y} + v.dy;
        // 0 <= rx <= lastX and 0 <= ry <= lastY in one sign test, one branch.
        if ((rx | (refs.lastX - rx) | ry | (refs.lastY - ry)) >= 0)
            return {refs.fromRows[ry] + rx, refs.fromStride, refs.toRows[ry] + rx, refs.toStride};
    }
    predictBlockSized<kGridSize>(*refs.from, refs.vectors, gx, gy, x, y, prediction);
    if (!kNeedsPrevious) return {prediction, kDctSize, prediction, kDctSize};
    predictBlockSized<kGridSize>(*refs.to, refs.vectors, gx, gy, x, y, previous);
    return {prediction, kDctSize, previous, kDctSize};
}

// Stores a coded block; a zero error stores what it adds to alone.
template <CodedPicture kKind>
inline void storeBlock(const BlockErrorKernels& k, const int16_t* error,
                       const BlockSources& sources, int16_t* out, ptrdiff_t outStride) {
    if constexpr (kKind == CodedPicture::decoded) {
        if (error == kZeroBlock)
            k.storeClipped(sources.previous, sources.previousStride, out, outStride);
        else
            k.storeDecoded(error, sources.previous, sources.previousStride, out, outStride);
    } else if constexpr (kKind == CodedPicture::shiftedError) {
        k.storeShiftedError(error, out, outStride);
    } else {
        k.storeClippedError(error, out, outStride);
    }
}

// kBlockOutputs: whether any of the shown levels, the signed levels or the screen's flags is
// asked for (the lab's runs); the modes ask for none, and their pass then keeps nothing of them
// live across the kernel calls.
template <CodedPicture kKind, int kGridSize, class Kernels, bool kBlockOutputs>
void codeArea(const FrameCodingInput& input, const FrameCodingOutput& output) {
    const BlockQuantizer quantizer(input.step, output.blockLevels != nullptr);
    // Steps <= 0 screen nothing.
    const int32_t deadZone = quantizer.screens() ? quantizer.deadZone() : -1;
    const Kernels blockKernels;
    const DctBlockKernel forward = blockKernels.dct.forward;
    const DctBlockKernel inverse = blockKernels.dct.inverse;
    const BlockErrorKernels& blockError = blockKernels.blockError;
    const int cols = areaBlockCols(input.windowed);
    const int rows = areaBlockRows(input.windowed);
    const int gridX = input.windowed ? kWindowX : 0;
    const int gridY = input.windowed ? kWindowY : 0;
    // The closed loop predicts from the picture it adds back to: one read serves both.
    const bool separatePrevious =
        kKind == CodedPicture::decoded && input.predictFrom != input.addTo;
    // Row tables read once: stores into the output could otherwise alias them.
    int16_t* const* const outRows = output.picture->rows;
    const ptrdiff_t outStride = output.picture->width;
    int16_t* const* const levelRows =
        kBlockOutputs && output.levels ? output.levels->rows : nullptr;
    const int16_t* const* const sourceRows = input.source->rows;
    const ptrdiff_t sourceStride = input.source->width;
    int32_t* const counts = output.levelCounts;
    const bool showsLevels = levelRows || counts;
    const int16_t* const* const predictRows = input.predictFrom->rows;
    const int16_t* const* const addRows = input.addTo->rows;
    uint8_t* const screenedFlags = kBlockOutputs ? output.screened : nullptr;
    int16_t* const blockLevels = kBlockOutputs ? output.blockLevels : nullptr;
    // The display's rows are as long as the picture's (both are the canvas).
    int16_t* const* const displayRows = output.display ? output.display->rows : nullptr;
    const References refs(input);
    alignas(16) Block prediction, previous, error, shownBlock;
    const bool windowed = input.windowed;
#if defined(__wasm__)
    // Only a hint: skipped where a reference picture does not cover the area.
    const int areaX0 = areaBlockX(windowed, 0);
    const int areaX1 = areaBlockX(windowed, cols - 1) + kDctSize;
    const int areaY1 = areaBlockY(windowed, rows - 1) + kDctSize;
    const bool touches = std::min(refs.from->width, refs.to->width) >= areaX1 &&
                         std::min(refs.from->height, refs.to->height) >= areaY1;
#endif
    for (int by = 0; by < rows; ++by) {
        const int y = areaBlockY(windowed, by);
        // The band's first rows; the others follow at the pictures' strides.
        const int16_t* const sourceBand = sourceRows[y];
        const int16_t* const predictBand = predictRows[y];
        const int16_t* const addBand = addRows[y];
        int16_t* const outBand = outRows[y];
#if defined(__wasm__)
        if (touches)
            touchBand(
                {sourceBand, predictBand, addBand, outBand, displayRows ? displayRows[y] : outBand},
                {sourceStride, refs.fromStride, refs.toStride, outStride, outStride}, areaX0,
                areaX1);
#endif
        for (int bx = 0; bx < cols; ++bx) {
            const int x = areaBlockX(windowed, bx);
            // Eight rows of four pictures are more streams than the hardware prefetcher
            // follows: ask for the cache lines of the blocks ahead, one picture's eight per
            // block. All 32 at once, every fourth block, are more misses than the core keeps
            // in flight.
            {
                const int line = bx % kBlocksPerLine;
                const int ahead = std::min(x - line * kDctSize + kPrefetchAhead, kCanvasWidth - 1);
                for (int r = 0; r < kDctSize; ++r) {
                    if (line == 0) __builtin_prefetch(sourceBand + r * sourceStride + ahead);
                    if (line == 1) __builtin_prefetch(predictBand + r * refs.fromStride + ahead);
                    if (line == 2) __builtin_prefetch(addBand + r * refs.toStride + ahead);
                    if (line == 3) __builtin_prefetch(outBand + r * outStride + ahead, 1);
                }
            }
            const int gx = (x - gridX) / kGridSize, gy = (y - gridY) / kGridSize;
            const int block = by * cols + bx;
            const BlockSources sources =
                separatePrevious
                    ? locateBlock<kGridSize, true>(refs, gx, gy, x, y, prediction, previous)
                    : locateBlock<kGridSize, false>(refs, gx, gy, x, y, prediction, previous);
            const bool screened = formAndTransform<Kernels>(blockError, forward, sourceBand + x,
                                                            sourceStride, sources, deadZone, error);
            if (screenedFlags) screenedFlags[block] = screened;
            int16_t* signedLevels = blockLevels ? blockLevels + block * kDctBlockSamples : nullptr;
            bool any = false;
            if (screened) {
                if (signedLevels) std::memset(signedLevels, 0, sizeof(Block));
                if (levelRows)
                    std::fill(std::begin(shownBlock), std::end(shownBlock), int16_t{128});
                if (counts) counts[128] += kDctBlockSamples;
            } else {
                any = quantizer.apply(blockKernels.interQuantizer, error,
                                      showsLevels ? shownBlock : nullptr, signedLevels);
                if (counts) blockError.countShown(shownBlock, counts);
                // All levels 0: every reconstruction is 0, and so is its inverse transform.
                if (any) inverse(error, kDctSize, error, kDctSize);
            }
            if (levelRows) {
                for (int r = 0; r < kDctSize; ++r)
                    std::memcpy(levelRows[y - gridY + r] + x - gridX, shownBlock + kDctSize * r,
                                kDctSize * sizeof(int16_t));
            }
            storeBlock<kKind>(blockError, any ? error : kZeroBlock, sources, outBand + x,
                              outStride);
        }
        // The band's rows, whole, while they are in cache.
        if (displayRows)
            kernels().picture->copyUncached(displayRows[y], outBand, kDctSize * outStride);
    }
}

template <CodedPicture kKind, int kGridSize, bool kBlockOutputs>
void codeAreaWithKernels(const FrameCodingInput& input, const FrameCodingOutput& output) {
#if defined(__wasm_simd128__)
    if (wasmBlockKernelsChosen())
        return codeArea<kKind, kGridSize, WasmKernels, kBlockOutputs>(input, output);
#endif
    codeArea<kKind, kGridSize, ChosenKernels, kBlockOutputs>(input, output);
}

template <CodedPicture kKind, int kGridSize>
void codeAreaWithOutputs(const FrameCodingInput& input, const FrameCodingOutput& output) {
    if (output.levels || output.blockLevels || output.screened)
        codeAreaWithKernels<kKind, kGridSize, true>(input, output);
    else
        codeAreaWithKernels<kKind, kGridSize, false>(input, output);
}

template <CodedPicture kKind>
void codeAreaOfKind(const FrameCodingInput& input, const FrameCodingOutput& output) {
    if (input.windowed)
        codeAreaWithOutputs<kKind, kWindowGrid.size>(input, output);
    else
        codeAreaWithOutputs<kKind, kCanvasGrid.size>(input, output);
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
