// The command-line host: parses calls and options, runs one control on the virtual clock,
// replays what each paint drew onto a Cairo canvas and writes the requested outputs.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "control/control.h"
#include "control/shell/shell.h"
#include "hosts/cli/output/staged_files.h"
#include "import/import.h"
#include "lab/lab.h"
#include "platform/recording.h"

namespace tarnel::cli {

// ---- Calls ----------------------------------------------------------------------------------

// One call as the user wrote it: a method name and its arguments, or the word "paint".
struct Call {
    std::string where;  // "call 3" or "call 3 (calls.txt line 5)", for messages
    std::string text;
    const MethodInfo* method = nullptr;  // nullptr for "paint"
    std::vector<Argument> args;
};

// Splits `call.text` into the method and its converted arguments. Integers are decimal with
// an optional sign and must fit 16 bits; a text method takes everything after the first space.
// On failure `error` is the complete message line (without "tarnel: ").
bool parseCall(Call& call, std::string& error);

// The non-blank, non-comment lines of a script with their line numbers.
struct ScriptLine {
    int number;
    std::string text;
};
bool readScript(const std::string& path, std::vector<ScriptLine>& lines, std::string& error);

// ---- Options --------------------------------------------------------------------------------

// Sets `path` to the file of the output option `option` (a `path` still empty is one not
// given yet). An empty file name, or the option given a second time, would leave an output
// unwritten without a word: both are refused with `error`.
bool takeOutputPath(const std::string& option, const std::string& value, std::string& path,
                    std::string& error);

// ---- Numbers --------------------------------------------------------------------------------

// Every number an option takes is plain decimal: digits, with a leading '-' only where a whole
// number may be negative and a '.' only where a fraction is allowed. Hex, exponents, "inf",
// "nan", a '+' and blanks are refused (nullopt).

// A whole number from `low` to `high` into `value` (left alone when false).
bool parseWhole(std::string_view text, int64_t low, int64_t high, int64_t& value);
// A number of 0 or more with an optional fraction ("3", "3.5", ".5"), correctly rounded.
std::optional<double> parseDecimal(std::string_view text);
// The same written form as the exact fraction it denotes, in lowest terms ("7.5" is 15/2,
// "29.97" 2997/100); nullopt past 18 digits of fraction or int64.
struct Fraction {
    int64_t num;  // >= 0
    int64_t den;  // >= 1
};
std::optional<Fraction> parseDecimalFraction(std::string_view text);

// ---- Import ---------------------------------------------------------------------------------

// A clip for slot 2 or 3.
// One line on standard error, redrawn in place as work goes on: only on a terminal, and
// cleared when the bar goes.
class ProgressBar {
public:
    ProgressBar();
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // "LABEL [####......] DONE/TOTAL", with 0 <= done <= total.
    void show(const std::string& label, long done, long total);

private:
    bool shown_;
    bool drawn_ = false;
};

struct ImportRequest {
    int slot = 0;
    std::string file;
};

// How every import of one command is made.
struct ImportSettings {
    double start = 0.0;  // seconds
    SearchMethod search = SearchMethod::full;
    int width = 0;  // --size, for raw .yuv; 0 when not given
    int height = 0;
    FrameRate rate{0, 1};  // --rate, for raw .yuv; num 0 when not given
};

// Takes args[i] when it is --start, --search, --size or --rate (with its value, advancing i)
// and says so in `taken`; false with `error` for a bad value.
bool takeImportOption(const std::vector<std::string>& args, size_t& i, ImportSettings& settings,
                      bool& taken, std::string& error);
// The value of --import: S=FILE.
bool parseImportRequest(const std::string& value, ImportRequest& request, std::string& error);

// Adds `request` unless its slot is already taken.
bool addImport(const ImportRequest& request, std::vector<ImportRequest>& imports,
               std::string& error);
// The import settings need an import to apply to.
bool checkImportSettings(const std::vector<ImportRequest>& imports, const ImportSettings& settings,
                         std::string& error);

struct ImportedClip {
    SlotFrames frames;
    std::unique_ptr<MotionField> field;
    FieldReport report;
};
// Imports each clip into `bank` (a control's or the lab's), all or none.
bool importInto(const std::vector<ImportRequest>& imports, const ImportSettings& settings,
                FrameBank& bank, std::string& error);

// Reads the file by what it holds (a y4m header, or raw frames when --size is given, else
// whatever FFmpeg reads), takes the slot's 25 frames and searches their field; a progress bar
// on standard error when it is a terminal. Errors name the file.
bool importClip(const ImportRequest& request, const ImportSettings& settings, ImportedClip& clip,
                std::string& error);
// Two lines: what was imported, and what the search found and cost.
std::string importReport(const ImportRequest& request, const ImportSettings& settings,
                         const ImportedClip& clip);

// `tarnel import FILE --slot S --out FILE.y4m [--field FILE.mv] [import options]`.
struct ImportCommand {
    ImportRequest request;
    ImportSettings settings;
    std::string out;
    std::string field;
    bool help = false;
};
bool parseImportCommand(const std::vector<std::string>& args, ImportCommand& command,
                        std::string& error);
int runImport(const ImportCommand& command);

struct RunOptions {
    std::vector<std::string> scripts;
    std::vector<std::string> calls;
    struct Dump {
        int buffer;
        std::string file;
    };
    std::vector<Dump> dumps;
    std::string labels;
    std::string frames;
    std::string sheet;
    std::optional<int> sheetBuffer;  // default: the target buffer after the calls
    std::string bits;
    std::string trace;
    bool strict = false;                 // a call that selects nothing fails the run
    std::vector<ImportRequest> imports;  // at most one per slot
    ImportSettings importSettings;
    bool help = false;
};

// Parses the arguments after "run"; options and calls may be mixed, "--" ends the options.
bool parseRunOptions(const std::vector<std::string>& args, RunOptions& options, std::string& error);

// ---- Drawing --------------------------------------------------------------------------------

inline constexpr double kFontSize = 13.0;  // px, DejaVu Sans
// The sheet's and the chart's own page and text, around what the control draws.
inline constexpr Rgb kPaper{255, 255, 255};
inline constexpr Rgb kInk{0, 0, 0};

// A canvas of the control's window (352 x 288, RGB24) that draws the surface operations.
class CairoSurface final : public Surface {
public:
    CairoSurface();
    ~CairoSurface() override;
    CairoSurface(const CairoSurface&) = delete;
    CairoSurface& operator=(const CairoSurface&) = delete;

