// The tables each variant file defines, gathered into the slots by slots.cc. Internal to the
// kernels library: everything else reaches them through kernels() and kernelSlot().
//
// The build sets TARNEL_KERNELS_SSE2 where it compiles the SSE2 files (x86 and WebAssembly),
// TARNEL_KERNELS_X86 for the x86-only ones, TARNEL_KERNELS_WASM for the SIMD128 ones (whose
// tables kernels.h holds as constants).
#pragma once

#include "kernels/kernels.h"

namespace tarnel {

extern const PictureKernels kPictureReference;
extern const GreyKernels kGreyReference;
extern const DctKernels kDctReference;
extern const QuantizerKernels kQuantizerReference;
extern const QuantizerKernels kQuantizerPortable;
extern const InterQuantizerKernels kInterQuantizerReference;
extern const DeadZoneKernels kDeadZoneReference;
extern const SadKernels kSadReference;
extern const HuffmanKernels kHuffmanReference;
extern const HuffmanKernels kHuffmanPortable;
extern const HistogramKernels kHistogramReference;
extern const BlockErrorKernels kBlockErrorReference;

#if defined(TARNEL_KERNELS_SSE2)
extern const PictureKernels kPictureSse2;
extern const GreyKernels kGreySse2;
extern const InterQuantizerKernels kInterQuantizerSse2;
extern const DeadZoneKernels kDeadZoneSse2;
extern const SadKernels kSadSse2;
extern const HistogramKernels kHistogramSse2;
extern const BlockErrorKernels kBlockErrorSse2;
#endif

#if defined(TARNEL_KERNELS_X86)
extern const DctKernels kDctSse2;
extern const DctKernels kDctAvx2;  // only when the processor has AVX2
#endif

}  // namespace tarnel
