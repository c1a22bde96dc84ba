// The sample kernels of every subsystem, one table of function pointers per family.
//
// Each family has a plain reference entry (the definition) and one slot per way of running it
// faster: portable C++ with a different algorithm, SSE2, AVX2, WebAssembly SIMD. A slot is
// empty where this build or this processor lacks it. The tables are filled once, at the first
// call, from what the processor has; TARNEL_REFERENCE=1 in the environment makes every family
// take its reference entry, so a whole test suite can run both ways. Every filled slot gives
// exactly the reference's results, bit for bit (tests/kernels checks each one).
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernels/block_coding.h"
#include "kernels/block_size.h"
#include "picture/picture.h"

namespace tarnel {

struct VlcEntry;
class InterQuantizer;

// The slots, in order of preference: the last one a family has is the one it runs.
enum KernelSlot : int {
    kSlotReference,
    kSlotPortable,  // plain C++, a faster algorithm or a loop the compiler vectorizes
    kSlotSse2,      // also filled in the WebAssembly build, which maps SSE2 onto SIMD128
    kSlotAvx2,      // only when the processor has AVX2
    kSlotWasm,      // WebAssembly SIMD128
    kSlotCount
};
const char* kernelSlotName(int slot);

// Picture operations. Linear runs of count >= 0 samples; any count, no alignment required.
struct PictureKernels {
    void (*copy)(int16_t* dst, const int16_t* src, int32_t count);
    void (*fill)(int16_t* dst, int32_t count, int16_t value);
    void (*addConstant)(int16_t* dst, int32_t count, int16_t value);      // saturating
    void (*subtract)(int16_t* dst, const int16_t* other, int32_t count);  // saturating
    // dst[i] = src[i] < low ? low : src[i] > high ? high : src[i]; src may equal dst.
    void (*clip)(int16_t* dst, const int16_t* src, int32_t count, int16_t low, int16_t high);
    // motionCompensate: wrapping 16-bit arithmetic, edge extension outside the reference.
    void (*compensate)(Picture& destination, const Picture& reference, const MotionVector* vectors,
                       const BlockGrid& grid, Compensation kind);
    // copy, for a destination that is not read again soon: where the slot can, its stores
    // bypass the caches, so they neither fetch the destination nor evict what is in use.
    void (*copyUncached)(int16_t* dst, const int16_t* src, int32_t count);
    // True when each of the count samples equals value: reading is cheaper than a fill that
    // changes nothing.
    bool (*holdsOnly)(const int16_t* src, int32_t count, int16_t value);
};

// Screen images: count >= 0 samples to count pixels B, G, R, 0 with B = G = R = the low 8 bits
// of the sample.
struct GreyKernels {
    void (*greyRun)(uint8_t* dst, const int16_t* src, int32_t count);
};

// One 8x8 block transform: reads 64 samples at src (row stride in samples), writes the 64
// rounded results at dst. All 64 inputs are read before any output is written, so src may
// equal dst. Results are stored as their low 16 bits (no clipping).
using DctBlockKernel = void (*)(const int16_t* src, ptrdiff_t srcStride, int16_t* dst,
                                ptrdiff_t dstStride);
// 8x8 DCT-II / DCT-III, orthonormal, single precision, rounded half away from zero.
struct DctKernels {
    DctBlockKernel forward;
    DctBlockKernel inverse;
};

// The quantizer on 64 coefficients in row-major block order, in place, under the rules of
// `coding`; step 0 leaves the block unchanged.
struct QuantizerKernels {
    void (*quantize)(int16_t step, BlockCoding coding, int16_t* block);
    void (*dequantize)(int16_t step, BlockCoding coding, int16_t* block);
};

// Inter quantization and reconstruction of `count` coefficients in place, each on its own;
// quantizeShowingLevels also writes each level + 128, clipped to 0..255, to `levels`. Both
// return whether any level is non-zero.
struct InterQuantizerKernels {
    bool (*quantize)(const InterQuantizer& q, int16_t* coefficients, int32_t count);
    bool (*quantizeShowingLevels)(const InterQuantizer& q, int16_t* coefficients, int16_t* levels,
                                  int32_t count);
};

// Largest dead-zone limit the screen takes: 16 squares of limit + 1 stay below 2^31.
inline constexpr int32_t kDeadZoneScreenLimit = 11584;
// True when the 8x8 block at `block` (row stride in samples) has a Euclidean norm of at most
// `limit` (0..kDeadZoneScreenLimit). The transform is orthonormal, so then no coefficient is
// larger than `limit` either; the float butterfly's rounding adds far less than 0.5 at these
// magnitudes (below 2^17 throughout), so the rounded |c| <= limit too. With
// limit = 3 * step - 1 every inter level of the block is 0.
struct DeadZoneKernels {
    bool (*inDeadZone)(const int16_t* block, ptrdiff_t stride, int32_t limit);
};

// Sum of absolute differences of two square blocks of 8-bit samples, 4x4 or 8x8; the result
// is at most 64 * 255.
using SadKernel = uint32_t (*)(const uint8_t* a, ptrdiff_t aStride, const uint8_t* b,
                               ptrdiff_t bStride);
struct SadKernels {
    SadKernel sad4;
    SadKernel sad8;
};

// Gives e[0..n-1] Huffman lengths and codes for the probabilities p[0..n-1] (n >= 2), sorting
// both; entries come out by rising length.
struct HuffmanKernels {
    void (*makeCode)(int32_t n, float* p, VlcEntry* e);
};

// Bins of a histogram by low byte.
inline constexpr size_t kHistogramByteBins = 256;

// The least and the greatest of some samples.
struct SampleExtent {
    int16_t low;
    int16_t high;
};

// Histogram counting. countLowBytes: samples >= 1 samples counted by their low 8 bits into
// counts[0..kHistogramByteBins-1] (overwritten), and their extent; when the extent spans at
// most 256 values, their low bytes tell them apart, so the counts are the samples' histogram.
// countRange: every sample within low ... low + range - 1, counted at index sample - low into
// four tables t[0..3] of range bins that are summed afterwards (neighbouring samples go to
// different tables).
struct HistogramKernels {
    SampleExtent (*countLowBytes)(const int16_t* s, size_t samples, int32_t* counts);
    void (*countRange)(const int16_t* s, size_t samples, int32_t low, int32_t* const t[4]);
};

// The frame coder's 8x8 blocks. A block is its top-left sample and a row stride in samples;
// `error` is 64 samples in row-major order, 16-byte aligned.
struct BlockErrorKernels {
    // error := the source block - the prediction block, in wrapping 16-bit arithmetic. Returns
    // what DeadZoneKernels::inDeadZone answers for that error and `limit`
    // (0..kDeadZoneScreenLimit).
    bool (*formError)(const int16_t* source, ptrdiff_t sourceStride, const int16_t* prediction,
                      ptrdiff_t predictionStride, int32_t limit, int16_t* error);
    // out := the wrapped sum error + previous, clipped to 0..255.
    void (*storeDecoded)(const int16_t* error, const int16_t* previous, ptrdiff_t previousStride,
                         int16_t* out, ptrdiff_t outStride);
    // out := previous clipped to 0..255: the decoded block of an all-zero error.
    void (*storeClipped)(const int16_t* previous, ptrdiff_t previousStride, int16_t* out,
                         ptrdiff_t outStride);
    // out := error + 128, saturated at 32767.
    void (*storeShiftedError)(const int16_t* error, int16_t* out, ptrdiff_t outStride);
    // out := error + 128, clipped to 0..255.
    void (*storeClippedError)(const int16_t* error, int16_t* out, ptrdiff_t outStride);
    // counts[shown[k]] += 1 for the 64 samples of `shown` (each 0..255, 16-byte aligned).
    void (*countShown)(const int16_t* shown, int32_t* counts);
};

// One entry per family; in a slot's set, null where the slot lacks that family.
struct KernelSet {
    const PictureKernels* picture;
    const GreyKernels* grey;
    const DctKernels* dct;
    const QuantizerKernels* quantizer;
    const InterQuantizerKernels* interQuantizer;
    const DeadZoneKernels* deadZone;
    const SadKernels* sad;
    const HuffmanKernels* huffman;
    const HistogramKernels* histogram;
    const BlockErrorKernels* blockError;
};

// The kernels every operation runs: per family the reference under TARNEL_REFERENCE=1, else
// the last slot this build and processor fill. No entry is null.
const KernelSet& kernels();
// What `slot` (0 ... kSlotCount-1) holds on this build and processor, for the checking harness
// and the benchmarks.
const KernelSet& kernelSlot(int slot);

// True when TARNEL_REFERENCE=1 in the environment.
bool referenceKernelsOnly();

#if defined(__wasm_simd128__)
// The module's SIMD128 block kernels. With no processor to ask, its build knows them when it is
// compiled, so their tables are constants here: a caller that takes a table as a constant calls
// its entries directly, where a call through a table costs the module about three times what it
// costs natively. wasmBlockKernelsChosen() tells whether kernels() runs them (not under
// TARNEL_REFERENCE=1).
namespace wasm {
void forwardDct(const int16_t* src, ptrdiff_t srcStride, int16_t* dst, ptrdiff_t dstStride);
void inverseDct(const int16_t* src, ptrdiff_t srcStride, int16_t* dst, ptrdiff_t dstStride);
bool quantize(const InterQuantizer& q, int16_t* coefficients, int32_t count);
bool quantizeShowingLevels(const InterQuantizer& q, int16_t* coefficients, int16_t* levels,
                           int32_t count);
bool formError(const int16_t* source, ptrdiff_t sourceStride, const int16_t* prediction,
               ptrdiff_t predictionStride, int32_t limit, int16_t* error);
void storeDecoded(const int16_t* error, const int16_t* previous, ptrdiff_t previousStride,
                  int16_t* out, ptrdiff_t outStride);
void storeClipped(const int16_t* previous, ptrdiff_t previousStride, int16_t* out,
                  ptrdiff_t outStride);
void storeShiftedError(const int16_t* error, int16_t* out, ptrdiff_t outStride);
void storeClippedError(const int16_t* error, int16_t* out, ptrdiff_t outStride);
void countShown(const int16_t* shown, int32_t* counts);
// formError and, unless the block is screened, forwardDct of the error into coefficients (an
// 8x8 block, rows back to back). Returns whether it is screened: limit >= 0 and the error's
// energy is at most limit^2, as formError answers; a limit < 0 screens nothing.
bool formErrorForward(const int16_t* source, ptrdiff_t sourceStride, const int16_t* prediction,
                      ptrdiff_t predictionStride, int32_t limit, int16_t* coefficients);
}  // namespace wasm

inline constexpr DctKernels kDctWasm{wasm::forwardDct, wasm::inverseDct};
inline constexpr InterQuantizerKernels kInterQuantizerWasm{wasm::quantize,
                                                           wasm::quantizeShowingLevels};
inline constexpr BlockErrorKernels kBlockErrorWasm{wasm::formError,         wasm::storeDecoded,
                                                   wasm::storeClipped,      wasm::storeShiftedError,
                                                   wasm::storeClippedError, wasm::countShown};

// True when kernels() holds the three tables above.
bool wasmBlockKernelsChosen();
#endif

}  // namespace tarnel
