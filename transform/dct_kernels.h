// The vectorized block transforms, each bit-identical to the reference. Internal to the
// transform library: callers take them through forwardDctKernel() / availableDctKernels().
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarnel {

#if defined(__x86_64__) || defined(__i386__)
#define TARNEL_DCT_X86 1
void forwardDctSse2(const int16_t* src, ptrdiff_t srcStride, int16_t* dst, ptrdiff_t dstStride);
void inverseDctSse2(const int16_t* src, ptrdiff_t srcStride, int16_t* dst, ptrdiff_t dstStride);
// Only when __builtin_cpu_supports("avx2").
void forwardDctAvx2(const int16_t* src, ptrdiff_t srcStride, int16_t* dst, ptrdiff_t dstStride);
void inverseDctAvx2(const int16_t* src, ptrdiff_t srcStride, int16_t* dst, ptrdiff_t dstStride);
#endif

#if defined(__wasm_simd128__)
#define TARNEL_DCT_WASM 1
void forwardDctWasm(const int16_t* src, ptrdiff_t srcStride, int16_t* dst, ptrdiff_t dstStride);
void inverseDctWasm(const int16_t* src, ptrdiff_t srcStride, int16_t* dst, ptrdiff_t dstStride);
#endif

}  // namespace tarnel
