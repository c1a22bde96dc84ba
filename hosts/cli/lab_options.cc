// The options of `tarnel lab VERB`.
#include <sys/stat.h>

#include "hosts/cli/cli.h"

namespace tarnel::cli {

namespace {

// The position of a name is its LabVerb value, because parseLabOptions casts the index to the
// enum. A new verb must take the same place in both.
constexpr const char* kVerbNames[] = {"frames", "sweep", "block", "heatmap"};
constexpr int kStepCount = 65536;  // every int16 step

// The range given to parseWhole is that of int16_t, so the cast loses nothing. On failure `step`
// keeps its old value.
bool parseStep(const std::string& option, const std::string& text, int16_t& step,
               std::string& error) {
    int64_t v;
    if (!parseWhole(text, -32768, 32767, v)) {
        error = option + ": '" + text + "' is not a step (a whole number from -32768 to 32767)";
        return false;
    }
    step = static_cast<int16_t>(v);
    return true;
}

// "A-B", "A" or a comma list of them; A and B may be negative ("-2-8"). The steps are each
// run once, in ascending order, however the list gives them: a sweep is one curve.
bool parseSteps(const std::string& text, std::vector<int16_t>& steps, std::string& error) {
    // One flag for each possible step makes duplicates and overlaps collapse: "8,2-4,3" sets the
    // flags of 2, 3, 4 and 8 and yields those four steps.
    std::vector<bool> given(kStepCount);  // by step + 32768
    size_t start = 0;
    // With <= an empty text, or the empty item after a trailing comma, still reaches parseStep
    // instead of being passed over.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string item = text.substr(start, comma - start);
        // The search starts at the second character so that a leading minus is not taken for the
        // range dash. "-2-8" splits at index 2 into -2 and 8, "-8--2" into -8 and -2, and "-5" has
        // no dash and stays a single step.
        const size_t dash = item.find('-', 1);
        int16_t first, last;
        if (!parseStep("--steps", item.substr(0, dash), first, error)) return false;
        last = first;
        if (dash != std::string::npos && !parseStep("--steps", item.substr(dash + 1), last, error))
            return false;
        if (last < first) {
            error = "--steps: '" + item + "' runs downwards";
            return false;
        }
        // The counter is an int: an int16_t could not pass 32767, and a range ending there would
        // not terminate.
        for (int s = first; s <= last; ++s) given[s + kStepCount / 2] = true;
        start = comma + 1;
    }
    // Reading the flags from the bottom gives the ascending order. The steps are appended, so the
    // caller clears the vector first.
    for (int i = 0; i < kStepCount; ++i)
        if (given[i]) steps.push_back(static_cast<int16_t>(i - kStepCount / 2));
    return true;
}

// Splits the text at commas when `many` is set; otherwise the whole text is one item, and a comma
// in it is left for `parse` to judge. Repeated values are dropped and the rest keep the order
// given. Clearing `out` first makes a later use of the same option replace the earlier one. The
// error quotes the whole text, not the item that failed.
template <class T, class Parse>
bool parseList(const std::string& option, const std::string& text, bool many, Parse parse,
               const char* choices, std::vector<T>& out, std::string& error) {
    out.clear();
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = many ? text.find(',', start) : std::string::npos;
        if (comma == std::string::npos) comma = text.size();
        const std::optional<T> v = parse(text.substr(start, comma - start));
        if (!v) {
            error = option + ": '" + text + "' is not " + choices;
            return false;
        }
        if (std::find(out.begin(), out.end(), *v) == out.end()) out.push_back(*v);
        start = comma + 1;
    }
    return true;
}

// Which options each verb takes.
bool takes(LabVerb verb, const std::string& option) {
    // Help, --import and the import settings are not listed, because parseLabOptions handles them
    // before it asks here.
    static const std::vector<std::string> common = {"--seq", "--loop", "--estimate", "--vectors"};
    if (std::find(common.begin(), common.end(), option) != common.end()) return true;
    switch (verb) {
        case LabVerb::frames:
            return option == "--step" || option == "--csv" || option == "--json" ||
                   option == "--plot";
        case LabVerb::sweep:
            return option == "--steps" || option == "--csv" || option == "--plot" ||
                   option == "--threads";
        case LabVerb::block:
            return option == "--step" || option == "--frame" || option == "--block" ||
                   option == "--json";
        case LabVerb::heatmap:
            return option == "--step" || option == "--frame" || option == "--of" ||
                   option == "--png" || option == "--csv";
    }
    return false;
}

}  // namespace

