// The coding lab in the module: plain C exports over a control's own sequences (carried or
// imported), each answering with one JSON text that the element's module parses. The last run
// of each control is kept, so that asking for blocks and maps of its frames costs no new run.
#include <emscripten/emscripten.h>

#include <map>
#include <memory>
#include <string>

#include "hosts/web/web_control.h"
#include "lab/lab.h"

namespace tarnel {
namespace {

lab::SequenceLabel labelOf(const char* name) {
    return name ? lab::SequenceLabel(name) : std::nullopt;
}

struct CachedRun {
    const Picture* frames = nullptr;
    const MotionField* field = nullptr;
    lab::Settings settings;
    std::unique_ptr<lab::Run> run;
};

std::map<const void*, CachedRun>& cache() {
    static std::map<const void*, CachedRun> runs;
    return runs;
}

// The answer of the last call, valid until the next one.
const char* answer(std::string json) {
    static std::string text;
    text = std::move(json);
    return text.c_str();
}

// Vectors 0 carried, 1 full, 2 three-step, 3 diamond.
constexpr int32_t kLastVectors = static_cast<int32_t>(lab::Vectors::diamond);

std::optional<lab::Settings> settingsOf(int32_t step, int32_t loop, int32_t estimate,
                                        int32_t vectors) {
    if (step < -32768 || step > 32767 || loop < 0 || loop > 1 || estimate < 0 || estimate > 1 ||
        vectors < 0 || vectors > kLastVectors)
        return std::nullopt;
    return lab::Settings{static_cast<int16_t>(step), static_cast<lab::Loop>(loop),
                         static_cast<lab::Estimate>(estimate), static_cast<lab::Vectors>(vectors)};
}

// The control's run of sequence `sequence` with these settings, run now unless it is the last.
// An import or restore drops the kept run (its pictures may be freed and their addresses
// reused), so frames and field identify the sequence.
const lab::Run* runOf(void* w, int32_t sequence, const lab::Settings& settings) {
    const auto s = lab::bankSequence(controlOfHandle(w).bank, sequence);
    if (!s) return nullptr;
    CachedRun& c = cache()[w];
    const lab::Settings& t = c.settings;
    if (!c.run || c.frames != s->frames || c.field != s->field || t.step != settings.step ||
        t.loop != settings.loop || t.estimate != settings.estimate ||
        t.vectors != settings.vectors) {
        c.run.reset();  // one run's pictures at a time
        c.run = std::make_unique<lab::Run>(*s, settings);
        c.frames = s->frames;
        c.field = s->field;
        c.settings = settings;
    }
    return c.run.get();
}

}  // namespace

void dropLabRuns(const void* w) {
    cache().erase(w);
}

}  // namespace tarnel

using namespace tarnel;

extern "C" {

// Every answer is a JSON text, or null (0) when an argument selects nothing: a sequence
// outside 1...3, a step outside -32768...32767, a loop or estimate outside 0...1 (open,
// closed; demo, runlevel), vectors outside 0...3 (carried, full, three-step, diamond), a frame
// outside 1...24, a block outside the sequence's area. `name` is what the element calls the
// sequence, UTF-8, for the answer's "sequenceName" (0: the clip came without a name).

EMSCRIPTEN_KEEPALIVE const char* tarnel_lab_frames(void* w, int32_t sequence, int32_t step,
                                                   int32_t loop, int32_t estimate, int32_t vectors,
                                                   const char* name) {
    const auto settings = settingsOf(step, loop, estimate, vectors);
    const lab::Run* run = settings ? runOf(w, sequence, *settings) : nullptr;
    return run ? answer(lab::runJson(run->result(), labelOf(name))) : nullptr;
}

// `steps` holds `count` steps; loops and estimates are bit sets (1 open, 2 closed; 1 demo, 2
// runlevel), run in that order for each step, one run at a time, all with the same vectors.
EMSCRIPTEN_KEEPALIVE const char* tarnel_lab_sweep(void* w, int32_t sequence, const int32_t* steps,
                                                  int32_t count, int32_t loops, int32_t estimates,
                                                  int32_t vectors) {
    const auto s = lab::bankSequence(controlOfHandle(w).bank, sequence);
    if (!s || count < 0 || loops < 1 || loops > 3 || estimates < 1 || estimates > 3 ||
        vectors < 0 || vectors > kLastVectors)
        return nullptr;
    lab::SweepRequest request;
    request.vectors = static_cast<lab::Vectors>(vectors);
    request.threads = 1;
    request.loops.clear();
    request.estimates.clear();
    for (int32_t k = 0; k < count; ++k) {
        if (steps[k] < -32768 || steps[k] > 32767) return nullptr;
        request.steps.push_back(static_cast<int16_t>(steps[k]));
    }
    if (loops & 1) request.loops.push_back(lab::Loop::open);
    if (loops & 2) request.loops.push_back(lab::Loop::closed);
    if (estimates & 1) request.estimates.push_back(lab::Estimate::demo);
    if (estimates & 2) request.estimates.push_back(lab::Estimate::runLevel);
    return answer(lab::sweepJson(lab::sweep(*s, request)));
}

EMSCRIPTEN_KEEPALIVE const char* tarnel_lab_block(void* w, int32_t sequence, int32_t step,
                                                  int32_t loop, int32_t estimate, int32_t vectors,
                                                  int32_t frame, int32_t col, int32_t row,
                                                  const char* name) {
    const auto settings = settingsOf(step, loop, estimate, vectors);
    const lab::Run* run = settings ? runOf(w, sequence, *settings) : nullptr;
    if (!run) return nullptr;
    const auto block = lab::inspectBlock(*run, frame, col, row);
    return block ? answer(lab::blockJson(*block, run->result(), labelOf(name))) : nullptr;
}

// `of`: 0 level bits, 1 SAD, 2 squared error.
EMSCRIPTEN_KEEPALIVE const char* tarnel_lab_heatmap(void* w, int32_t sequence, int32_t step,
                                                    int32_t loop, int32_t estimate, int32_t vectors,
                                                    int32_t frame, int32_t of, const char* name) {
    const auto settings = settingsOf(step, loop, estimate, vectors);
    if (!settings || frame < 1 || frame >= kFrameCount || of < 0 || of > 2) return nullptr;
    const lab::Run* run = runOf(w, sequence, *settings);
    return run ? answer(lab::mapJson(*run, frame, static_cast<lab::MapOf>(of), labelOf(name)))
               : nullptr;
}

}  // extern "C"
