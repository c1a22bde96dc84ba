// The modes' routes: a predicted frame coded by the whole-picture passes (the definition) or
// by the block-wise pass, with the same pictures, display frames and bits. Internal to the
// modes library; the checking harness holds the two sides to one result.
#pragma once

#include "kernels/route.h"
#include "modes/error_coder.h"
#include "modes/stream_run.h"

namespace tarnel {

struct ModesRoutes {
    // codeErrorFrame of a selection with a sequence (frames.source non-null).
    int32_t (*codeErrorFrame)(const ModeFrames& frames, int frame, int16_t step, CodedPicture kind,
                              StreamRun* run);
    // The transform coding of a whole prediction-error picture (reconstructError).
    ErrorCoder codeError;
};

// Reference: formPredictionError, codeErrorReference, the add-back, shift and clip passes and
// the display copy. Fast: the frame coder's one pass, and codeErrorFast.
extern const Route<ModesRoutes> kModesRoutes;
// The side this run takes, chosen once by chooseRoute.
const ModesRoutes& modesRoutes();

int32_t codeErrorFrameWholePicture(const ModeFrames& frames, int frame, int16_t step,
                                   CodedPicture kind, StreamRun* run);
int32_t codeErrorFrameBlockwise(const ModeFrames& frames, int frame, int16_t step,
                                CodedPicture kind, StreamRun* run);

}  // namespace tarnel