// Reads the verb from args[0], then the options in any order, and checks what belongs together
// only after the loop. On false, `error` holds the message. On true without help, the values that
// the chosen verb dereferences are set and the loop and estimate lists are not empty.
bool parseLabOptions(const std::vector<std::string>& args, LabOptions& options,
                     std::string& error) {
    if (args.empty()) {
        error = "lab needs a verb: frames, sweep, block or heatmap (see tarnel lab --help)";
        return false;
    }
    // No verb is known here, so -1 marks that for runLab, which then prints the general usage.
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        options.help = true;
        options.verb = static_cast<LabVerb>(-1);
        return true;
    }
    const auto verb = std::find(std::begin(kVerbNames), std::end(kVerbNames), args[0]);
    if (verb == std::end(kVerbNames)) {
        error = "lab: unknown verb '" + args[0] + "' (frames, sweep, block or heatmap)";
        return false;
    }
    options.verb = static_cast<LabVerb>(verb - std::begin(kVerbNames));
    const std::string name = std::string("lab ") + args[0];
    // Only a sweep runs several loops and estimates; the other verbs read just the first entry of
    // each list.
    const bool manyLoops = options.verb == LabVerb::sweep;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Parsing goes on after a help option, so a wrong option later in the line is still
        // reported. The checks for missing options are skipped.
        if (a == "--help" || a == "-h") {
            options.help = true;
            continue;
        }
        bool taken = false;
        // The return value reports errors only; `taken` tells whether the argument was an import
        // setting and is done with.
        if (!takeImportOption(args, i, options.importSettings, taken, error)) return false;
        if (taken) continue;
        if (a == "--import") {
            if (i + 1 >= args.size()) {
                error = name + ": --import needs a value";
                return false;
            }
            ImportRequest request;
            if (!parseImportRequest(args[++i], request, error) ||
                !addImport(request, options.imports, error))
                return false;
            continue;
        }
        // An option of another verb counts as unknown too: `lab block --csv x` is refused, since
        // block writes no table file.
        if (!a.starts_with("--") || !takes(options.verb, a)) {
            error = name + ": unknown " + (a.starts_with("--") ? "option" : "argument") + " '" + a +
                    "' (see tarnel " + name + " --help)";
            return false;
        }
        if (i + 1 >= args.size()) {
            error = name + ": " + a + " needs a value";
            return false;
        }
        // The next argument is taken as the value whatever it begins with, which is what lets
        // "--step -5" work.
        const std::string& v = args[++i];
        int64_t n;
        if (a == "--seq") {
            // Sequence words come first: a file is looked for only when the text is not one of
            // them.
            options.sequence = lab::parseSequence(v);
            // Any other word names a clip, imported into slot 2 and used as sequence 2.
            struct stat file;
            if (!options.sequence && stat(v.c_str(), &file) == 0) {
                if (!addImport({kCifSequence, v}, options.imports, error)) return false;
                options.sequence = kCifSequence;
            }
            if (!options.sequence) {
                error = "--seq: '" + v +
                        "' is neither a sequence (1, 2, 3, synthetic, claire, basket) nor a file";
                return false;
            }
        } else if (a == "--step") {
            if (!parseStep(a, v, options.step, error)) return false;
        } else if (a == "--steps") {
            options.steps.clear();
            if (!parseSteps(v, options.steps, error)) return false;
        } else if (a == "--loop") {
            if (!parseList(a, v, manyLoops, lab::parseLoop,
                           manyLoops ? "a list of open, closed" : "open or closed", options.loops,
                           error))
                return false;
        } else if (a == "--estimate") {
            if (!parseList(a, v, manyLoops, lab::parseEstimate,
                           manyLoops ? "a list of demo, runlevel" : "demo or runlevel",
                           options.estimates, error))
                return false;
        } else if (a == "--vectors") {
            const std::optional<lab::Vectors> vectors = lab::parseVectors(v);
            if (!vectors) {
                error = "--vectors: '" + v + "' is not carried, full, three-step or diamond";
                return false;
            }
            options.vectors = *vectors;
        } else if (a == "--frame") {
            // Frame 0 is refused by the lower limit. The message spells out 24, so it has to
            // follow any change of kFrameCount.
            if (!parseWhole(v, 1, kFrameCount - 1, n)) {
                error = "--frame: '" + v + "' is not a frame from 1 to 24";
                return false;
            }
            options.frame = static_cast<int>(n);
        } else if (a == "--block") {
            // "3,5" means column 3, row 5. The limits allow for a grid of 44 by 36 blocks; the
            // sequence may have fewer, which runLab checks once it has loaded it.
            const size_t comma = v.find(',');
            int64_t c, r;
            if (comma == std::string::npos || !parseWhole(v.substr(0, comma), 0, 43, c) ||
                !parseWhole(v.substr(comma + 1), 0, 35, r)) {
                error = "--block: '" + v + "' is not COLUMN,ROW of an 8x8 block";
                return false;
            }
            options.block = {static_cast<int>(c), static_cast<int>(r)};
        } else if (a == "--of") {
            options.of = lab::parseMapOf(v);
            if (!options.of) {
                error = "--of: '" + v + "' is not bits, sad or error";
                return false;
            }
        } else if (a == "--threads") {
            if (!parseWhole(v, 1, 1024, n)) {
                error = "--threads: '" + v + "' is not a thread count from 1 to 1024";
                return false;
            }
            options.threads = static_cast<unsigned>(n);
        } else {
            // Whatever reaches this branch and is not one of the three names goes to the PNG path.
            // An option added to takes() therefore needs a branch of its own above.
            std::string* target = a == "--csv"    ? &options.csv
                                  : a == "--json" ? &options.json
                                  : a == "--plot" ? &options.plot
                                                  : &options.png;
            if (!takeOutputPath(a, v, *target, error)) return false;
        }
    }
    if (options.help) return true;
    // Checked after the loop, because settings and clips may come in either order on the command
    // line.
    if (!checkImportSettings(options.imports, options.importSettings, error)) return false;
    // Returns false so that a check can set the message and leave in one statement.
    auto missing = [&](const char* what) {
        error = name + " needs " + what + " (see tarnel " + name + " --help)";
        return false;
    };
    // Must come before the loop over the clips, which dereferences the sequence.
    if (!options.sequence) return missing("--seq");
    // A verb runs on one sequence: a clip imported into another would be read and searched
    // for nothing, while the numbers shown are those of the sequence named.
    for (const ImportRequest& clip : options.imports)
        if (clip.slot != *options.sequence) {
            error = name + " runs on sequence " + std::to_string(*options.sequence) +
                    ", not on the clip --import " + std::to_string(clip.slot) + "=" + clip.file +
                    " gives (--seq " + std::to_string(clip.slot) + " uses it)";
            return false;
        }
    if (options.verb == LabVerb::sweep && options.steps.empty()) return missing("--steps");
    // This and the next two tests are what allow the verbs to use frame, block and map kind
    // without testing them.
    if ((options.verb == LabVerb::block || options.verb == LabVerb::heatmap) && !options.frame)
        return missing("--frame");
    if (options.verb == LabVerb::block && !options.block) return missing("--block");
    if (options.verb == LabVerb::heatmap && !options.of) return missing("--of");
    // Defaults are set last, so that an empty list can still mean "not given" while parsing. A
    // sweep without either option thus draws a single curve, open loop with the demo estimate.
    if (options.loops.empty()) options.loops = {lab::Loop::open};
    if (options.estimates.empty()) options.estimates = {lab::Estimate::demo};
    return true;
}

}  // namespace tarnel::cli
