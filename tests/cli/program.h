// The built program run in a fresh directory, with what it printed.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/temp_dir.h"

namespace tarnel::cli {

inline std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class Program : public TempDir {
protected:
    // Runs tarnel in the test's directory; `prefix` is shell text run before it.
    int tarnel(const std::vector<std::string>& args, const std::string& prefix = "") {
        return run(TARNEL_BINARY_DIR "/bin/tarnel", args, prefix);
    }

    // The same with the program at `program`.
    int run(const std::string& program, const std::vector<std::string>& args,
            const std::string& prefix = "") {
        std::string cmd = "cd " + quote(dir) + " && " + prefix + quote(program);
        for (const std::string& a : args) {
            cmd += ' ';
            cmd += quote(a);
        }
        cmd += " >stdout.log 2>stderr.log";
        int status = std::system(("sh -c " + quote(cmd)).c_str());
        out = readFile(dir + "/stdout.log");
        err = readFile(dir + "/stderr.log");
        std::remove((dir + "/stdout.log").c_str());
        std::remove((dir + "/stderr.log").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string out, err;
};

}  // namespace tarnel::cli
