// The whole-picture operations: each walks the sample block as one linear run.
#include <algorithm>

#include "kernels/kernels.h"

namespace tarnel {

namespace {
// This picture's sample count, but never more than the source holds: a smaller source fills
// the start of the block and leaves the rest as it was.
using CopyKernel = void (*)(int16_t* dst, const int16_t* src, int32_t count);
void copyPicture(Picture& to, const Picture& from, CopyKernel copy) {
    const int32_t count = std::min(to.samples(), from.samples());
    if (count > 0) copy(to.data(), from.data(), count);
}
}  // namespace

Picture& Picture::assign(const Picture& source) {
    copyPicture(*this, source, kernels().picture->copy);
    return *this;
}

Picture& Picture::assignUncached(const Picture& source) {
    copyPicture(*this, source, kernels().picture->copyUncached);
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
