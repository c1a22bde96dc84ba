// The transform coding of a prediction error as a decoder reconstructs it.
#include "modes/mode_parts.h"
#include "modes/quantize_pass.h"

namespace tarnel {

void reconstructError(Picture& picture, int16_t step, Picture* levels) {
    picture.forwardDct();
    quantizePass()(step, picture, levels);
    picture.inverseDct();
}

}  // namespace tarnel
