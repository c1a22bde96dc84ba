/*
 * Plays a list of calls against one control and writes what came of them, all or nothing. `run`
 * parses every call and claims every output first, then invokes the calls in order and paints when
 * one asks for it. Session carries what must outlast a paint: the trace, the frames, and what each
 * display buffer holds. Frames are staged while they are shown; the other outputs are staged after
 * the last call, from the control's final state. One commit at the end puts the files in place.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <memory>

#include "hosts/cli/cli.h"

namespace tarnel::cli {

namespace {

// The container: repaint requests are remembered until the host paints.
class CliHost final : public Host {
public:
    // Only notes the request: painting here would run OnDraw inside the call that is still being
    // invoked. `run` looks at the flag once the call has returned.
    void requestRepaint() override { repaintRequested = true; }
    void showAboutBox() override {
        const AboutBoxText& a = aboutBoxText();
        // Each length is passed explicitly, so the texts need no terminating null.
        std::printf("%.*s\n%.*s\n%.*s\n[%.*s]\n", int(a.title.size()), a.title.data(),
                    int(a.line.size()), a.line.data(), int(a.notice.size()), a.notice.data(),
                    int(a.button.size()), a.button.data());
        std::fflush(stdout);
    }
    bool repaintRequested = false;
};

// Script calls come before those of options.calls, whatever their order on the command line, and
// the numbering runs on: after a script of three lines the first of options.calls is "call 4".
bool collectCalls(const RunOptions& options, std::vector<Call>& calls, std::string& error) {
    for (const std::string& script : options.scripts) {
        std::vector<ScriptLine> lines;
        if (!readScript(script, lines, error)) return false;
        for (ScriptLine& line : lines) {
            Call c;
            c.where = "call " + std::to_string(calls.size() + 1) + " (" + script + " line " +
                      std::to_string(line.number) + ")";
            c.text = std::move(line.text);
            calls.push_back(std::move(c));
        }
    }
    for (const std::string& text : options.calls) {
        Call c;
        c.where = "call " + std::to_string(calls.size() + 1);
        c.text = text;
        calls.push_back(std::move(c));
    }
    // Parsing waits until all calls are gathered, so an unreadable script is reported before a
    // malformed call.
    for (Call& c : calls)
        if (!parseCall(c, error)) return false;
    return true;
}

// Everything a run produces before its outputs are written.
struct Session {
    CliHost host;
    VirtualClock clock;
    NoticeTone tone;
    // Created with host, clock and tone, and declared after them so that it is destroyed before
    // them.
    std::unique_ptr<ShellControl> shell;
    RecordingSurface recording{clock};
    std::unique_ptr<CairoSurface> canvas;  // only when frames are wanted
    // Not owned; it must be set before a paint that has a canvas.
    StagedFiles* files = nullptr;
    std::string framesDir;
    std::vector<Frame> frames;  // each written to the frames folder as it is shown
    std::string framesError;    // the first frame that could not be written
    std::string trace;
    int paints = 0;
    Content held[2];              // what display buffers 0 and 1 hold
    std::optional<Content> bits;  // the last bits mode that ran
    int16_t bitsBuffer = kNoBuffer;

    // Needs `shell` to be set. The request is cleared before drawing, so one made during OnDraw
    // survives and is seen after the next call.
    void paint() {
        host.repaintRequested = false;
        CtarnelCtrl& c = shell->control;
        recording.clear();
        c.OnDraw(&recording, Rect{0, 0, kCanvasWidth, kCanvasHeight});
        paints++;
        const PaintReport& report = c.lastPaint();
        // The copy is noted before the mode's own result: when both wrote the same buffer, the
        // mode's content is what remains in `held`.
        if (report.copiedSequence != 0) held[report.copyBuffer] = Content{0, report.copiedSequence};
        if (report.mode != 0) {
            const Content made{report.mode, report.job.sequence, report.job.step};
            if (isDisplayBuffer(report.job.targetBuffer)) held[report.job.targetBuffer] = made;
            // Kept even when the mode's target is no display buffer, since the bits chart is drawn
            // from the labels and not from a buffer.
            if (modeWritesLabels(report.mode)) {
                bits = made;
                bitsBuffer = report.job.targetBuffer;
            }
        }
        // The trace comes before the canvas check because it is wanted without frames too.
        appendTrace(trace, paints, recording);
        if (!canvas) return;
        // The picture must be written inside this callback, as the next commands draw over the
        // same canvas.
        replay(recording, *canvas, [&](int64_t time, int image) {
            Frame f{time, 0};
            // `image` counts the copies of this paint from 0, so with report.frames.first 4 the
            // third copy (image 2) is frame 6. A picture that began without a copy has image -1
            // and gets no buffer or frame number.
            if (image >= 0 && image < report.frames.count) {
                f.buffer = report.presentedBuffer;
                f.frame = report.frames.first + image;
            }
            // paint returns nothing, so the first error is kept for stageOutputs. Later frames are
            // skipped, which also keeps that message from being overwritten.
            if (!framesError.empty() ||
                !files->stageInto(
                    framesDir, [&](FILE* file) { return writePng(file, canvas->surface()); },
                    f.staged, framesError))
                return;
            frames.push_back(f);
        });
    }
};

// Frame file names: the time in ms, zero-padded to one width so that names sort in the order
// shown, then the buffer and frame of a display buffer's picture (0040.000ms-b0-f00.png);
// pictures shown at the same time get _1, _2, ... after the time, which keeps that order.
std::vector<std::string> frameNames(const std::vector<Frame>& frames) {
    int64_t latest = 0;
    for (const Frame& f : frames) latest = std::max(latest, f.time);
    // A latest time of 12345 makes every time five digits wide, so 40 becomes 00040; below 10000
    // the width is four.
    int width = std::max<int>(4, static_cast<int>(std::to_string(latest).size()));
    std::vector<std::string> names;
    int repeat = 0;
    for (size_t i = 0; i < frames.size(); i++) {
        // Looks only at the frame before, so frames of equal time must be neighbours. Times 40,
        // 40, 80 give 0040.000ms, 0040.000ms_1 and 0080.000ms.
        repeat = i > 0 && frames[i].time == frames[i - 1].time ? repeat + 1 : 0;
        // Even the widest 64-bit time and int values need fewer than 70 characters, so `n`, a sum
        // of snprintf results, stays inside the array.
        char name[96];
        int n = std::snprintf(name, sizeof name, "%0*" PRId64 ".000ms", width, frames[i].time);
        if (repeat) n += std::snprintf(name + n, sizeof name - n, "_%d", repeat);
        if (frames[i].buffer != kNoBuffer)
            n += std::snprintf(name + n, sizeof name - n, "-b%d-f%02d", frames[i].buffer,
                               frames[i].frame);
        std::snprintf(name + n, sizeof name - n, ".png");
        names.push_back(name);
    }
    return names;
}

bool stageBytes(StagedFiles& files, const std::string& path, const void* bytes, size_t size,
                std::string& error) {
    return files.stage(
        path, [&](FILE* f) { return writeBytes(f, bytes, size); }, error);
}

// Takes over `surface` and destroys it whether or not staging worked; the caller must not use it
// again.
bool stagePng(StagedFiles& files, const std::string& path, cairo_surface_t* surface,
              std::string& error) {
    bool staged = files.stage(
        path, [&](FILE* f) { return writePng(f, surface); }, error);
    cairo_surface_destroy(surface);
    return staged;
}

// The frames were written as they were shown; now that every time is known they get names.
bool nameFrames(StagedFiles& files, const std::vector<Frame>& frames, std::string& error) {
    std::vector<std::string> names = frameNames(frames);
    for (size_t i = 0; i < frames.size(); i++)
        if (!files.nameStaged(frames[i].staged, names[i], error)) return false;
    return true;
}

// Every output is checked before any call runs; nothing may be written over a script.
bool claimOutputs(const RunOptions& options, StagedFiles& files, std::string& error) {
    // Inputs go first because addInput cannot fail: a clash between an input and an output is
    // found by the claims that follow.
    for (const std::string& script : options.scripts) files.addInput(script, "--script");
    for (const ImportRequest& clip : options.imports) files.addInput(clip.file, "--import");
    for (const RunOptions::Dump& d : options.dumps)
        if (!files.claim(d.file, "--dump-buffer", StagedFiles::kBinary, error)) return false;
    // The pairs refer to the strings in `options` instead of copying them. An empty path means the
    // output was not asked for.
    const std::pair<const std::string&, const char*> texts[] = {{options.labels, "--labels"},
                                                                {options.trace, "--trace"}};
    for (auto [path, role] : texts)
        if (!path.empty() && !files.claim(path, role, StagedFiles::kText, error)) return false;
    const std::pair<const std::string&, const char*> pictures[] = {{options.sheet, "--sheet"},
                                                                   {options.bits, "--bits"}};
    for (auto [path, role] : pictures)
        if (!path.empty() && !files.claim(path, role, StagedFiles::kBinary, error)) return false;
    return options.frames.empty() || files.claimDirectory(options.frames, "--frames", error);
}

bool stageOutputs(const RunOptions& options, Session& s, StagedFiles& files, std::string& error) {
    const SequenceNames names(options.imports);
    CtarnelCtrl& c = s.shell->control;
    for (const RunOptions::Dump& d : options.dumps) {
        const DisplayBuffer* display = c.bank.displayBuffer(d.buffer);
        // A buffer number without a display buffer reaches the writer as a null pointer.
        const Picture* buffer = display != nullptr ? display->frames : nullptr;
        if (!files.stage(
                d.file, [&](FILE* f) { return writeBufferDump(f, buffer); }, error))
            return false;
    }
    if (!options.labels.empty() &&
        !files.stage(
            options.labels, [&](FILE* f) { return writeLabels(f, c.bank); }, error))
        return false;
    if (!options.trace.empty() &&
        !stageBytes(files, options.trace, s.trace.data(), s.trace.size(), error))
        return false;
    if (!options.sheet.empty()) {
        // The default is the target buffer as the last call left it, which need not be a display
        // buffer. The check below also guards the index into `held` and the pointer from
        // displayBuffer.
        int buffer = options.sheetBuffer.value_or(c.targetBuffer);
        if (buffer != 0 && buffer != 1) {
            error = "--sheet '" + options.sheet + "': the target buffer " + std::to_string(buffer) +
                    " is no display buffer; give --sheet-buffer";
            return false;
        }
        // As presentation shows the frames.
        SheetInput input{c.bank.displayBuffer(buffer)->frames,
                         bufferName(int16_t(buffer)) + " - " + describe(s.held[buffer], names),
                         names.of(s.held[buffer].sequence),
                         c.showsWindow(),
                         c.showsLabelsOver(int16_t(buffer)),
                         &c.bank};
        if (!stagePng(files, options.sheet, drawSheet(input), error)) return false;
    }
    if (!options.bits.empty()) {
        // The optional is filled only by a paint that ran a mode writing labels; requesting such a
        // mode is not enough.
        if (!s.bits) {
            error = "--bits '" + options.bits +
                    "': no bits mode (mvstream, predstream or stream) ran in this run";
            return false;
        }
        const std::string title = describe(*s.bits, names) + ", " + bufferName(s.bitsBuffer);
        if (!stagePng(files, options.bits,
                      drawBitsChart(labelBits(c.bank), title, names.of(s.bits->sequence)), error))
            return false;
    }
    // A frame that failed during a paint fails the run here. Other outputs may be staged by now,
    // but none is in place.
    if (!s.framesError.empty()) {
        error = s.framesError;
        return false;
    }
    return options.frames.empty() || nameFrames(files, s.frames, error);
}

// One line on standard error for a call that did nothing of what it names.
void warn(const Call& call, const std::string& what) {
    // Control characters in the call's text are escaped, so a line break in it cannot split the
    // warning.
    std::fprintf(stderr, "warning: %s\n", escapeControls("'" + call.text + "' " + what).c_str());
}

}  // namespace

// Returns 0 on success, 2 when a warning was given under options.strict, and otherwise what `fail`
// returns.
int run(const RunOptions& options) {
    std::string error;
    std::vector<Call> calls;
    if (!collectCalls(options, calls, error)) return fail(error);
    const bool anyOutput = !options.dumps.empty() || !options.labels.empty() ||
                           !options.frames.empty() || !options.sheet.empty() ||
                           !options.bits.empty() || !options.trace.empty();
    if (calls.empty() && !anyOutput)
        std::fputs("warning: no calls and no outputs: the run does nothing\n", stderr);

    // Declared before the session, which points to it, so it outlives the session.
    StagedFiles files;
    if (!claimOutputs(options, files, error)) return fail(error);
    Session s;
    const ClassFactory* factory = nullptr;
    if (DllGetClassObject(kControlClassId, &factory) != kOk) return fail("no control class");
    s.shell = static_cast<const ControlFactory*>(factory)->create(s.host, s.clock, s.tone);
    s.files = &files;
    if (!options.frames.empty()) {
        // The canvas must exist before the first paint, or that paint would yield no frames.
        s.canvas = std::make_unique<CairoSurface>();
        s.framesDir = options.frames;
    }
    CtarnelCtrl& control = s.shell->control;
    // Before the first paint: a failure leaves nothing written and nothing shown.
    if (!importInto(options.imports, options.importSettings, control.bank, error))
        return fail(error);

    // A container paints a control once as soon as it shows it, before any call.
    s.paint();

    bool warned = false;
    // Points into `calls`, which must not grow or shrink during the loop.
    const Call* pendingMode = nullptr;  // the call whose mode request no paint has run yet
    for (const Call& call : calls) {
        if (call.method) {
            // Taken before the call so that a change shows. A call that sets the mode already
            // requested counts as no new request.
            const int16_t modeBefore = control.requestedMode;
            invoke(control, call.method->dispid, call.args);
            if (const std::string what = callWarning(call, control); !what.empty()) {
                warn(call, what);
                warned = true;
            }
            // Tested before this call may become pending itself, so the warning names the older
            // one. If A requests a mode without a repaint and B then changes it, A is warned about
            // and B takes its place.
            if (pendingMode && control.requestedMode != modeBefore) {
                warn(*pendingMode,
                     "requests a mode that no paint ran: '" + call.text + "' replaced it");
                warned = true;
                pendingMode = nullptr;
            }
            if (modeWord(control.requestedMode) && control.requestedMode != modeBefore)
                pendingMode = &call;
            if (!s.host.repaintRequested) continue;
        }
        // A call without a method comes straight here and paints whether or not a repaint was
        // requested.
        s.paint();
        // A paint that ran no mode leaves the request pending for a later one.
        if (control.lastPaint().mode != 0) pendingMode = nullptr;
    }
    if (pendingMode) {
        warn(*pendingMode, "requests a mode that no paint ran");
        warned = true;
    }
    // Returns before the commit, so a strict run with warnings leaves no output, and frames
    // already staged are removed with `files`.
    if (warned && options.strict) return 2;
    if (!stageOutputs(options, s, files, error) || !files.commit(error)) return fail(error);
    return 0;
}

}  // namespace tarnel::cli
