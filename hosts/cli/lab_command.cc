// `tarnel lab VERB`: the coding lab on the command line.
#include <unistd.h>

#include <memory>

#include "hosts/cli/cli.h"
#include "modes/modes.h"

namespace tarnel::cli {

namespace {

// A value outside the enum falls through the switch to the general usage text.
const char* verbUsage(LabVerb verb) {
    switch (verb) {
        case LabVerb::frames:
            return kLabFramesUsage;
        case LabVerb::sweep:
            return kLabSweepUsage;
        case LabVerb::block:
            return kLabBlockUsage;
        case LabVerb::heatmap:
            return kLabHeatmapUsage;
    }
    return kLabUsage;
}

// The outputs a verb was asked for, claimed before any work.
struct Outputs {
    // Holds what is claimed, staged and committed. A verb stages its outputs one by one and calls
    // commit() last, so a failure on the way returns before the commit.
    StagedFiles files;
    bool toStdout = false;  // some output is "-"
    bool any = false;

    // An empty path means that the option was not given: it counts as success and leaves `any`
    // unset, so runLab can pass all four paths without testing them.
    bool claim(const std::string& path, const char* role, StagedFiles::Kind kind,
               std::string& error) {
        if (path.empty()) return true;
        any = true;
        toStdout |= path == "-";
        return files.claim(path, role, kind, error);
    }
    // Success for an empty path too, so that a verb can put it straight into its chain of ||
    // tests.
    bool text(const std::string& path, const std::string& content, std::string& error) {
        return path.empty() ||
               files.stage(
                   path, [&](FILE* f) { return writeBytes(f, content.data(), content.size()); },
                   error);
    }
    // Takes over the surface and destroys it whether or not staging worked, so the caller must not
    // touch it afterwards. Unlike text() it has no test for an empty path: callers check that
    // first, which also saves drawing a picture nobody asked for.
    bool png(const std::string& path, cairo_surface_t* surface, std::string& error) {
        const bool staged = files.stage(
            path, [&](FILE* f) { return writePng(f, surface); }, error);
        cairo_surface_destroy(surface);
        return staged;
    }
    // The table goes to a terminal, or anywhere when nothing else is written.
    void print(const std::string& table) const {
        // With --csv to a file and stdout piped, nothing is printed; with no output option the
        // same pipe gets the table. One "-" among the outputs silences the table, which would
        // otherwise mix with the data.
        if (!toStdout && (!any || isatty(STDOUT_FILENO))) std::fputs(table.c_str(), stdout);
    }
};

// front() needs non-empty lists. parseLabOptions fills an empty one with a default, and for verbs
// other than sweep it admits a single value.
lab::Settings settingsOf(const LabOptions& o) {
    return {o.step, o.loops.front(), o.estimates.front(), o.vectors};
}

int frames(const LabOptions& o, const lab::Sequence& s, Outputs& out) {
    const SequenceNames names(o.imports);
    std::string error;
    const lab::RunResult run = lab::runTotals(s, settingsOf(o));
    // The first step to fail ends the chain with its message in `error`, so commit() is reached
    // only when each requested output has been staged.
    if (!out.text(o.csv, framesCsv(run), error) ||
        !out.text(o.json, lab::runJson(run, names.shown(run.sequence)) + "\n", error) ||
        (!o.plot.empty() && !out.png(o.plot, drawFramesPlot(run, names), error)) ||
        !out.files.commit(error))
        return fail(error);
    out.print(framesTable(run, names));
    return 0;
}

int sweep(const LabOptions& o, const lab::Sequence& s, Outputs& out) {
    const SequenceNames names(o.imports);
    // A sweep passes the whole lists on, where the other verbs reduce them to one setting with
    // settingsOf().
    lab::SweepRequest request{o.steps, o.loops, o.estimates, o.vectors, o.threads};
    std::vector<lab::RunResult> runs;
    {
        // The inner braces end the bar's life before a table or an error message is written.
        ProgressBar bar;
        runs = lab::sweep(s, request, [&](size_t done, size_t total) {
            bar.show("sweep", static_cast<long>(done), static_cast<long>(total));
        });
    }
    std::string error;
    if (!out.text(o.csv, sweepCsv(runs), error) ||
        (!o.plot.empty() && !out.png(o.plot, drawSweepPlot(runs, names), error)) ||
        !out.files.commit(error))
        return fail(error);
    out.print(sweepTable(runs, names));
    return 0;
}

int block(const LabOptions& o, const lab::Sequence& s, Outputs& out) {
    const SequenceNames names(o.imports);
    const lab::Run run(s, settingsOf(o));
    // Block and frame are dereferenced untested here: parseLabOptions refuses the verb without
    // them.
    const auto [col, row] = *o.block;
    const auto report = lab::inspectBlock(run, *o.frame, col, row);
    if (!report) return fail("--block: no such block");  // checked before the run
    std::string error;
    if (!out.text(o.json, lab::blockJson(*report, run.result(), names.shown(s.number)) + "\n",
                  error) ||
        !out.files.commit(error))
        return fail(error);
    out.print(blockText(*report, run.result(), names));
    return 0;
}

int heatmap(const LabOptions& o, const lab::Sequence& s, Outputs& out) {
    const SequenceNames names(o.imports);
    const lab::Run run(s, settingsOf(o));
    const lab::BlockMaps& maps = run.maps(*o.frame);
    const std::vector<int64_t> values = lab::mapValues(maps, *o.of);
    // Indexed by the value of `--of`, so the entries must stand in the order of that enum.
    static const char* const kUnits[] = {"level bits", "SAD", "squared error"};
    const char* unit = kUnits[int(*o.of)];
    std::string error;
    if (!out.text(o.csv, heatCsv(values, maps.cols), error)) return fail(error);
    if (!o.png.empty()) {
        // The picture holds pointers to the frame and to `values`, so both must live until
        // drawHeatMap returns.
        const HeatMapPicture picture{
            &s.frames[*o.frame],
            s.windowed,
            maps.cols,
            maps.rows,
            &values,
            labTitle(run.result(), names),
            names.of(s.number),
            "frame " + std::to_string(*o.frame) + ": " + unit + " per block",
            unit};
        if (!out.png(o.png, drawHeatMap(picture), error)) return fail(error);
    }
    if (!out.files.commit(error)) return fail(error);
    out.print(heatTable(values, maps.cols));
    return 0;
}

}  // namespace

// Help is answered before any file is claimed. After that the inputs are registered, the outputs
// claimed, the clips imported and the block checked, and only then does a verb start its work; the
// verb's result becomes the return value.
int runLab(const LabOptions& o) {
    if (o.help) {
        // A plain `lab --help` arrives with verb -1 and gets the general text. The range test
        // relies on heatmap being the last verb of the enum.
        const bool verbKnown = int(o.verb) >= 0 && int(o.verb) <= int(LabVerb::heatmap);
        std::fputs(verbKnown ? verbUsage(o.verb) : kLabUsage, stdout);
        return 0;
    }
    Outputs out;
    std::string error;
    for (const ImportRequest& clip : o.imports) out.files.addInput(clip.file, "--import");
    if (!out.claim(o.csv, "--csv", StagedFiles::kText, error) ||
        !out.claim(o.json, "--json", StagedFiles::kText, error) ||
        !out.claim(o.plot, "--plot", StagedFiles::kBinary, error) ||
        !out.claim(o.png, "--png", StagedFiles::kBinary, error))
        return fail(error);
    // Declared before the bank, so it is destroyed after it.
    NoticeTone tone;
    const auto bank = std::make_unique<FrameBank>(carriedData(), tone);
    if (!importInto(o.imports, o.importSettings, *bank, error)) return fail(error);
    const lab::Sequence s = *lab::bankSequence(*bank, *o.sequence);
    // The parser only knows the largest grid; here the block is held against the chosen sequence's
    // own. Counting starts at 0, so with 22 columns the last valid one is 21.
    if (o.block) {
        const int cols = areaBlockCols(s.windowed), rows = areaBlockRows(s.windowed);
        if (o.block->first >= cols || o.block->second >= rows)
            return fail("--block: " + std::to_string(o.block->first) + "," +
                        std::to_string(o.block->second) + " lies outside " +
                        SequenceNames(o.imports).of(s.number) + "'s " + std::to_string(cols) +
                        " x " + std::to_string(rows) + " blocks");
    }
    switch (o.verb) {
        case LabVerb::frames:
            return frames(o, s, out);
        case LabVerb::sweep:
            return sweep(o, s, out);
        case LabVerb::block:
            return block(o, s, out);
        case LabVerb::heatmap:
            return heatmap(o, s, out);
    }
    return 2;
}

}  // namespace tarnel::cli
