// The frame coder's blocks against a picture's rows, sample by sample.
#include <algorithm>

#include "kernels/variants.h"

namespace tarnel {
namespace {

void formErrorReference(const int16_t* const* rows, int x, int y, const int16_t* prediction,
                        int16_t* error) {
    for (int r = 0; r < kDctSize; ++r) {
        const int16_t* s = rows[y + r] + x;
        for (int c = 0; c < kDctSize; ++c)
            error[kDctSize * r + c] = static_cast<int16_t>(s[c] - prediction[kDctSize * r + c]);
    }
}

void storeDecodedReference(const int16_t* error, const int16_t* previous, int16_t* const* rows,
                           int x, int y) {
    for (int r = 0; r < kDctSize; ++r) {
        int16_t* out = rows[y + r] + x;
        for (int c = 0; c < kDctSize; ++c) {
            const int i = kDctSize * r + c;
            out[c] = static_cast<int16_t>(
                std::clamp<int>(static_cast<int16_t>(error[i] + previous[i]), 0, 255));
        }
    }
}

void storeShiftedErrorReference(const int16_t* error, int16_t* const* rows, int x, int y) {
    for (int r = 0; r < kDctSize; ++r) {
        int16_t* out = rows[y + r] + x;
        for (int c = 0; c < kDctSize; ++c)
            out[c] = static_cast<int16_t>(std::min(error[kDctSize * r + c] + 128, 32767));
    }
}

void storeClippedErrorReference(const int16_t* error, int16_t* const* rows, int x, int y) {
    for (int r = 0; r < kDctSize; ++r) {
        int16_t* out = rows[y + r] + x;
        for (int c = 0; c < kDctSize; ++c)
            out[c] = static_cast<int16_t>(std::clamp(error[kDctSize * r + c] + 128, 0, 255));
    }
}

}  // namespace

const BlockErrorKernels kBlockErrorReference{formErrorReference, storeDecodedReference,
                                             storeShiftedErrorReference,
                                             storeClippedErrorReference};

}  // namespace tarnel
