// The whole-picture operations: each walks the sample block as one linear run.
#include <algorithm>

#include "kernels/kernels.h"

namespace tarnel {

Picture& Picture::assign(const Picture& source) {
    // This picture's sample count, but never more than the source holds: a smaller source
    // fills the start of the block and leaves the rest as it was.
    const int32_t count = std::min(samples(), source.samples());
    if (count > 0) kernels().picture->copy(data(), source.data(), count);
    return *this;
}

Picture& Picture::fill(int16_t value) {
    if (!empty()) kernels().picture->fill(data(), samples(), value);
    return *this;
}

Picture& Picture::addConstant(int16_t value) {
    if (!empty()) kernels().picture->addConstant(data(), samples(), value);
    return *this;
}

Picture& Picture::subtract(const Picture* other) {
    if (other == nullptr || other->width != width || other->height != height || empty()) {
        return *this;
    }
    kernels().picture->subtract(data(), other->data(), samples());
    return *this;
}

}  // namespace tarnel
