// The plain definition of the grey conversion.
#include "kernels/variants.h"

namespace tarnel {
namespace {

void greyRunReference(uint8_t* dst, const int16_t* src, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t v = uint8_t(src[i]);  // low 8 bits, no clipping
        dst[4 * i + 0] = v;
        dst[4 * i + 1] = v;
        dst[4 * i + 2] = v;
        dst[4 * i + 3] = 0;
    }
}

}  // namespace

const GreyKernels kGreyReference{greyRunReference};

}  // namespace tarnel
