// The picture kernels with SSE2. The intrinsics also compile for WebAssembly (emscripten with
// -msse2 -msimd128), where the saturating 16-bit add and subtract become single SIMD
// instructions. Tails shorter than a vector go to the reference kernels.
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "kernels/compensate_frame.h"
#include "kernels/variants.h"

namespace tarnel {

namespace {

// A block copy; memcpy is the fastest one the platform has. Copying onto itself is a no-op.
void copyFast(int16_t* dst, const int16_t* src, int32_t count) {
    if (dst != src) std::memcpy(dst, src, size_t(count) * sizeof(int16_t));
}

#if !defined(__EMSCRIPTEN__)
// Streaming stores need 16-byte alignment: the samples before the first aligned one, and the
// tail, are copied plainly.
void copyUncachedSse2(int16_t* dst, const int16_t* src, int32_t count) {
    int32_t i = 0;
    while (i < count && reinterpret_cast<uintptr_t>(dst + i) % sizeof(__m128i) != 0) {
        dst[i] = src[i];
        ++i;
    }
    for (; i + 16 <= count; i += 16) {
        const auto* q = reinterpret_cast<const __m128i*>(src + i);
        auto* p = reinterpret_cast<__m128i*>(dst + i);
        const __m128i a = _mm_loadu_si128(q);
        const __m128i b = _mm_loadu_si128(q + 1);
        _mm_stream_si128(p, a);
        _mm_stream_si128(p + 1, b);
    }
    // Streamed stores are weakly ordered: the fence makes the copy whole for any later reader.
    _mm_sfence();
    kPictureReference.copy(dst + i, src + i, count - i);
}
#else
// WebAssembly has no stores that bypass the cache, and its memcpy is the engine's own block
// copy, faster than a loop of vector stores.
constexpr auto copyUncachedSse2 = copyFast;
#endif

// Samples ahead of the comparison that holdsOnly asks for: the runs it reads (the outside of a
// picture) are touched by nothing else, so they come from memory, and this core's prefetcher
// alone does not keep up.
constexpr int32_t kHoldsOnlyAhead = 512;

// 32 samples compared per step, one branch on their combined difference.
bool holdsOnlySse2(const int16_t* src, int32_t count, int16_t value) {
    const __m128i v = _mm_set1_epi16(value);
    int32_t i = 0;
    for (; i + 32 <= count; i += 32) {
        if (i + kHoldsOnlyAhead < count) __builtin_prefetch(src + i + kHoldsOnlyAhead);
        const auto* p = reinterpret_cast<const __m128i*>(src + i);
        const __m128i a = _mm_or_si128(_mm_xor_si128(_mm_loadu_si128(p), v),
                                       _mm_xor_si128(_mm_loadu_si128(p + 1), v));
        const __m128i b = _mm_or_si128(_mm_xor_si128(_mm_loadu_si128(p + 2), v),
                                       _mm_xor_si128(_mm_loadu_si128(p + 3), v));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(a, b), _mm_setzero_si128())) != 0xFFFF)
            return false;
    }
    return kPictureReference.holdsOnly(src + i, count - i, value);
}

// 16 samples per step: two vectors keep both load and store ports busy.
void fillSse2(int16_t* dst, int32_t count, int16_t value) {
    const __m128i v = _mm_set1_epi16(value);
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), v);
    }
    kPictureReference.fill(dst + i, count - i, value);
}

void addConstantSse2(int16_t* dst, int32_t count, int16_t value) {
    const __m128i v = _mm_set1_epi16(value);
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        auto* p = reinterpret_cast<__m128i*>(dst + i);
        const __m128i a = _mm_loadu_si128(p);
        const __m128i b = _mm_loadu_si128(p + 1);
        _mm_storeu_si128(p, _mm_adds_epi16(a, v));
        _mm_storeu_si128(p + 1, _mm_adds_epi16(b, v));
    }
    kPictureReference.addConstant(dst + i, count - i, value);
}

void subtractSse2(int16_t* dst, const int16_t* other, int32_t count) {
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        auto* p = reinterpret_cast<__m128i*>(dst + i);
        const auto* q = reinterpret_cast<const __m128i*>(other + i);
        const __m128i a = _mm_subs_epi16(_mm_loadu_si128(p), _mm_loadu_si128(q));
        const __m128i b = _mm_subs_epi16(_mm_loadu_si128(p + 1), _mm_loadu_si128(q + 1));
        _mm_storeu_si128(p, a);
        _mm_storeu_si128(p + 1, b);
    }
    kPictureReference.subtract(dst + i, other + i, count - i);
}

