// The motion field of imported frames, searched with the rules of the carried fields.
#include <cstring>

#include "import/import.h"

namespace tarnel {
namespace {

struct MethodName {
    SearchMethod method;
    std::string_view name;
};
constexpr MethodName kMethodNames[] = {{SearchMethod::full, "full"},
                                       {SearchMethod::threeStep, "three-step"},
                                       {SearchMethod::diamond, "diamond"}};

// Slot 2: 8x8 blocks, range 16; slot 3: 4x4 blocks, range 8. Either way 36 x 44 blocks.
MotionSearch slotSearch(const ImportSlot& slot, SearchMethod method) {
    return slot.number == kCifSlot.number ? MotionSearch{8, 16, method}
                                          : MotionSearch{4, 8, method};
}

}  // namespace

bool parseSearchMethod(std::string_view name, SearchMethod& method) {
    for (const MethodName& m : kMethodNames)
        if (m.name == name) {
            method = m.method;
            return true;
        }
    return false;
}

const char* searchMethodName(SearchMethod method) {
    for (const MethodName& m : kMethodNames)
        if (m.method == method) return m.name.data();
    return "";
}

bool searchSlotField(const SlotFrames& frames, SearchMethod method, MotionField& field,
                     FieldReport& report, const ImportProgress& progress) {
    const ImportSlot& slot = *frames.slot;
    const MotionSearch search = slotSearch(slot, method);
    report = {};
    report.method = method;
    std::memset(field.vectors[0], 0, sizeof field.vectors[0]);
    for (int f = 1; f < kFrameCount; ++f) {
        const LumaPlane current{frames.frame(f), slot.width, slot.height, slot.width};
        const LumaPlane reference{frames.frame(f - 1), slot.width, slot.height, slot.width};
        report.work += estimateFrameMotion(current, reference, search, &field.vectors[f][0][0]);
        if (progress && !progress(f, kFrameCount - 1)) return false;
    }
    const FieldCost cost =
        measureField(frames.samples.data(), slot.width, slot.height, search.blockSize, field);
    report.sadWithZero = cost.withZero;
    report.sadWithVectors = cost.withVectors;
    return true;
}

}  // namespace tarnel
