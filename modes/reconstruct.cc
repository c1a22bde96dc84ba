// The prediction error of a frame, and its transform coding as a decoder reconstructs it.
#include "modes/error_coder.h"
#include "modes/mode_parts.h"

namespace tarnel {

void formPredictionError(const ModeFrames& frames, int frame) {
    if (!frames.source) return;
    frames.work[frame].assign(frames.source[frame]);
    motionCompensate(frames.work[frame], frames.source[frame - 1], frames.field->frame(frame),
                     frames.grid, Compensation::subtract);
}

void reconstructError(Picture& picture, int16_t step, Picture* levels) {
    errorCoder()(picture, step, levels);
}

}  // namespace tarnel
