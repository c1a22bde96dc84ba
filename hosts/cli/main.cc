// tarnel: the command-line host of the demonstration control.
#include <cstdio>
#include <string>
#include <vector>

#include "hosts/cli/cli.h"

int main(int argc, char** argv) {
    using namespace tarnel;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::fputs(cli::kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "info") {
        bool json = args.size() == 2 && args[1] == "--json";
        if (args.size() > 2 || (args.size() == 2 && !json)) {
            std::fprintf(stderr, "tarnel: info takes only --json\n");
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
            std::fprintf(stderr, "tarnel: %s\n", error.c_str());
            return 2;
        }
        if (options.help) {
            std::fputs(cli::kRunUsage, stdout);
            return 0;
        }
        return cli::run(options);
    }
    std::fprintf(stderr, "tarnel: unknown command '%s' (see tarnel --help)\n", args[0].c_str());
    return 2;
}
