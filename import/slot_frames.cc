// The slot's 25 frames out of a clip held in memory.
#include "import/import.h"

namespace tarnel {

const ImportSlot* importSlot(int number) {
    switch (number) {
        case 2:
            return &kCifSlot;
        case 3:
            return &kQcifSlot;
        default:
            return nullptr;
    }
}

bool slotFramesFromClip(const LumaClip& clip, const ImportSlot& slot, double start,
                        SlotFrames& frames, std::string& error, const ImportProgress& progress) {
    int indices[kFrameCount];
    // Every index is settled before any scaling, so a clip that is too short fails without work
    // done.
    if (!pickFrames(static_cast<int>(clip.frames.size()), clip.rate, start, slot, indices, error))
        return false;
    // Built aside and moved out at the end, so a failure or a cancel leaves the caller's frames
    // untouched.
    SlotFrames made;
    // Only the address is kept: the slot must outlive the frames.
    made.slot = &slot;
    made.samples.resize(static_cast<size_t>(kFrameCount) * slot.width * slot.height);
    for (int k = 0; k < kFrameCount; ++k) {
        uint8_t* out = made.samples.data() + static_cast<size_t>(k) * slot.width * slot.height;
        // Indices may repeat: a 15 fps clip in the 30 fps slot gives 0, 0, 1, 1 and so on.
        coverScale(clip.frames[indices[k]], clip.width, clip.height, clip.width, out, slot.width,
                   slot.height);
        // Mapped after scaling, in the output, because the clip's own bytes are read-only.
        if (clip.fullRange) studioFromFullRange(out, static_cast<size_t>(slot.width) * slot.height);
        if (progress && !progress(k + 1, kFrameCount)) {
            error = "the import was cancelled";
            return false;
        }
    }
    frames = std::move(made);
    return true;
}

}  // namespace tarnel
