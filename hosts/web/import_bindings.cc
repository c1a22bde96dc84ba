// Importing a clip into a control from the page, in steps the element drives so it can report
// progress and stop between them: begin, the frames (a whole .y4m file, or one decoded
// picture at a time), the search frame by frame, then commit or end. Nothing reaches the
// control before commit.
#include <emscripten/emscripten.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/web/handles.h"
#include "hosts/web/web_control.h"
#include "import/import.h"

namespace tarnel {
namespace {

struct PendingImport {
    SlotFrames frames;
    std::unique_ptr<MotionField> field = std::make_unique<MotionField>();
    FieldReport report;
    std::string error;
    std::vector<uint8_t> luma;  // one decoded picture's luma, at its own size
    double reportValues[4] = {};
};

Handles<PendingImport>& imports() {
    static Handles<PendingImport> held;
    return held;
}

int32_t failed(PendingImport* p, std::string message) {
    p->error = std::move(message);
    return 0;
}

}  // namespace
}  // namespace tarnel

using namespace tarnel;

extern "C" {

// A new import into slot 2 or 3; null for any other slot.
EMSCRIPTEN_KEEPALIVE PendingImport* tarnel_import_begin(int32_t slot) {
    const ImportSlot* s = importSlot(slot);
    if (!s) return nullptr;
    PendingImport* p = imports().add(std::make_unique<PendingImport>());
    p->frames.slot = s;
    p->frames.samples.assign(size_t{kFrameCount} * s->width * s->height, 0);
    return p;
}

EMSCRIPTEN_KEEPALIVE void tarnel_import_end(PendingImport* p) {
    imports().remove(p);
}

// The message of the last step that returned 0, zero-terminated UTF-8.
EMSCRIPTEN_KEEPALIVE const char* tarnel_import_error(PendingImport* p) {
    return p->error.c_str();
}

// The 25 frames out of a whole .y4m file, by the reader and scaler the command line uses.
EMSCRIPTEN_KEEPALIVE int32_t tarnel_import_y4m(PendingImport* p, const uint8_t* bytes,
                                               int32_t length, double start) {
    LumaClip clip;
    SlotFrames frames;
    if (!readY4m({bytes, static_cast<size_t>(length)}, clip, p->error) ||
        !slotFramesFromClip(clip, *p->frames.slot, start, frames, p->error))
        return 0;
    p->frames = std::move(frames);
    return 1;
}

// Frame k (0 ... 24) from a decoded picture of width x height R, G, B, A pixels.
EMSCRIPTEN_KEEPALIVE int32_t tarnel_import_rgba(PendingImport* p, int32_t k, const uint8_t* rgba,
                                                int32_t width, int32_t height) {
    if (k < 0 || k >= kFrameCount) return failed(p, "no frame " + std::to_string(k));
    if (width < 1 || height < 1 || width > kMaxImportSide || height > kMaxImportSide)
        return failed(p, "absurd frame size " + std::to_string(width) + "x" +
                             std::to_string(height) + " (sides 1 ... " +
                             std::to_string(kMaxImportSide) + ")");
    const ImportSlot& slot = *p->frames.slot;
    p->luma.resize(static_cast<size_t>(width) * height);
    lumaFromRgba(rgba, width, height, p->luma.data());
    coverScale(p->luma.data(), width, height, width,
               p->frames.samples.data() + static_cast<size_t>(k) * slot.width * slot.height,
               slot.width, slot.height);
    return 1;
}

// The search of the field by method name ("full", "three-step", "diamond"); 0 for another.
EMSCRIPTEN_KEEPALIVE int32_t tarnel_import_method(PendingImport* p, const char* name,
                                                  int32_t length) {
    const std::string_view method(name, static_cast<size_t>(length));
    if (!parseSearchMethod(method, p->report.method))
        return failed(
            p, "the search is full, three-step or diamond, not '" + std::string(method) + "'");
    return 1;
}

// Searches frame f (1 ... 24) of the field; after frame 24 the report is complete.
EMSCRIPTEN_KEEPALIVE int32_t tarnel_import_search(PendingImport* p, int32_t f) {
    if (f < 1 || f >= kFrameCount) return failed(p, "no frame " + std::to_string(f) + " to search");
    if (f == 1) p->report.work = {};
    p->report.work += searchSlotFrame(p->frames, p->report.method, f, *p->field);
    if (f == kFrameCount - 1) measureSlotField(p->frames, *p->field, p->report);
    return 1;
}

// SAD with zero vectors, SAD with the field, SAD evaluations, candidates.
EMSCRIPTEN_KEEPALIVE const double* tarnel_import_report(PendingImport* p) {
    p->reportValues[0] = static_cast<double>(p->report.sadWithZero);
    p->reportValues[1] = static_cast<double>(p->report.sadWithVectors);
    p->reportValues[2] = static_cast<double>(p->report.work.evaluations);
    p->reportValues[3] = static_cast<double>(p->report.work.candidates);
    return p->reportValues;
}

// The frames (25 x the slot's size, bytes) and the field (the carried tables' layout).
EMSCRIPTEN_KEEPALIVE const uint8_t* tarnel_import_frames(PendingImport* p) {
    return p->frames.samples.data();
}

EMSCRIPTEN_KEEPALIVE const MotionField* tarnel_import_field(PendingImport* p) {
    return p->field.get();
}

// The control takes the frames and field; 0, with the control unchanged, when it refuses.
EMSCRIPTEN_KEEPALIVE int32_t tarnel_import_commit(void* control, PendingImport* p) {
    dropLabRuns(control);  // its sequences may change
    return controlOfHandle(control).importSequence(static_cast<int16_t>(p->frames.slot->number),
                                                   p->frames.samples, *p->field, p->error)
               ? 1
               : 0;
}

// The carried sequences again in both slots.
EMSCRIPTEN_KEEPALIVE void tarnel_restore(void* control) {
    dropLabRuns(control);
    controlOfHandle(control).restore();
}

}  // extern "C"
