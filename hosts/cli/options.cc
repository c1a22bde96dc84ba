/*
 * Turns the words after "run" into a RunOptions, going through them once from left to right. A
 * word is collected as a call, sets a flag, is handled by the import parsers, or is an option that
 * consumes the one or two words after it. The first problem ends parsing with false and a message
 * in error, and options may then be partly filled, so it must not be used. Conditions between
 * options are tested after the last word, which lets them come in any order.
 */
#include "hosts/cli/cli.h"

namespace tarnel::cli {

namespace {

// The whole word is compared, so "01" and "+1" are refused. On failure buffer keeps its value.
bool parseBufferNumber(const std::string& option, const std::string& word, int& buffer,
                       std::string& error) {
    if (word != "0" && word != "1") {
        error = option + ": buffer must be 0 or 1, not '" + word + "'";
        return false;
    }
    buffer = word[0] - '0';
    return true;
}

}  // namespace

// A path that is not empty doubles as the mark that the option was already given, so the caller
// must start with an empty one. An empty value has to be refused first, or a repeated option would
// go unnoticed.
bool takeOutputPath(const std::string& option, const std::string& value, std::string& path,
                    std::string& error) {
    if (value.empty()) {
        error = option + ": the file name is empty";
        return false;
    }
    if (!path.empty()) {
        error = option + " is given twice ('" + path + "' and '" + value + "')";
        return false;
    }
    path = value;
    return true;
}

bool parseRunOptions(const std::vector<std::string>& args, RunOptions& options,
                     std::string& error) {
    // Options taking one value, and where the value goes.
    const std::pair<const char*, std::string*> single[] = {
        {"--script", nullptr},       {"--labels", &options.labels}, {"--frames", &options.frames},
        {"--sheet", &options.sheet}, {"--bits", &options.bits},     {"--trace", &options.trace},
        {"--sheet-buffer", nullptr},
    };
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& a = args[i];
        // Words with a single dash, such as "-x", count as calls too. After "--" so does
        // everything else, even a word like "--strict".
        if (optionsEnded || !a.starts_with("--")) {
            options.calls.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a == "--help") {
            options.help = true;
            continue;
        }
        if (a == "--strict") {
            options.strict = true;
            continue;
        }
        bool taken = false;
        if (!takeImportOption(args, i, options.importSettings, taken, error)) return false;
        if (taken) continue;
        if (a == "--import") {
            ImportRequest request;
            if (i + 1 == args.size()) {
                error = "--import needs a value (see tarnel run --help)";
                return false;
            }
            if (!parseImportRequest(args[++i], request, error) ||
                !addImport(request, options.imports, error))
                return false;
            continue;
        }
        // True when the words i+1 to i+count exist. With five words and i = 3, need(1) passes as 4
        // < 5, while need(2) fails as 5 < 5.
        auto need = [&](size_t count) {
            if (i + count < args.size()) return true;
            error = a + " needs " + (count == 1 ? "a value" : "two values") +
                    " (see tarnel run --help)";
            return false;
        };
        // A fresh Dump each time lets the option be repeated, once per file.
        if (a == "--dump-buffer") {
            if (!need(2)) return false;
            RunOptions::Dump dump;
            if (!parseBufferNumber(a, args[i + 1], dump.buffer, error)) return false;
            if (!takeOutputPath(a, args[i + 2], dump.file, error)) return false;
            options.dumps.push_back(dump);
            // Skips the two values; the loop's own step then moves past the last of them.
            i += 2;
            continue;
        }
        bool known = false;
        // A null target marks an option with a branch of its own below, and a new entry without a
        // target needs one too, before *target is reached. The reference a still names the option
        // after ++i, so the value just consumed is not compared with the remaining entries.
        for (auto [name, target] : single) {
            if (a != name) continue;
            known = true;
            if (!need(1)) return false;
            const std::string& value = args[++i];
            if (a == "--script") {
                options.scripts.push_back(value);
            } else if (a == "--sheet-buffer") {
                // Parsed into a local first, so sheetBuffer stays unset unless the number is
                // valid. If the option is repeated, the last one counts.
                int buffer = 0;
                if (!parseBufferNumber(a, value, buffer, error)) return false;
                options.sheetBuffer = buffer;
            } else if (!takeOutputPath(a, value, *target, error)) {
                return false;
            }
        }
        if (!known) {
            error = "unknown option '" + a + "' (see tarnel run --help)";
            return false;
        }
    }
    // Tested only now because --sheet may come after --sheet-buffer.
    if (options.sheetBuffer && options.sheet.empty()) {
        error = "--sheet-buffer applies to --sheet FILE, which is not given";
        return false;
    }
    if (!checkImportSettings(options.imports, options.importSettings, error)) return false;
    return true;
}

}  // namespace tarnel::cli