    void setTextColor(Rgb colour) override { text_ = colour; }
    void setTextBackground(Rgb colour) override { background_ = colour; }
    void drawText(int32_t x, int32_t y, std::string_view text) override;
    void drawTextInRect(std::string_view text, const Rect& rect) override;
    void fillRect(const Rect& rect, Rgb colour) override;
    void copyImage(const uint8_t* pixels) override;

    cairo_surface_t* surface() { return surface_; }

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
    Rgb text_{0, 0, 0};
    Rgb background_{255, 255, 255};
};

// Text the control hands over (8-bit, Latin-1) as the host's text (UTF-8), converted where
// it joins the host's own.
std::string latin1ToUtf8(std::string_view text);

// The host's font: DejaVu Sans at `size` px.
void useFont(cairo_t* cr, double size);

// Fills the text's opaque box in `background`, then draws it in `colour` with its top-left
// at (x, y), in the host's font. `utf8` must be well-formed (Cairo draws nothing more after
// text that is not).
void drawTextBox(cairo_t* cr, double x, double y, std::string_view utf8, Rgb colour,
                 Rgb background);

// A B, G, R, 0 screen image copied into an RGB24 Cairo surface (any stride).
void copyScreenImage(const uint8_t* pixels, cairo_surface_t* target, int x = 0, int y = 0);

// A picture that reached the screen: the whole window at `time` ms, written as a PNG file
// still to be named, and the frame of a display buffer it shows (buffer kNoBuffer for a
// progress or title picture).
struct Frame {
    int64_t time;
    size_t staged;  // its id in the run's staged files
    int16_t buffer = kNoBuffer;
    int32_t frame = -1;
};

// Replays one paint's display list onto `canvas`. A picture is complete just before the next
// image copy and at the end of the paint; each complete picture that changed the window is
// passed to `shown` with the time of its first drawing operation and the index among the
// paint's image copies of the one it begins with (-1: it begins with none).
void replay(const RecordingSurface& paint, CairoSurface& canvas,
            const std::function<void(int64_t time, int image)>& shown);

// ---- Outputs --------------------------------------------------------------------------------

bool writePng(FILE* file, cairo_surface_t* surface);
bool writeBytes(FILE* file, const void* bytes, size_t size);

// Display buffer n as 25 x 288 x 352 int16 little-endian.
bool writeBufferDump(FILE* file, const Picture* buffer);
// The 25 labels, one per line.
bool writeLabels(FILE* file, const FrameBank& bank);
// One line per operation: time, operation, arguments.
void appendTrace(std::string& trace, int paint, const RecordingSurface& recording);

// What titles call each sequence: its carried name, or for a slot the command imported into,
// the base name of the imported file (as the page names the clip).
class SequenceNames {
public:
    explicit SequenceNames(const std::vector<ImportRequest>& imports = {});
    // "claire", "clip.mp4", or "sequence 7" for a number that selects none: a file's name as
    // the system gave its bytes (the titles shorten and show it themselves).
    std::string of(int sequence) const;
    // of(), as the text and JSON outputs carry it: one printable line of well-formed UTF-8
    // (escapeControls), so that a name's stray bytes and controls reach no terminal or parser.
    std::string shown(int sequence) const;

private:
    std::vector<ImportRequest> imports_;
};

// What a display buffer holds, or a chart shows, as the paint reports said.
struct Content {
    int16_t mode = 0;      // the mode that wrote it, 0 for a copied sequence
    int16_t sequence = 0;  // 0 (with mode 0): nothing was written
    int16_t step = 0;      // the mode's step, for the modes that take one
};
// "stream, claire, step 8", "mv, synthetic", "claire" (a copied sequence) or "empty".
std::string describe(const Content& content, const SequenceNames& names);
// "display buffer 0", or "no display buffer (5)" for a value that selects none.
std::string bufferName(int16_t buffer);

// Contact sheet of a buffer's 25 frames, with their labels when `labels`.
struct SheetInput {
    const Picture* buffer;
    std::string title;
    std::string name;  // of the sequence, within the title
    bool window;       // shown through the window conversion
    bool labels;
    const FrameBank* bank;
};
cairo_surface_t* drawSheet(const SheetInput& input);

// Bits per frame from "%d bits" labels; nullopt where a label holds no count.
std::vector<std::optional<int64_t>> labelBits(const FrameBank& bank);
// `title` says what the bits are of: mode, sequence (named `name`), step, buffer.
cairo_surface_t* drawBitsChart(const std::vector<std::optional<int64_t>>& bits,
                               const std::string& title, const std::string& name);

// ---- Warnings -------------------------------------------------------------------------------

// What a call selects nothing of ("requests no mode", "selects no display buffer (5)"), read
// after the call from `control`; empty when it selects what it names.
std::string callWarning(const Call& call, const CtarnelCtrl& control);

// ---- Messages -------------------------------------------------------------------------------

// `text` as one printable line: control characters shown as \n, \r, \t, \0 or \xHH, and so
// is each byte that is no part of a well-formed UTF-8 character.
std::string escapeControls(std::string_view text);
// Appends how `text`'s first character shows in such a line to `out`: a well-formed UTF-8
// character as it is, a control or a byte of no such character escaped. Returns the bytes of
// `text` it took, 1 ... 4 (0 for empty text).
size_t appendShown(std::string& out, std::string_view text);
// "tarnel: MESSAGE" on standard error, as one line.
void printError(std::string_view message);
// printError(message); returns 2, the exit code of a bad call, option or file.
int fail(std::string_view message);

// The control's tone as the command line gives it: "tarnel: (tone F Hz, D ms)" on standard
// error.
class NoticeTone final : public Tone {
public:
    void sound(int32_t frequencyHz, int32_t durationMs) override;
};

// ---- Chart pieces ---------------------------------------------------------------------------

// The smallest of 1, 2, 5 x 10^k at least `rough` (>= 1).
int64_t niceStep(int64_t rough);
// How far `text` advances in the current font.
double textWidth(cairo_t* cr, const std::string& text);
// A title of the host's own as it is drawn, at most `width` px wide in the host's font. The
// title and `name` (the clip's name within it, which has no bound) are UTF-8 as the system
// gives a file name; bytes of no well-formed character and controls are shown as messages
// show them (\xHH, \n). When the title is wider, the middle of the name gives way to "...",
// so that what it says of the settings stays whole; where even that is too wide, the
// title's end does. Cuts fall between characters, never within one or within an escape.
std::string fitTitle(cairo_t* cr, const std::string& title, const std::string& name, double width);

// ---- Lab ------------------------------------------------------------------------------------

enum class LabVerb { frames, sweep, block, heatmap };

struct LabOptions {
    LabVerb verb = LabVerb::frames;
    std::optional<int> sequence;
    int16_t step = 8;
    std::vector<int16_t> steps;  // sweep
    std::vector<lab::Loop> loops;
    std::vector<lab::Estimate> estimates;
    lab::Vectors vectors = lab::Vectors::carried;
    std::optional<int> frame;  // block, heatmap
    std::optional<std::pair<int, int>> block;
    std::optional<lab::MapOf> of;
    unsigned threads = 0;
    std::string csv, json, plot, png;
    std::vector<ImportRequest> imports;  // at most one per slot; `--seq FILE` adds 2=FILE
    ImportSettings importSettings;
    bool help = false;
};

// Parses the arguments after "lab": the verb, then its options.
bool parseLabOptions(const std::vector<std::string>& args, LabOptions& options, std::string& error);
// The whole `tarnel lab VERB`; returns the exit code, messages go to stderr.
int runLab(const LabOptions& options);

// What a lab verb prints and writes.
std::string labTitle(const lab::RunResult& run, const SequenceNames& names);
// ", vectors by ... search" for searched vectors; nothing for the carried ones.
std::string vectorsNote(lab::Vectors vectors);
std::string framesTable(const lab::RunResult& run, const SequenceNames& names);
std::string framesCsv(const lab::RunResult& run);
std::string sweepTable(const std::vector<lab::RunResult>& runs, const SequenceNames& names);
std::string sweepCsv(const std::vector<lab::RunResult>& runs);
std::string blockText(const lab::BlockReport& block, const lab::RunResult& run,
                      const SequenceNames& names);
// One row per block row of the map, values separated by commas.
std::string heatCsv(const std::vector<int64_t>& values, int cols);
std::string heatTable(const std::vector<int64_t>& values, int cols);

// Stacked vector and level bits per frame with the PSNR on a second axis.
cairo_surface_t* drawFramesPlot(const lab::RunResult& run, const SequenceNames& names);
// Mean PSNR against bits per frame, one curve per loop and estimate.
cairo_surface_t* drawSweepPlot(const std::vector<lab::RunResult>& runs, const SequenceNames& names);
// The source frame in grey, scaled up, the block values blended over it in a colour scale,
// with its legend.
struct HeatMapPicture {
    const Picture* frame;  // the frame's canvas
    bool windowed;
    int cols, rows;
    const std::vector<int64_t>* values;  // cols x rows, raster order
    std::string title;                   // the run
    std::string name;                    // of the sequence, within the title
    std::string what;                    // the second line: the frame and what is mapped
    std::string unit;                    // what a value counts, for the legend
};
cairo_surface_t* drawHeatMap(const HeatMapPicture& map);

// ---- Commands -------------------------------------------------------------------------------

// `tarnel info` as readable text.
std::string typeInfoText();

// The whole `tarnel run`; returns the exit code, messages go to stderr.
int run(const RunOptions& options);

extern const char kUsage[];
extern const char kRunUsage[];
extern const char kImportUsage[];
extern const char kLabUsage[];
extern const char kLabFramesUsage[];
extern const char kLabSweepUsage[];
extern const char kLabBlockUsage[];
extern const char kLabHeatmapUsage[];

}  // namespace tarnel::cli
