// The sequences as carried: their frames embedded at build time.
#include "material/embedded.h"

namespace tarnel::embedded {

DataBlock claireFrames() {
    return {reinterpret_cast<const uint8_t*>(kClaireFrames), kClaireFramesSize};
}

DataBlock basketFrames() {
    return {reinterpret_cast<const uint8_t*>(kBasketFrames), kBasketFramesSize};
}

}  // namespace tarnel::embedded
