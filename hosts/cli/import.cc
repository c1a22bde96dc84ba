// Importing a clip on the command line: the options every verb shares, reading the file by
// what it holds, the progress bar, and `tarnel import`.

#include <cinttypes>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "hosts/cli/cli.h"

namespace tarnel::cli {
namespace {

constexpr std::string_view kY4mMagic = "YUV4MPEG2";

// Lets a parser set its message and refuse in one statement. `message` is built before `error` is
// overwritten, so a caller may wrap the old text of `error` in the new one, as importClip does.
bool fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

// Compares the whole word, so "02" is refused and the subtraction can only give 2 or 3. `slot`
// keeps its value on failure.
bool parseSlot(const std::string& option, const std::string& word, int& slot, std::string& error) {
    if (word != "2" && word != "3")
        return fail(
            error,
            option + ": the slot must be 2 (CIF, claire) or 3 (QCIF, basket), not '" + word + "'");
    slot = word[0] - '0';
    return true;
}

bool parseSeconds(const std::string& option, const std::string& word, double& seconds,
                  std::string& error) {
    const std::optional<double> value = parseDecimal(word);
    if (!value || !std::isfinite(*value))
        return fail(error, option + ": a time of 0 or more seconds, not '" + word + "'");
    seconds = *value;
    return true;
}

// Splits at the first 'x': "352x288" gives 352 and 288, while a second 'x' lands in the height,
// where parseWhole refuses it. Both sides are parsed into locals, so a bad height leaves `s`
// untouched.
bool parseSize(const std::string& word, ImportSettings& s, std::string& error) {
    const size_t x = word.find('x');
    int64_t w = 0, h = 0;
    if (x == std::string::npos || !parseWhole(word.substr(0, x), 1, kMaxImportSide, w) ||
        !parseWhole(word.substr(x + 1), 1, kMaxImportSide, h))
        return fail(error, "--size: WxH with sides 1 ... " + std::to_string(kMaxImportSide) +
                               ", not '" + word + "'");
    s.width = static_cast<int>(w);
    s.height = static_cast<int>(h);
    return true;
}

// R or N/D or N:D frames per second; R may have a fraction, taken as exactly what it says
// (29.97 is 2997/100; a rate of 30000/1001 is written so).
bool parseRate(const std::string& word, ImportSettings& s, std::string& error) {
    const size_t slash = word.find_first_of("/:");
    int64_t num = 0, den = 1;
    bool good = false;
    if (slash != std::string::npos) {
        // Both terms start at 1, which rules out a zero denominator. A zero numerator must not
        // pass in either form, since num 0 in the settings means that no rate was given.
        good = parseWhole(word.substr(0, slash), 1, INT32_MAX, num) &&
               parseWhole(word.substr(slash + 1), 1, INT32_MAX, den);
    } else if (const std::optional<Fraction> rate = parseDecimalFraction(word)) {
        num = rate->num;
        den = rate->den;
        good = num >= 1 && num <= INT32_MAX && den <= INT32_MAX;
    }
    if (!good)
        return fail(error, "--rate: frames per second as R or N/D (25, 7.5, 30000/1001), not '" +
                               word + "'");
    s.rate = {num, den};
    return true;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(error, "cannot read '" + path + "': " + std::strerror(errno));
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad()) return fail(error, "cannot read '" + path + "'");
    const std::string text = std::move(all).str();
    bytes.assign(text.begin(), text.end());
    return true;
}

// A file that cannot be opened, or is shorter than the magic, gives a short count and so false. No
// error is reported here; importClip goes on as for any file that is not y4m.
bool startsWithY4m(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char head[kY4mMagic.size()] = {};
    in.read(head, sizeof head);
    return in.gcount() == static_cast<std::streamsize>(sizeof head) &&
           std::string_view(head, sizeof head) == kY4mMagic;
}

// The import's progress in one phase ("reading", "decoding", "searching") of `file`.
ImportProgress phase(ProgressBar& bar, const std::string& file, const char* what) {
    // `bar` is captured by reference and must outlive the callback, while the label is built once
    // and kept inside it. The callback returns true on every call.
    return [&bar, label = "importing " + file + ": " + what](int done, int total) {
        bar.show(label, done, total);
        return true;
    };
}

std::string withThousands(uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left are a multiple of three: in 1234567 at
        // i = 1 (6 left) and i = 4 (3 left), giving 1,234,567. The i > 0 test keeps 123456 from
        // starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

// An argument that is not an import option returns true with `taken` false and `i` unmoved, so the
// caller can try its own options. For one that is, `i` ends on the value and the caller's loop
// steps past it. Giving an option twice is no error: the later value replaces the earlier.
bool takeImportOption(const std::vector<std::string>& args, size_t& i, ImportSettings& settings,
                      bool& taken, std::string& error) {
    const std::string& a = args[i];
    taken = a == "--start" || a == "--search" || a == "--size" || a == "--rate";
    if (!taken) return true;
    if (i + 1 >= args.size()) return fail(error, a + " needs a value");
    const std::string& value = args[++i];
    if (a == "--start") return parseSeconds(a, value, settings.start, error);
    if (a == "--size") return parseSize(value, settings, error);
    if (a == "--rate") return parseRate(value, settings, error);
    if (!parseSearchMethod(value, settings.search))
        return fail(error, "--search: full, three-step or diamond, not '" + value + "'");
    return true;
}

bool parseImportRequest(const std::string& value, ImportRequest& request, std::string& error) {
    const size_t equals = value.find('=');
    // The first '=' splits, so a file name may hold more of them: "2=a=b.mp4" is slot 2 and file
    // "a=b.mp4". An empty file name is refused here, an empty slot by parseSlot.
    if (equals == std::string::npos || equals + 1 == value.size())
        return fail(error, "--import: S=FILE with S 2 or 3, not '" + value + "'");
    request.file = value.substr(equals + 1);
    return parseSlot("--import", value.substr(0, equals), request.slot, error);
}

bool addImport(const ImportRequest& request, std::vector<ImportRequest>& imports,
               std::string& error) {
    for (const ImportRequest& other : imports)
        if (other.slot == request.slot)
            return fail(error,
                        "--import: slot " + std::to_string(request.slot) + " is given twice");
    imports.push_back(request);
    return true;
}

bool checkImportSettings(const std::vector<ImportRequest>& imports, const ImportSettings& settings,
                         std::string& error) {
    const ImportSettings unset;
    // Options are detected by comparing with the defaults, so "--start 0" counts as not given.
    // Width stands for both sides, since parseSize sets them together.
    if (imports.empty() && (settings.start != unset.start || settings.search != unset.search ||
                            settings.width || settings.rate.num))
        return fail(error,
                    "--start, --search, --size and --rate apply to --import S=FILE, which is not "
                    "given");
    return true;
}

bool importClip(const ImportRequest& request, const ImportSettings& settings, ImportedClip& clip,
                std::string& error) {
    // The slot must be one that importSlot knows, as its result is dereferenced at once; parseSlot
    // lets only 2 and 3 through.
    const ImportSlot& slot = *importSlot(request.slot);
    const std::string& path = request.file;
    ProgressBar bar;
    SlotFrames frames;
    const bool raw = settings.width > 0;
    if (settings.rate.num > 0 && !raw)
        return fail(error, "--rate is for raw .yuv files, which also need --size WxH");
    if (raw || startsWithY4m(path)) {
        if (raw && settings.rate.num == 0)
            return fail(error, "'" + path + "': a raw .yuv file needs --rate R besides --size");
        // Read as raw, its header would shift every frame.
        if (raw && startsWithY4m(path))
            return fail(error, "'" + path +
                                   "' is a .y4m file, which gives its own size and rate: --size "
                                   "and --rate are for raw .yuv files");
        std::vector<uint8_t> bytes;
        if (!readWholeFile(path, bytes, error)) return false;
        LumaClip luma;
        const bool read =
            raw ? readRawYuv(bytes, settings.width, settings.height, settings.rate, luma, error)
                : readY4m(bytes, luma, error);
        // A failed read skips the second step, so slotFramesFromClip only sees a clip that was
        // read. Either one's reason in `error` then gets the file name put in front.
        if (!read || !slotFramesFromClip(luma, slot, settings.start, frames, error,
                                         phase(bar, path, "reading")))
            return fail(error, "'" + path + "': " + error);
    } else if (path.ends_with(".yuv")) {
        // Raw frames have no header to recognise them by, so the extension picks this message
        // before decodeVideo is tried.
        return fail(error, "'" + path + "': a raw .yuv file needs --size WxH and --rate R");
    } else if (!decodeVideo(path, slot, settings.start, frames, error,
                            phase(bar, path, "decoding"))) {
        return fail(error, "'" + path + "': " + error);
    }
    auto field = std::make_unique<MotionField>();
    FieldReport report;
    searchSlotField(frames, settings.search, *field, report, phase(bar, path, "searching"));
    // `clip` is assigned only once the frames and the field are ready, so a failure leaves it as
    // the caller passed it.
    clip = {std::move(frames), std::move(field), report};
    return true;
}

bool importInto(const std::vector<ImportRequest>& imports, const ImportSettings& settings,
                FrameBank& bank, std::string& error) {
    std::vector<ImportedClip> clips(imports.size());
    // Reading and searching the clips comes first, so a second file that cannot be read leaves the
    // bank untouched. The price is that all the clips are in memory at once.
    for (size_t i = 0; i < clips.size(); ++i)
        if (!importClip(imports[i], settings, clips[i], error)) return false;
    for (const ImportedClip& clip : clips)
        if (!bank.importSequence(clip.frames.slot->number, clip.frames.samples, *clip.field, error))
            return false;
    return true;
}

std::string importReport(const ImportRequest& request, const ImportSettings& settings,
                         const ImportedClip& clip) {
    const ImportSlot& slot = *clip.frames.slot;
    char start[32];
    std::snprintf(start, sizeof start, "%g", settings.start);
    char gain[32];
    std::snprintf(gain, sizeof gain, "%.1f", clip.report.gainPercent());
    return "slot " + std::to_string(slot.number) + ": 25 frames of '" + request.file + "' from " +
           start + " s at " + std::to_string(slot.width) + "x" + std::to_string(slot.height) +
           ", " + std::to_string(slot.rate) + " fps\n" + searchMethodName(clip.report.method) +
           " search: SAD " + withThousands(clip.report.sadWithVectors) +
           " with the vectors against " + withThousands(clip.report.sadWithZero) +
           " with zero vectors (gain " + gain + " %), " +
           withThousands(clip.report.work.evaluations) + " SAD evaluations for " +
           withThousands(clip.report.work.candidates) + " candidates\n";
}

bool parseImportCommand(const std::vector<std::string>& args, ImportCommand& command,
                        std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help") {
            // Parsing goes on, so a bad option after --help is still an error; only the checks for
            // missing parts are skipped below.
            command.help = true;
            continue;
        }
        bool taken = false;
        if (!takeImportOption(args, i, command.settings, taken, error)) return false;
        if (taken) continue;
        if (a == "--slot" || a == "--out" || a == "--field") {
            if (i + 1 >= args.size()) return fail(error, a + " needs a value");
            const std::string& value = args[++i];
            if (a == "--slot") {
                if (!parseSlot(a, value, command.request.slot, error)) return false;
            } else if (!takeOutputPath(a, value, a == "--out" ? command.out : command.field,
                                       error)) {
                return false;
            }
            continue;
        }
        // Only a double dash marks an option, so a name such as "-a.mp4" is taken as the file.
        if (a.starts_with("--"))
            return fail(error, "unknown option '" + a + "' (see tarnel import --help)");
        if (!command.request.file.empty())
            return fail(error, "import takes one file, not also '" + a + "'");
        command.request.file = a;
    }
    if (command.help) return true;
    if (command.request.file.empty())
        return fail(error, "import needs a FILE (see tarnel import --help)");
    // 0 is the value before --slot is seen; parseSlot never yields it.
    if (command.request.slot == 0) return fail(error, "import needs --slot 2 or --slot 3");
    if (command.out.empty()) return fail(error, "import needs --out FILE.y4m");
    return true;
}

