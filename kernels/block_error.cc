// The frame coder's blocks, sample by sample.
#include <algorithm>

#include "kernels/variants.h"

namespace tarnel {
namespace {

// Forms the prediction error of an 8x8 block and turns errors back into samples, either decoded
// output or the error shown around 128. The error is packed, row r starting at 8 * r, while
// picture blocks step by their own strides. The error is written in full before the dead-zone
// test, so it is there whichever answer comes back.
bool formErrorReference(const int16_t* source, ptrdiff_t sourceStride, const int16_t* prediction,
                        ptrdiff_t predictionStride, int32_t limit, int16_t* error) {
    for (int r = 0; r < kDctSize; ++r) {
        for (int c = 0; c < kDctSize; ++c)
            error[kDctSize * r + c] = static_cast<int16_t>(source[r * sourceStride + c] -
                                                           prediction[r * predictionStride + c]);
    }
    return kDeadZoneReference.inDeadZone(error, kDctSize, limit);
}

void storeDecodedReference(const int16_t* error, const int16_t* previous, ptrdiff_t previousStride,
                           int16_t* out, ptrdiff_t outStride) {
    for (int r = 0; r < kDctSize; ++r) {
        for (int c = 0; c < kDctSize; ++c) {
            // The cast wraps before the clamp sees the sum: 32767 + 1 becomes -32768 and is stored
            // as 0, not 255.
            const auto sum =
                static_cast<int16_t>(error[kDctSize * r + c] + previous[r * previousStride + c]);
            out[r * outStride + c] = static_cast<int16_t>(std::clamp<int>(sum, 0, 255));
        }
    }
}

void storeClippedReference(const int16_t* previous, ptrdiff_t previousStride, int16_t* out,
                           ptrdiff_t outStride) {
    for (int r = 0; r < kDctSize; ++r) {
        for (int c = 0; c < kDctSize; ++c)
            out[r * outStride + c] =
                static_cast<int16_t>(std::clamp<int>(previous[r * previousStride + c], 0, 255));
    }
}

// Only the top needs a bound: the lowest sum, -32768 + 128 = -32640, still fits 16 bits.
void storeShiftedErrorReference(const int16_t* error, int16_t* out, ptrdiff_t outStride) {
    for (int r = 0; r < kDctSize; ++r) {
        for (int c = 0; c < kDctSize; ++c)
            out[r * outStride + c] =
                static_cast<int16_t>(std::min(error[kDctSize * r + c] + 128, 32767));
    }
}

// The sum stays an int until the clamp, so an error of 32767 gives 255 instead of wrapping.
void storeClippedErrorReference(const int16_t* error, int16_t* out, ptrdiff_t outStride) {
    for (int r = 0; r < kDctSize; ++r) {
        for (int c = 0; c < kDctSize; ++c)
            out[r * outStride + c] =
                static_cast<int16_t>(std::clamp(error[kDctSize * r + c] + 128, 0, 255));
    }
}

// Adds to what counts already holds; samples index it unchecked.
void countShownReference(const int16_t* shown, int32_t* counts) {
    for (int k = 0; k < kDctBlockSamples; ++k) ++counts[shown[k]];
}

}  // namespace

// Filled by position: the two error stores share a signature, so swapping them would still
// compile.
const BlockErrorKernels kBlockErrorReference{formErrorReference,         storeDecodedReference,
                                             storeClippedReference,      storeShiftedErrorReference,
                                             storeClippedErrorReference, countShownReference};

}  // namespace tarnel
