// The program's outputs under hostile conditions: failures part-way, special files, links,
// permissions, one file named twice, other users, signals and long names. Each run must leave
// either every output or none, and never a temporary file.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/cli/temp_dir.h"

namespace tarnel::cli {
namespace {

namespace fs = std::filesystem;

// Serves as the group id as well: setgid and chown are given the same number.
constexpr uid_t kNobody = 65534;
constexpr int kNameMax = 255;  // the longest file name Linux file systems take

// A file that cannot be opened reads as the empty string, the same as an empty file, so tests that
// care whether it exists check that separately.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// An existing file is truncated in place, so it keeps its inode, permissions and links. The
// temporary stream closes at the end of the statement, so the text is in the file before the next
// step runs.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Uses lstat, so a link is described itself and not what it leads to. The result carries the file
// type as well as the permissions; callers that want only the latter mask it with 07777.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st.st_mode;
}

// How the program is started.
struct How {
    bool asNobody = false;           // run as user nobody (only when we are root)
    // When this is set the log is not opened, so `out` then holds what an earlier run left there,
    // or nothing.
    const char* stdoutTo = nullptr;  // instead of the log
};

// Runs the built program as a child process inside `dir`. The logs lie beside that folder, not in
// it, so a listing of `dir` shows only what the test and the program put there.
class Outputs : public TempDir {
protected:
    void TearDown() override {
        std::remove((dir + ".out").c_str());
        std::remove((dir + ".err").c_str());
        TempDir::TearDown();
    }

