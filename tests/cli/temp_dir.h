// A fresh directory per test, removed afterwards, and a sorted listing of it.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tarnel::cli {

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/tarnel-cli-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The names in `dir` (or its subdirectory `sub`); empty when it does not exist.
    std::vector<std::string> files(const std::string& sub = "") const {
        std::vector<std::string> names;
        if (DIR* d = opendir((dir + "/" + sub).c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') names.push_back(e->d_name);
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir;
};

}  // namespace tarnel::cli
