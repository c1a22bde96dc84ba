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
    void requestRepaint() override { repaintRequested = true; }
    void showAboutBox() override {
        const AboutBoxText& a = aboutBoxText();
        std::printf("%.*s\n%.*s\n%.*s\n[%.*s]\n", int(a.title.size()), a.title.data(),
                    int(a.line.size()), a.line.data(), int(a.notice.size()), a.notice.data(),
                    int(a.button.size()), a.button.data());
        std::fflush(stdout);
    }
    bool repaintRequested = false;
};

class NoticeTone final : public Tone {
public:
    void sound(int32_t frequencyHz, int32_t durationMs) override {
        std::fprintf(stderr, "tarnel: (tone %d Hz, %d ms)\n", frequencyHz, durationMs);
    }
};

int fail(const std::string& message) {
    std::fprintf(stderr, "tarnel: %s\n", message.c_str());
    return 2;
}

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
    for (Call& c : calls)
        if (!parseCall(c, error)) return false;
    return true;
}

// Everything a run produces before its outputs are written.
struct Session {
    CliHost host;
    VirtualClock clock;
    NoticeTone tone;
    std::unique_ptr<ShellControl> shell;
    RecordingSurface recording{clock};
    std::unique_ptr<CairoSurface> canvas;  // only when frames are wanted
    std::vector<Frame> frames;
    std::string trace;
    int paints = 0;
    int16_t lastMode = 0;
    int16_t lastModeSequence = 0;
    bool encodeFailed = false;

    void paint() {
        host.repaintRequested = false;
        CtarnelCtrl& c = shell->control;
        int16_t mode = c.requestedMode;
        recording.clear();
        c.OnDraw(&recording, Rect{0, 0, kCanvasWidth, kCanvasHeight});
        paints++;
        if (mode >= 1 && mode <= 9 && c.requestedMode == 0) {
            lastMode = mode;
            lastModeSequence = c.sequence;
        }
        appendTrace(trace, paints, recording);
        if (!canvas) return;
        replay(recording, *canvas, [&](int64_t time) {
            Frame f{time, {}};
            encodeFailed |= !encodePng(canvas->surface(), f.png);
            frames.push_back(std::move(f));
        });
    }
};

// Frame file names: the time in ms, zero-padded to one width so that names sort in the order
// shown; pictures shown at the same time get _1, _2, ... after the first.
std::vector<std::string> frameNames(const std::vector<Frame>& frames) {
    int64_t latest = 0;
    for (const Frame& f : frames) latest = std::max(latest, f.time);
    int width = std::max<int>(4, static_cast<int>(std::to_string(latest).size()));
    std::vector<std::string> names;
    int repeat = 0;
    for (size_t i = 0; i < frames.size(); i++) {
        repeat = i > 0 && frames[i].time == frames[i - 1].time ? repeat + 1 : 0;
        char name[64];
        if (repeat)
            std::snprintf(name, sizeof name, "%0*" PRId64 ".000ms_%d.png", width, frames[i].time,
                          repeat);
        else
            std::snprintf(name, sizeof name, "%0*" PRId64 ".000ms.png", width, frames[i].time);
        names.push_back(name);
    }
    return names;
}

bool stageBytes(StagedFiles& files, const std::string& path, const void* bytes, size_t size,
                std::string& error) {
    return files.stage(
        path, [&](FILE* f) { return writeBytes(f, bytes, size); }, error);
}

bool stagePng(StagedFiles& files, const std::string& path, cairo_surface_t* surface,
              std::string& error) {
    std::vector<uint8_t> png;
    bool encoded = encodePng(surface, png);
    cairo_surface_destroy(surface);
    if (!encoded) {
        error = "cannot encode '" + path + "'";
        return false;
    }
    return stageBytes(files, path, png.data(), png.size(), error);
}

bool stageFrames(StagedFiles& files, const std::string& dir, const std::vector<Frame>& frames,
                 std::string& error) {
    std::vector<std::string> names = frameNames(frames);
    for (size_t i = 0; i < frames.size(); i++) {
        const std::vector<uint8_t>& png = frames[i].png;
        if (!stageBytes(files, dir + "/" + names[i], png.data(), png.size(), error)) return false;
    }
    return true;
}

bool stageOutputs(const RunOptions& options, Session& s, StagedFiles& files, std::string& error) {
    CtarnelCtrl& c = s.shell->control;
    for (const RunOptions::Dump& d : options.dumps) {
        const DisplayBuffer* display = c.bank.displayBuffer(d.buffer);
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
        int buffer = options.sheetBuffer.value_or(c.targetBuffer);
        if (buffer != 0 && buffer != 1) {
            error = "--sheet '" + options.sheet + "': the target buffer " + std::to_string(buffer) +
                    " is no display buffer; give --sheet-buffer";
            return false;
        }
        // As presentation shows the frames.
        SheetInput input{c.bank.displayBuffer(buffer)->frames, buffer, c.showsWindow(), &c.bank};
        if (!stagePng(files, options.sheet, drawSheet(input), error)) return false;
    }
    if (!options.bits.empty()) {
        std::vector<std::optional<int64_t>> bits = labelBits(c.bank);
        bool any = false;
        for (const auto& b : bits) any |= b.has_value();
        if (!any) {
            error = "--bits '" + options.bits +
                    "': no frame label holds a bit count (run mvstream, predstream or stream)";
            return false;
        }
        if (!stagePng(files, options.bits, drawBitsChart(bits, {s.lastModeSequence, s.lastMode}),
                      error))
            return false;
    }
    if (!options.frames.empty()) {
        if (s.encodeFailed) {
            error = "--frames '" + options.frames + "': a frame could not be encoded";
            return false;
        }
        if (!stageFrames(files, options.frames, s.frames, error)) return false;
    }
    return true;
}

// Every output or none: a failure removes what was staged, and a frames directory made here.
bool writeOutputs(const RunOptions& options, Session& s, std::string& error) {
    bool madeDirectory = false;
    if (!options.frames.empty()) {
        if (mkdir(options.frames.c_str(), 0777) == 0) {
            madeDirectory = true;
        } else if (errno != EEXIST) {
            error = "cannot create directory '" + options.frames + "': " + std::strerror(errno);
            return false;
        }
    }
    bool done;
    {
        StagedFiles files;
        done = stageOutputs(options, s, files, error) && files.commit(error);
    }
    if (!done && madeDirectory) rmdir(options.frames.c_str());
    return done;
}

}  // namespace

int run(const RunOptions& options) {
    std::string error;
    std::vector<Call> calls;
    if (!collectCalls(options, calls, error)) return fail(error);

    Session s;
    const ClassFactory* factory = nullptr;
    if (DllGetClassObject(kControlClassId, &factory) != kOk) return fail("no control class");
    s.shell = static_cast<const ControlFactory*>(factory)->create(s.host, s.clock, s.tone);
    if (!options.frames.empty()) s.canvas = std::make_unique<CairoSurface>();

    for (const Call& call : calls) {
        if (!call.method) {
            s.paint();
            continue;
        }
        invoke(s.shell->control, call.method->dispid, call.args);
        if (s.host.repaintRequested) s.paint();
    }
    if (!writeOutputs(options, s, error)) return fail(error);
    return 0;
}

}  // namespace tarnel::cli
