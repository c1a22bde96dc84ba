// tarnel: the command-line host of the demonstration control.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hosts/cli/cli.h"

namespace {

using namespace tarnel;

// Returns the exit code of the process. Wrong arguments give 2 before any command starts;
// otherwise the code is the one the command returns.
int dispatch(const std::vector<std::string>& args) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        // Usage that was asked for is a result, on standard output with code 0. With no command at
        // all it is an error message, on standard error with code 2.
        std::fputs(cli::kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "info") {
        bool json = args.size() == 2 && args[1] == "--json";
        if (args.size() > 2 || (args.size() == 2 && !json)) {
            cli::printError("info takes only --json");
            return 2;
        }
        std::string text = json ? typeInfoJson() + "\n" : cli::typeInfoText();
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    if (args[0] == "run") {
        cli::RunOptions options;
        std::string error;
        if (!cli::parseRunOptions({args.begin() + 1, args.end()}, options, error)) {
            cli::printError(error);
            return 2;
        }
        // Help is looked at only after parsing succeeded, so "run --help --bogus" reports the
        // unknown option instead.
        if (options.help) {
            std::fputs(cli::kRunUsage, stdout);
            return 0;
        }
        return cli::run(options);
    }
    if (args[0] == "import") {
        cli::ImportCommand command;
        std::string error;
        if (!cli::parseImportCommand({args.begin() + 1, args.end()}, command, error)) {
            cli::printError(error);
            return 2;
        }
        if (command.help) {
            std::fputs(cli::kImportUsage, stdout);
            return 0;
        }
        return cli::runImport(command);
    }
    if (args[0] == "lab") {
        cli::LabOptions options;
        std::string error;
        if (!cli::parseLabOptions({args.begin() + 1, args.end()}, options, error)) {
            cli::printError(error);
            return 2;
        }
        return cli::runLab(options);
    }
    // The word can go in as typed, because printError escapes control characters.
    cli::printError("unknown command '" + args[0] + "' (see tarnel --help)");

    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The program's own name is left out, so args[0] is the command.
    const int code = dispatch({argv + 1, argv + argc});
    // What was printed (a table, the type information, the About box, a report) must have
    // reached standard output for the command to have succeeded: fflush reports the last
    // buffer, ferror any write before it.
    errno = 0;
    // A command that already failed keeps its code and gets no second message. When only ferror
    // reports the failure, the error number of that earlier write may be gone, hence the plain
    // "write failed".
    if (code == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout)))
        return cli::fail(std::string("cannot write standard output: ") +
                         (errno != 0 ? std::strerror(errno) : "write failed"));
    return code;
}
