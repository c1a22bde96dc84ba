// The motion field of imported frames, searched with the rules of the carried fields.
#include <cstring>

#include "import/import.h"

namespace tarnel {
namespace {

// The carried fields' rules for the slot's sequence.
MotionSearch slotSearch(const ImportSlot& slot, SearchMethod method) {
    // The returned pointer is dereferenced unchecked, so the slot's number must be one that
    // fieldRules knows.
    return fieldRules(slot.number)->search(method);
}

}  // namespace

// Searches frame f against frame f - 1, so f must be 1 ... 24. Frames can be searched in separate
// calls, but frame 0 of the field is cleared only by the call with f == 1.
SearchWork searchSlotFrame(const SlotFrames& frames, SearchMethod method, int f,
                           MotionField& field) {
    const ImportSlot& slot = *frames.slot;
    if (f == 1) std::memset(field.vectors[0], 0, sizeof field.vectors[0]);
    const LumaPlane current{frames.frame(f), slot.width, slot.height, slot.width};
    const LumaPlane reference{frames.frame(f - 1), slot.width, slot.height, slot.width};
    return estimateFrameMotion(current, reference, slotSearch(slot, method),
                               &field.vectors[f][0][0]);
}

void measureSlotField(const SlotFrames& frames, const MotionField& field, FieldReport& report) {
    const ImportSlot& slot = *frames.slot;
    // The block size comes from the rules for report.method, so the method must be set before this
    // call.
    const FieldCost cost = measureField(frames.samples.data(), slot.width, slot.height,
                                        slotSearch(slot, report.method).blockSize, field);
    report.sadWithZero = cost.withZero;
    report.sadWithVectors = cost.withVectors;
}

bool searchSlotField(const SlotFrames& frames, SearchMethod method, MotionField& field,
                     FieldReport& report, const ImportProgress& progress) {
    // Clearing the report first lets `work` add up from zero over the 24 searches.
    report = {};
    report.method = method;
    for (int f = 1; f < kFrameCount; ++f) {
        report.work += searchSlotFrame(frames, method, f, field);
        // Progress is asked after frame 24 too; a refusal there still returns false and leaves
        // both SAD sums at 0.
        if (progress && !progress(f, kFrameCount - 1)) return false;
    }
    measureSlotField(frames, field, report);
    return true;
}

}  // namespace tarnel