template <Compensation kind>
__m128i compensate(__m128i d, __m128i p) {
    if constexpr (kind == Compensation::subtract) return _mm_sub_epi16(d, p);
    if constexpr (kind == Compensation::copy) return p;
    if constexpr (kind == Compensation::add) return _mm_add_epi16(d, p);
}

// Rows of 8 samples are one full vector, rows of 4 the low half of one.
template <Compensation kind, int size>
void compensateRows(int16_t* dst, ptrdiff_t dstStride, const int16_t* ref, ptrdiff_t refStride) {
    for (int r = 0; r < size; ++r, dst += dstStride, ref += refStride) {
        auto* d = reinterpret_cast<__m128i*>(dst);
        const auto* p = reinterpret_cast<const __m128i*>(ref);
        if constexpr (size == 8) {
            _mm_storeu_si128(d, compensate<kind>(_mm_loadu_si128(d), _mm_loadu_si128(p)));
        } else {
            _mm_storel_epi64(d, compensate<kind>(_mm_loadl_epi64(d), _mm_loadl_epi64(p)));
        }
    }
}

template <Compensation kind, int size>
void compensateFrameSse2(Picture& destination, const Picture& reference,
                         const MotionVector* vectors, const BlockGrid& grid) {
    compensateFrame(destination, reference, vectors, grid, kind, compensateRows<kind, size>);
}

template <int size>
void compensateSized(Picture& destination, const Picture& reference, const MotionVector* vectors,
                     const BlockGrid& grid, Compensation kind) {
    switch (kind) {
        case Compensation::subtract:
            return compensateFrameSse2<Compensation::subtract, size>(destination, reference,
                                                                     vectors, grid);
        case Compensation::copy:
            return compensateFrameSse2<Compensation::copy, size>(destination, reference, vectors,
                                                                 grid);
        case Compensation::add:
            return compensateFrameSse2<Compensation::add, size>(destination, reference, vectors,
                                                                grid);
    }
}

// Block size and kind are chosen once per frame, so the block loop has no branches. The grids
// use blocks of 8 and 4; other sizes take the reference kernel.
void compensateSse2(Picture& destination, const Picture& reference, const MotionVector* vectors,
                    const BlockGrid& grid, Compensation kind) {
    if (grid.size == 8) return compensateSized<8>(destination, reference, vectors, grid, kind);
    if (grid.size == 4) return compensateSized<4>(destination, reference, vectors, grid, kind);
    kPictureReference.compensate(destination, reference, vectors, grid, kind);
}

// With low <= high a clamp; otherwise a select, so that low wins as in the reference.
void clipSse2(int16_t* dst, const int16_t* src, int32_t count, int16_t low, int16_t high) {
    const __m128i lowV = _mm_set1_epi16(low);
    const __m128i highV = _mm_set1_epi16(high);
    int32_t i = 0;
    if (low <= high) {
        for (; i + 16 <= count; i += 16) {
            const auto* s = reinterpret_cast<const __m128i*>(src + i);
            auto* d = reinterpret_cast<__m128i*>(dst + i);
            const __m128i a = _mm_loadu_si128(s);
            const __m128i b = _mm_loadu_si128(s + 1);
            _mm_storeu_si128(d, _mm_min_epi16(_mm_max_epi16(a, lowV), highV));
            _mm_storeu_si128(d + 1, _mm_min_epi16(_mm_max_epi16(b, lowV), highV));
        }
    } else {
        for (; i + 8 <= count; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            const __m128i below = _mm_cmplt_epi16(v, lowV);
            const __m128i above = _mm_andnot_si128(below, _mm_cmpgt_epi16(v, highV));
            const __m128i kept = _mm_andnot_si128(_mm_or_si128(below, above), v);
            const __m128i r = _mm_or_si128(
                kept, _mm_or_si128(_mm_and_si128(below, lowV), _mm_and_si128(above, highV)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), r);
        }
    }
    kPictureReference.clip(dst + i, src + i, count - i, low, high);
}

}  // namespace

const PictureKernels kPictureSse2{copyFast, fillSse2,       addConstantSse2,  subtractSse2,
                                  clipSse2, compensateSse2, copyUncachedSse2, holdsOnlySse2};

}  // namespace tarnel
