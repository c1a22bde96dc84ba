// The prediction error of a frame, and its transform coding as a decoder reconstructs it.
#include <algorithm>

#include "kernels/kernels.h"
#include "modes/error_coder.h"
#include "modes/frame_loop.h"
#include "modes/routes.h"
#include "modes/stream_run.h"

namespace tarnel {

namespace {

// run[0 ... count-1] := value, written only where it is not already.
void ensureFilled(int16_t* run, int32_t count, int16_t value) {
    const PictureKernels& k = *kernels().picture;
    if (!k.holdsOnly(run, count, value)) k.fill(run, count, value);
}

// The whole-picture passes after the error coding: the add-back (with a field), the shift and
// the clip of each kind.
void finishWholePicture(const ModeFrames& f, int i, CodedPicture kind) {
    Picture& w = f.work[i];
    if (kind == CodedPicture::decoded) {
        if (f.field)
            motionCompensate(w, f.work[i - 1], f.field->frame(i), f.grid, Compensation::add);
    } else {
        w.addConstant(128);
    }
    if (kind != CodedPicture::shiftedError) w.clip(0, 255, 0, 0, kCanvasWidth, kCanvasHeight);
}

}  // namespace

// Each run is read first: the outside of a work picture mostly holds the value already (fresh
// pictures are 0, and an earlier run of the same kind left it).
void fillOutsideWindow(Picture& picture, int16_t value) {
    constexpr int kRight = kWindowX + kWindowWidth;
    ensureFilled(picture.rows[0], kWindowY * kCanvasWidth + kWindowX, value);
    // The right part of each window row runs on into the left part of the next.
    for (int y = kWindowY; y + 1 < kWindowY + kWindowHeight; ++y)
        ensureFilled(picture.rows[y] + kRight, kCanvasWidth - kRight + kWindowX, value);
    const int last = kWindowY + kWindowHeight - 1;
    ensureFilled(picture.rows[last] + kRight, (kCanvasHeight - last) * kCanvasWidth - kRight,
                 value);
}

void fillAroundWindowRows(Picture& picture, int16_t value) {
    ensureFilled(picture.rows[0], kWindowY * kCanvasWidth, value);
    const int below = kWindowY + kWindowHeight;
    ensureFilled(picture.rows[below], (kCanvasHeight - below) * kCanvasWidth, value);
}

void formPredictionError(const ModeFrames& frames, int frame) {
    if (!frames.source) return;
    frames.work[frame].assign(frames.source[frame]);
    motionCompensate(frames.work[frame], frames.source[frame - 1], frames.field->frame(frame),
                     frames.grid, Compensation::subtract);
}

void reconstructError(Picture& picture, int16_t step, Picture* levels) {
    modesRoutes().codeError(picture, step, levels);
}

int32_t codeErrorFrameWholePicture(const ModeFrames& f, int i, int16_t step, CodedPicture kind,
                                   StreamRun* run) {
    Picture& w = f.work[i];
    formPredictionError(f, i);
    const bool counted = run && f.source;
    reconstructError(w, step, counted ? run->canvasLevels() : nullptr);
    if (counted && f.windowed) run->windowFromCanvas();
    finishWholePicture(f, i, kind);
    if (f.target) f.target[i].assign(w);
    return counted ? run->levelBits(f.windowed) : 0;
}

int32_t codeErrorFrameBlockwise(const ModeFrames& f, int i, int16_t step, CodedPicture kind,
                                StreamRun* run) {
    Picture& w = f.work[i];
    Picture* display = f.target ? &f.target[i] : nullptr;
    // The bank keeps basket's frames 0 outside the window, and a zero error codes to zero.
    // Filled first: the pass copies the window's rows whole to the display.
    const int16_t outside = kind == CodedPicture::decoded ? 0 : 128;
    if (f.windowed) fillOutsideWindow(w, outside);
    const FrameCodingInput input{&f.source[i],      &f.source[i - 1], &f.work[i - 1],
                                 f.field->frame(i), f.windowed,       step};
    FrameCodingOutput output{&w};
    output.display = display;
    if (run) output.levelCounts = run->clearedLevelCounts();
    codeFrame(input, kind, output);
    if (display && f.windowed) fillAroundWindowRows(*display, outside);
    return run ? run->countedLevelBits() : 0;
}

int32_t codeErrorFrame(const ModeFrames& f, int i, int16_t step, CodedPicture kind,
                       StreamRun* run) {
    // Without a sequence nothing is added back: the whole-picture passes on what W[i] holds.
    if (!f.source) return codeErrorFrameWholePicture(f, i, step, kind, run);
    return modesRoutes().codeErrorFrame(f, i, step, kind, run);
}

}  // namespace tarnel
