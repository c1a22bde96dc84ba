// FFmpeg's libraries reach the program only through tarnel-video.so, found beside the
// program's real file and nowhere else.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/cli/program.h"
#include "tests/import/clips.h"

namespace tarnel::cli {
namespace {

const std::string kProgram = TARNEL_BINARY_DIR "/bin/tarnel";

class VideoModule : public Program {
protected:
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(dir + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
};

TEST_F(VideoModule, TheProgramDoesNotLinkFfmpeg) {
    // ldd also lists libraries reached through other libraries, so an indirect link would show as
    // well.
    FILE* ldd = popen(("ldd " + quote(kProgram)).c_str(), "r");
    ASSERT_NE(ldd, nullptr);
    std::string libraries;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, ldd)) libraries.append(buffer, n);
    // Were ldd to fail, its list could be empty and the checks for absent names would pass for
    // nothing; finding libc.so below rules that out too.
    ASSERT_EQ(pclose(ldd), 0);
    ASSERT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
    for (const char* name : {"libavformat", "libavcodec", "libswscale", "libavutil"})
        EXPECT_EQ(libraries.find(name), std::string::npos) << name << " in\n" << libraries;
}

TEST_F(VideoModule, IsLookedForBesideTheProgramOnly) {
    write("clip.y4m", test::makeY4m({.width = 176, .height = 144, .frames = 50}));
    // The ending sends this file to the module, and its content is no video, so the error tells
    // which happened: the module was not found, or it was loaded and refused the file.
    write("notes.mp4", {'n', 'o', 't', 'e', 's', '\n'});
    std::filesystem::create_directory(dir + "/alone");
    std::filesystem::copy_file(kProgram, dir + "/alone/tarnel");
    // A module in the current directory is not the one beside the program.
    std::filesystem::copy_file(TARNEL_BINARY_DIR "/bin/tarnel-video.so", dir + "/tarnel-video.so");
    const std::vector<std::string> video = {"import", "notes.mp4", "--slot", "3", "--out", "o.y4m"};

    EXPECT_EQ(run(dir + "/alone/tarnel", video), 2);
    EXPECT_EQ(err,
              "tarnel: 'notes.mp4': video files other than .y4m and .yuv need tarnel-video.so "
              "beside tarnel: " +
                  dir + "/alone/tarnel-video.so: cannot open shared object file: No such file " +
                  "or directory\n");
    // Without the module a .y4m import and a plain run still work; only other video files need it.
    EXPECT_EQ(run(dir + "/alone/tarnel", {"import", "clip.y4m", "--slot", "3", "--out", "a.y4m"}),
              0)
        << err;
    EXPECT_EQ(run(dir + "/alone/tarnel", {"run", "paint"}), 0) << err;

    // Through a link the program's real folder counts: the module there reads the file.
    std::filesystem::create_symlink(kProgram, dir + "/alone/linked");
    // alone/ still holds no module, so a refusal that names FFmpeg can only come from the one in
    // the folder the link points to.
    EXPECT_EQ(run(dir + "/alone/linked", video), 2);
    EXPECT_NE(err.find("'notes.mp4': not a video file FFmpeg reads"), std::string::npos) << err;
}

}  // namespace
}  // namespace tarnel::cli