int runImport(const ImportCommand& command) {
    std::string error;
    StagedFiles files;
    files.addInput(command.request.file, "FILE");
    ImportedClip clip;
    // The output paths are claimed before the import, so a refused path is reported before the
    // long decoding and search. The chain stops at the first failure, whose message stays in
    // `error`.
    const bool done = files.claim(command.out, "--out", StagedFiles::kBinary, error) &&
                      (command.field.empty() ||
                       files.claim(command.field, "--field", StagedFiles::kBinary, error)) &&
                      importClip(command.request, command.settings, clip, error);
    const std::vector<uint8_t> y4m = done ? writeY4m(clip.frames) : std::vector<uint8_t>{};
    // `clip.field` is null until importClip succeeds, hence the test of `done` before it is
    // dereferenced.
    const std::vector<uint8_t> field = done ? writeField(*clip.field) : std::vector<uint8_t>{};
    // commit runs only after each requested file has been staged, so an error with the field file
    // also keeps the clip from being committed. Without --field only the y4m file is staged.
    const bool written =
        done &&
        files.stage(
            command.out, [&](FILE* f) { return writeBytes(f, y4m.data(), y4m.size()); }, error) &&
        (command.field.empty() ||
         files.stage(
             command.field, [&](FILE* f) { return writeBytes(f, field.data(), field.size()); },
             error)) &&
        files.commit(error);
    if (!written) {
        printError(error);
        return 2;
    }
    // Printed after the commit, so a failed run leaves standard output empty and returns 2 with
    // its message on standard error.
    std::fputs(importReport(command.request, command.settings, clip).c_str(), stdout);
    return 0;
}

}  // namespace tarnel::cli
