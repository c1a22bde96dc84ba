/*
 * Hands a control its source frames, fields, display buffers and work pictures. For sequences 2
 * and 3, sourceFrames and motionField both ask imported() first, so frames and vectors come from
 * the same origin. Display and work pictures are created when first requested and then reused with
 * whatever they hold.
 */
#include "material/material.h"

namespace tarnel {

const char* sequenceName(int sequence) {
    switch (sequence) {
        case kSyntheticSequence:
            return "synthetic";
        case kCifSequence:
            return "claire";
        case kQcifSequence:
            return "basket";
        default:
            return nullptr;
    }
}

// Depends on the number alone, so an import leaves the rate as it was.
int32_t sequenceFrameRate(int sequence) {
    switch (sequence) {
        case kSyntheticSequence:
            return 25;
        case kCifSequence:
            return 15;
        case kQcifSequence:
            return 30;
        default:
            return 0;
    }
}

FrameBank::FrameBank(const ModuleData& data, Tone& tone) : tone_(tone) {
    // Compares addresses, not contents: any other ModuleData object gets a store of its own, which
    // ownSources_ keeps alive.
    if (&data == &carriedData()) {
        sources_ = &carriedSources();
    } else {
        ownSources_ = std::make_unique<SourceStore>(data);
        sources_ = ownSources_.get();
    }
}

Picture* FrameBank::sourceFrames(int sequence) {
    // Imported frames bypass the store, so they neither trigger a conversion nor sound the tone.
    if (imported(sequence)) return imported_[sequence - kCifSequence]->frames;
    Picture* frames = sources_->frames(sequence);
    // frames() has to run first, because its conversion is what sets the failure mark. The null
    // test keeps unknown numbers away from the toneSounded_ index.
    if (frames && sources_->failed(sequence) && !toneSounded_[sequence - 1]) {
        // One tone per sequence, not one per frame: every frame of it fails alike.
        tone_.sound(1000, 500);
        toneSounded_[sequence - 1] = true;
    }
    return frames;
}

const MotionField* FrameBank::motionField(int sequence) const {
    if (imported(sequence)) return &imported_[sequence - kCifSequence]->field;
    switch (sequence) {
        case kSyntheticSequence:
            return &syntheticField();
        case kCifSequence:
            return &cifField();
        case kQcifSequence:
            return &qcifField();
        default:
            return nullptr;
    }
}

DisplayBuffer* FrameBank::displayBuffer(int target) {
    if (target < 0 || target >= kDisplayBufferCount) return nullptr;
    DisplayBuffer& display = displayBuffers_[target];
    // The set is created as a whole, so the first frame stands for all 25.
    if (display.frames[0].empty())
        Picture::createZeroedSet(display.frames, kFrameCount, kCanvasWidth, kCanvasHeight);
    return &display;
}

Picture* FrameBank::workPictures() {
    static Picture shared[kFrameCount];
    if (shared[0].empty())
        Picture::createZeroedSet(shared, kFrameCount, kCanvasWidth, kCanvasHeight);
    return shared;
}

const MotionField& syntheticField() {
    // The initializer runs once, on the first call; later calls return the same object.
    static const MotionField field = [] {
        MotionField built;
        buildSyntheticField(built);
        return built;
    }();
    return field;
}

}  // namespace tarnel
