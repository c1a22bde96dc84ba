// Whether a block of prediction error lies inside the quantizer's dead zone, from its energy:
// the sum of squares, plainly in 64 bits.
#include "kernels/variants.h"

namespace tarnel {
namespace {

bool inDeadZoneReference(const int16_t* block, ptrdiff_t stride, int32_t limit) {
    int64_t energy = 0;
    for (int r = 0; r < kDctSize; ++r) {
        for (int c = 0; c < kDctSize; ++c) {
            const int64_t sample = block[r * stride + c];
            energy += sample * sample;
        }
    }
    return energy <= int64_t{limit} * limit;
}

}  // namespace

const DeadZoneKernels kDeadZoneReference{inDeadZoneReference};

}  // namespace tarnel