    // Starts tarnel in the test's folder; its standard output and error go to logs.
    pid_t start(const std::vector<std::string>& args, How how = {}) {
        // The parent returns at once with the child's id. Below this point only the child runs,
        // and it must not come back into the test: its paths end in execv or in _exit, which skips
        // the exit handlers and buffers copied from the parent.
        pid_t pid = fork();
        if (pid != 0) return pid;
        int out = open(how.stdoutTo ? how.stdoutTo : (dir + ".out").c_str(),
                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Both logs are opened before the user is changed. With mode 0600 nobody could not open
        // them, but it can write through descriptors that are already open.
        int err = open((dir + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The tests expect 0, 2 or a negative signal number, so 127 from a failed preparation
        // cannot pass for a result of the program.
        if (out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(127);
        dup2(out, 1);
        dup2(err, 2);
        // The order matters: groups first, then the group id, the user id last, because a process
        // that has given up root may no longer change its groups. When the tests do not run as
        // root the flag changes nothing.
        if (how.asNobody && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(127);
        std::vector<std::string> all = {TARNEL_BINARY_DIR "/bin/tarnel", "run"};
        all.insert(all.end(), args.begin(), args.end());
        // These pointers lead into the strings of `all`, which must not change or go away before
        // execv. The list has to end with a null pointer.
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        // Returns only when the program could not be started, and then the child ends with 127.
        execv(argv[0], argv.data());
        _exit(127);
    }

    // Waits for it: the exit code, or minus the signal that ended it.
    int finish(pid_t pid) {
        int status = 0;
        // The logs are read only after the child has ended; earlier they might be incomplete.
        waitpid(pid, &status, 0);
        out = readFile(dir + ".out");
        err = readFile(dir + ".err");
        // Exit codes are never negative and signal numbers are positive, so the sign tells the two
        // apart: exit code 2 gives 2, SIGTERM (15) gives -15.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

    // Blocks until the program ends. A test that must act while it runs calls start and finish
    // itself.
    int tarnel(const std::vector<std::string>& args, How how = {}) {
        return finish(start(args, how));
    }

    // Every temporary file of ours anywhere under the folder.
    std::vector<std::string> temporaries() const {
        // The search goes into subfolders because the temporary files of frames lie in the frames'
        // own folder.
        std::vector<std::string> found;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.path().filename().string().starts_with(".tarnel-")) found.push_back(e.path());
        return found;
    }

    // The tests reach a file by this path, while the program is given the bare name and finds it
    // from its working folder. That is why the expected messages show short names.
    std::string at(const std::string& name) const { return dir + "/" + name; }

    // The logs of the last finished run, replaced by each call of finish. In start the same names
    // are local descriptors.
    std::string out, err;
};

const std::vector<std::string> kCalls = {"dalSetSeq 1 0"};
// Put in place before a run. Finding it afterwards shows that the file was left alone or put back.
const std::string kOld = "OLD\n";

// Each case pairs an output that can be written, keep.txt, with one that cannot, and the cases
// fail at different stages of the run.
TEST_F(Outputs, AFailingOutputLeavesEveryOtherAsItWas) {
    // The name the first frame gets, from a run that succeeds.
    ASSERT_EQ(tarnel({"dalSetSeq 1 0", "--frames", "probe"}), 0) << err;
    const std::string firstFrame = files("probe").front();
    fs::remove_all(at("probe"));

    fs::create_directory(at("adir"));
    // A folder that already bears the first frame's name blocks that frame, since a file cannot be
    // renamed over a folder.
    fs::create_directories(at("f/" + firstFrame));
    struct Case {
        std::vector<std::string> args;
        const char* stdoutTo;
        std::string message;
    };
    const Case cases[] = {
        {{"--trace", "adir"}, nullptr, "cannot write 'adir': Is a directory"},
        // Known only once the frames are named, after the calls.
        {{"--frames", "f"}, nullptr, "cannot write 'f/" + firstFrame + "': Is a directory"},
        // Standard output is written after keep.txt was moved into place: it is put back.
        {{"--trace", "-"}, "/dev/full", "cannot write standard output: No space left on device"},
    };
    for (const Case& c : cases) {
        // Written afresh for each case, so that damage done in one case does not show up as a
        // failure of the next.
        writeFile(at("keep.txt"), kOld);
        std::vector<std::string> args = kCalls;
        args.insert(args.end(), {"--labels", "keep.txt"});
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(tarnel(args, {.stdoutTo = c.stdoutTo}), 2) << c.message;
        // The whole log is compared, so a second message or a stray warning fails the test too.
        EXPECT_EQ(err, "tarnel: " + c.message + "\n");
        EXPECT_EQ(readFile(at("keep.txt")), kOld) << c.message;
        // The blocking folder is the one entry expected here; a frame left behind would add
        // another.
        EXPECT_EQ(files("f"), std::vector<std::string>{firstFrame});
        EXPECT_EQ(temporaries(), std::vector<std::string>{}) << c.message;
    }
}

TEST_F(Outputs, SpecialFilesAreRefusedAndLeftAlone) {
    // Opening a named pipe for writing waits for a reader, and there is none here. A program that
    // opened the file before looking at its type would hang.
    ASSERT_EQ(mkfifo(at("pipe").c_str(), 0644), 0);
    fs::create_symlink("pipe", at("to-pipe"));
    struct Case {
        std::string name;
        std::string message;
    };
    std::vector<Case> cases = {
        {"pipe", "cannot write 'pipe': a named pipe, not a regular file"},
        {"to-pipe", "cannot write 'to-pipe': a named pipe, not a regular file"},
    };
    // Only root may make a device node: the full device, as in the report.
    if (mknod(at("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0)
        cases.push_back({"full", "cannot write 'full': a character device, not a regular file"});
    for (const Case& c : cases) {
        // For to-pipe this is the mode of the link itself. The type bits are compared too, so a
        // regular file put in place of the pipe, the link or the device is noticed.
        const mode_t before = modeOf(at(c.name));
        EXPECT_EQ(tarnel({"paint", "--labels", c.name}), 2) << c.name;
        EXPECT_EQ(err, "tarnel: " + c.message + "\n");
        EXPECT_EQ(modeOf(at(c.name)), before) << c.name;
    }
    // The loop compared only the link for to-pipe, so the pipe behind it is looked at once more
    // after both cases.
    EXPECT_TRUE(S_ISFIFO(modeOf(at("pipe"))));
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

TEST_F(Outputs, LinksLeadToTheFileTheyNameWhichKeepsItsPermissions) {
    // A run to a new, plain file gives the text that the runs through links must produce.
    ASSERT_EQ(tarnel({"dalSetSeq 1 0", "--labels", "expected.txt"}), 0);
    const std::string labels = readFile(at("expected.txt"));
    fs::create_directory(at("sub"));
    fs::create_symlink("sub/target.txt", at("link.txt"));
    fs::create_symlink("../link.txt", at("sub/chain.txt"));
    fs::create_symlink("sub/new.txt", at("dangling.txt"));
    for (mode_t mode : {0444, 0600, 0640, 0755}) {
        writeFile(at("sub/target.txt"), kOld);
        chmod(at("sub/target.txt").c_str(), mode);
        for (const char* name : {"link.txt", "sub/chain.txt"}) {
            EXPECT_EQ(tarnel({"dalSetSeq 1 0", "--labels", name}), 0) << err;
            // Renaming a new file onto the name as given would have replaced the link by a regular
            // file.
            EXPECT_TRUE(S_ISLNK(modeOf(at(name)))) << name;
            EXPECT_EQ(readFile(at("sub/target.txt")), labels) << name;
            // The mask drops the type bits, leaving what chmod set.
            EXPECT_EQ(modeOf(at("sub/target.txt")) & 07777, mode) << name;
        }
    }
    // The link's target does not exist yet: the file must be created where the link points, and
    // the link must stay a link.
    EXPECT_EQ(tarnel({"dalSetSeq 1 0", "--labels", "dangling.txt"}), 0) << err;
    EXPECT_EQ(readFile(at("sub/new.txt")), labels);
    EXPECT_TRUE(S_ISLNK(modeOf(at("dangling.txt"))));
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

TEST_F(Outputs, AReplacedFileKeepsItsOwnerWhereWeMaySetIt) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    writeFile(at("theirs.txt"), kOld);
    ASSERT_EQ(chown(at("theirs.txt").c_str(), kNobody, kNobody), 0);
    chmod(at("theirs.txt").c_str(), 0600);
    // The program runs as root here, so a new file put in place of the old one would belong to
    // root unless it is handed over.
    EXPECT_EQ(tarnel({"paint", "--trace", "theirs.txt"}), 0) << err;
    struct stat st {};
    stat(at("theirs.txt").c_str(), &st);
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // Without this, a file that was never written would pass the checks of owner and mode.
    EXPECT_NE(readFile(at("theirs.txt")), kOld);
}

TEST_F(Outputs, ADashIsStandardOutputForTexts) {
    // The files of this run are the reference for the two runs below, which make the same call and
    // so must give the same texts.
    ASSERT_EQ(tarnel({"dalSetSeq 1 0", "--labels", "labels.txt", "--trace", "trace.txt"}), 0);
    EXPECT_EQ(tarnel({"dalSetSeq 1 0", "--labels", "-"}), 0) << err;
    EXPECT_EQ(out, readFile(at("labels.txt")));
    EXPECT_EQ(tarnel({"dalSetSeq 1 0", "--trace", "-", "--labels", "l2.txt"}), 0) << err;
    EXPECT_EQ(out, readFile(at("trace.txt")));
    EXPECT_EQ(readFile(at("l2.txt")), readFile(at("labels.txt")));

    EXPECT_EQ(tarnel({"paint", "--sheet", "-"}), 2);
    EXPECT_EQ(err, "tarnel: --sheet '-': standard output takes only text outputs\n");
    EXPECT_EQ(tarnel({"paint", "--labels", "-", "--trace", "-"}), 2);
    EXPECT_EQ(err, "tarnel: --trace '-' is the same file as --labels '-'\n");
    // Nothing reached standard output before the refusal.
    EXPECT_EQ(out, "");
}

TEST_F(Outputs, OneFileIsNeverTwoOutputsNorAnOutputAndAScript) {
    writeFile(at("lesson.txt"), "dalSetSeq 1 0\n");
    writeFile(at("a.txt"), kOld);
    // Two names of one file whose paths have nothing in common, so comparing paths cannot find the
    // clash. For 'x', which does not exist yet, there is only the path to go by.
    ASSERT_EQ(link(at("a.txt").c_str(), at("hard.txt").c_str()), 0);
    fs::create_symlink("lesson.txt", at("lesson-link.txt"));
    // Needed for 'sub/../x', which goes through this folder and back to x.
    fs::create_directory(at("sub"));
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--labels", "x", "--trace", "x"}, "--trace 'x' is the same file as --labels 'x'"},
        {{"--labels", "x", "--trace", "sub/../x"},
         "--trace 'sub/../x' is the same file as --labels 'x'"},
        {{"--labels", "a.txt", "--trace", "hard.txt"},
         "--trace 'hard.txt' is the same file as --labels 'a.txt'"},
        {{"--dump-buffer", "0", "d", "--dump-buffer", "1", "d"},
         "--dump-buffer 'd' is the same file as --dump-buffer 'd'"},
        {{"--labels", "x", "--frames", "x"}, "--frames 'x' is the same file as --labels 'x'"},
        {{"--script", "lesson.txt", "--labels", "lesson.txt"},
         "--labels 'lesson.txt' is the same file as --script 'lesson.txt'"},
        {{"--script", "lesson.txt", "--trace", "lesson-link.txt"},
         "--trace 'lesson-link.txt' is the same file as --script 'lesson.txt'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tarnel(c.args), 2) << c.message;
        EXPECT_EQ(err, "tarnel: " + c.message + "\n");
        EXPECT_EQ(readFile(at("lesson.txt")), "dalSetSeq 1 0\n");
        EXPECT_EQ(readFile(at("a.txt")), kOld);
        // The refusal comes before any output is made, so neither name may have appeared.
        EXPECT_FALSE(fs::exists(at("x")) || fs::exists(at("d"))) << c.message;
    }
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

TEST_F(Outputs, PermissionFailuresNameTheFileThatRefused) {
    // As another user when we are root; as ourselves otherwise.
    chmod(dir.c_str(), 0777);
    writeFile(at("ro.txt"), kOld);
    // The folder itself is writable, so a rename over this file would succeed. The refusal has to
    // come from the file's own mode.
    chmod(at("ro.txt").c_str(), 0444);
    fs::create_directory(at("sub"));
    // The folder can be entered and listed, but no file can be created in it, not even a temporary
    // one.
    chmod(at("sub").c_str(), 0555);
    // Nobody is made the owner, so that the mode bits alone cause the refusal and not a foreign
    // owner.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(at("ro.txt").c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chown(at("sub").c_str(), kNobody, kNobody), 0);
    }
    struct Case {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {"ro.txt", "cannot write 'ro.txt': Permission denied"},
        {"sub/x.txt", "cannot write 'sub/x.txt': cannot create files in 'sub': Permission denied"},
        {"/dev/full", "cannot write '/dev/full': a character device, not a regular file"},
    };
    for (const Case& c : cases) {
        // Root passes permission checks whatever the mode says, so the run has to give up root to
        // be refused.
        EXPECT_EQ(tarnel({"paint", "--labels", c.file}, {.asNobody = true}), 2) << c.file;
        EXPECT_EQ(err, "tarnel: " + c.message + "\n");
    }
    EXPECT_EQ(readFile(at("ro.txt")), kOld);
    EXPECT_EQ(modeOf(at("ro.txt")) & 07777, 0444u);
    EXPECT_EQ(files("sub"), std::vector<std::string>{});
}

TEST_F(Outputs, TheLongestFileNameIsWritten) {
    // A temporary name made by adding to this one would be longer than the file system takes.
    const std::string name(kNameMax, 'a');
    EXPECT_EQ(tarnel({"paint", "--trace", name}), 0) << err;
    EXPECT_TRUE(fs::is_regular_file(at(name)));
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

TEST_F(Outputs, MessagesAreOneLineWithControlCharactersShown) {
    // The length is given because the text holds a zero byte, where a plain C string would end: 10
    // letters, the zero and the newline make 12.
    writeFile(at("nul.txt"), std::string("kovCommand\0\n", 12));
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The doubled backslashes stand for one visible backslash: the single byte 0x01 goes in and
    // the four characters \x01 are expected in the message.
    const Case cases[] = {
        {{"bogus\nx"}, "call 1 'bogus\\nx': unknown method 'bogus\\nx'"},
        {{"dalPlay 0 \x01\x7f"}, "call 1 'dalPlay 0 \\x01\\x7F': argument 2 is not an integer"},
        {{"--script", "nul.txt"},
         "call 1 (nul.txt line 1) 'kovCommand\\0': unknown method 'kovCommand\\0'"},
        {{"paint", "--labels", "no\tdir/x"},
         "cannot write 'no\\tdir/x': No such file or directory"},
        // Well-formed UTF-8 shows as written; a stray, cut or overlong byte and a C1 control
        // do not reach the terminal.
        {{"le\xC3\xA7on \xE2\x82\xAC \xF0\x9F\x98\x80 \xFF\xC3 \xC0\xAF \xED\xA0\x80 \xC2\x85"},
         "call 1 'le\xC3\xA7on \xE2\x82\xAC \xF0\x9F\x98\x80 \\xFF\\xC3 \\xC0\\xAF "
         "\\xED\\xA0\\x80 \\xC2\\x85': unknown method 'le\xC3\xA7on'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tarnel(c.args), 2) << c.message;
        EXPECT_EQ(err, "tarnel: " + c.message + "\n");
    }
}

// The VmHWM line of /proc/PID/status: the most memory it held so far, in KiB.
long peakKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // stol skips the blanks before the number and stops at the unit after it. Without such a line,
    // or once the process is gone, the result is -1.
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    return -1;
}

// Counts hidden files too, which files() leaves out. The forms that take an error code are used
// because the program changes the folder meanwhile: one that does not exist yet counts as 0 and
// nothing is thrown.
size_t entriesIn(const std::string& folder) {
    std::error_code ignored;
    size_t n = 0;
    for (fs::directory_iterator it(folder, ignored), end; it != end; it.increment(ignored)) n++;
    return n;
}

#if defined(__SANITIZE_ADDRESS__)
// One compiler defines a macro, another answers through __has_feature. The question stands in an
// #if of its own because a preprocessor without __has_feature could not parse it.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST_F(Outputs, FramesGoToFilesAsShownAndASignalTakesThemAway) {
    // Claire's frames are about 90 KB each as PNG: had they been kept in memory, 100 more of
    // them would have added about 9 MB.
    constexpr size_t kEarly = 20, kLate = 120;
    // About a third of what 100 kept frames would add, which leaves room for ordinary growth
    // without hiding a leak of frames.
    constexpr long kGrowthKiB = 3 * 1024;
    // A bound on each wait, so that a stalled program fails the test and does not hang it.
    constexpr auto kPatience = std::chrono::seconds(60);
    // Enough calls that the run is still going when the signal is sent.
    const std::vector<std::string> longRun(12, "dalSetSeq 2 0");
    for (int sig : {SIGTERM, SIGINT}) {
        std::vector<std::string> args = longRun;
        args.insert(args.end(), {"--frames", "f", "--labels", "l.txt"});
        pid_t pid = start(args);
        // Polls until the folder holds at least `count` entries or the time is up. The last count
        // decides, so frames that arrive at the deadline still help.
        auto waitFor = [&](size_t count) {
            auto deadline = std::chrono::steady_clock::now() + kPatience;
            while (entriesIn(at("f")) < count && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return entriesIn(at("f")) >= count;
        };
        ASSERT_TRUE(waitFor(kEarly));
        // AddressSanitizer keeps freed memory in quarantine, so the resident size says nothing
        // about what the host holds there.
        if (sig == SIGTERM && !kAddressSanitizer) {  // memory once is enough
            // This is a high-water mark and never falls, so frames held for a while and freed
            // again would show as well.
            const long early = peakKiB(pid);
            ASSERT_TRUE(waitFor(kLate));
            const long late = peakKiB(pid);
            EXPECT_LT(late - early, kGrowthKiB) << "KiB, from " << early;
        }
        // Every file so far is a temporary one: nothing is named before the run ends.
        EXPECT_EQ(files("f"), std::vector<std::string>{});
        kill(pid, sig);
        // The program must be ended by the signal itself, after tidying up, and not turn it into
        // an exit code.
        EXPECT_EQ(finish(pid), -sig);
        EXPECT_FALSE(fs::exists(at("f"))) << "the folder made for the frames was left";
        EXPECT_EQ(files(), std::vector<std::string>{});
        EXPECT_EQ(temporaries(), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace tarnel::cli
