// The prediction error of a frame, and its transform coding as a decoder reconstructs it.
#include "modes/mode_parts.h"
#include "modes/quantize_pass.h"

namespace tarnel {

void formPredictionError(const ModeFrames& frames, int frame) {
    if (!frames.source) return;
    frames.work[frame].assign(frames.source[frame]);
    motionCompensate(frames.work[frame], frames.source[frame - 1], frames.field->frame(frame),
                     frames.grid, Compensation::subtract);
}

void reconstructError(Picture& picture, int16_t step, Picture* levels) {
    picture.forwardDct();
    quantizePass()(step, picture, levels);
    picture.inverseDct();
}

}  // namespace tarnel
