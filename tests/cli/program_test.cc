// Runs the built program and checks what it writes against the library itself.
#include "tests/cli/program.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "hosts/cli/cli.h"
#include "present/present.h"
#include "tests/cli/png.h"
#include "tests/support/doubles.h"

namespace tarnel::cli {
namespace {

// The library driven the way the program drives it.
class LibraryRun {
public:
    // Records the request instead of painting at once, so that call() paints only after the method
    // has returned.
    struct RepaintHost final : Host {
        void requestRepaint() override { requested = true; }
        void showAboutBox() override {}
        bool requested = false;
    };
    LibraryRun() : surface(clock), control(host, clock, tone) {}
    // Makes one call, then paints at most once and only if asked to. kovCommand asks for no
    // repaint, so its request waits in the control until a later call such as dalPlay paints.
    template <typename F>
    void call(F f) {
        f(control);
        if (host.requested) paint();
    }
    void paint() {
        // Cleared before drawing, so a repaint asked for during OnDraw is not lost: the flag stays
        // set and the next call() paints.
        host.requested = false;
        control.OnDraw(&surface, {0, 0, kCanvasWidth, kCanvasHeight});
    }

    // Members are initialised in this order: the clock must exist before the surface, and host,
    // clock and tone before the control built on them.
    RepaintHost host;
    VirtualClock clock;
    testing::QuietTone tone;
    RecordingSurface surface;
    CtarnelCtrl control;
};

// Lays the samples out as --dump-buffer does: frame after frame, each sample as 16 bits with the
// low byte first, so 258 (0x0102) gives the bytes 2 and 1. `buffer` must point to kFrameCount
// frames.
std::string dump(const Picture* buffer) {
    std::string bytes;
    for (int f = 0; f < kFrameCount; f++)
        for (int i = 0; i < kCanvasSamples; i++) {
            auto v = static_cast<uint16_t>(buffer[f].data()[i]);
            bytes += static_cast<char>(v & 0xFF);
            bytes += static_cast<char>(v >> 8);
        }
    return bytes;
}

// An empty label still gives its line break, so a label's line number is its place in frameLabels.
std::string labels(const FrameBank& bank) {
    std::string text;
    for (const char* l : bank.frameLabels) text += std::string(l) + "\n";
    return text;
}

TEST_F(Program, StreamRunMatchesTheLibrary) {
    ASSERT_EQ(
        tarnel({"run", "kovCommand buffout[1] stream seq[2],8", "dalPlay 1 0", "--labels",
                "labels.txt", "--dump-buffer", "1", "d1.bin", "--dump-buffer", "0", "d0.bin"}),
        0)
        << err;
    EXPECT_EQ(err, "");
    LibraryRun lib;
    // This call only records the stream mode; the paint that dalPlay asks for runs it, so the
    // labels and frames to compare exist only after the second call.
    lib.call([](CtarnelCtrl& c) { c.kovCommand("buffout[1] stream seq[2],8"); });
    lib.call([](CtarnelCtrl& c) { c.dalPlay(1, 0); });
    std::string expectedLabels = labels(lib.control.bank);
    // Guards the comparison below: two sets of blank labels would also be equal and prove nothing.
    ASSERT_NE(expectedLabels.find(" bits\n"), std::string::npos);
    EXPECT_EQ(readFile(dir + "/labels.txt"), expectedLabels);
    std::string d1 = readFile(dir + "/d1.bin");
    EXPECT_EQ(d1.size(), 25u * 288 * 352 * 2);
    // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of 5,068,800 bytes.
    // Buffer 0, which kovCommand does not name here, is checked too, so a run that wrote to the
    // wrong buffer fails.
    EXPECT_TRUE(d1 == dump(lib.control.bank.displayBuffer(1)->frames));
    EXPECT_TRUE(readFile(dir + "/d0.bin") == dump(lib.control.bank.displayBuffer(0)->frames));
}

TEST_F(Program, ScriptCallsRunBeforeArgumentCalls) {
    std::ofstream(dir + "/lesson.txt") << "# a stream estimate on the synthetic sequence\n\n"
                                          "  kovCommand buffout[0] mvstream seq[1]\n";
    // The order matters: dalPlay's paint runs the mode that kovCommand recorded. Were the argument
    // called before the script, the labels would hold no bit counts.
    ASSERT_EQ(tarnel({"run", "--script", "lesson.txt", "dalPlay 0 100", "--labels", "l.txt"}), 0)
        << err;
    LibraryRun lib;
    lib.call([](CtarnelCtrl& c) { c.kovCommand("buffout[0] mvstream seq[1]"); });
    lib.call([](CtarnelCtrl& c) { c.dalPlay(0, 100); });
    EXPECT_EQ(readFile(dir + "/l.txt"), labels(lib.control.bank));
    EXPECT_NE(readFile(dir + "/l.txt").find(" bits"), std::string::npos);

    // The same lesson as some editors save it: a byte order mark first, CR LF line ends.
    std::ofstream(dir + "/saved.txt") << "\xEF\xBB\xBFkovCommand buffout[0] mvstream seq[1]\r\n"
                                         "# the end\r\n";
    // The byte order mark touches the method name, so a reader that kept it would meet an unknown
    // method instead of kovCommand.
    ASSERT_EQ(tarnel({"run", "--script", "saved.txt", "dalPlay 0 100", "--labels", "s.txt"}), 0)
        << err;
    EXPECT_EQ(readFile(dir + "/s.txt"), readFile(dir + "/l.txt"));
}

TEST_F(Program, FramesShowTheBufferPixelByPixel) {
    ASSERT_EQ(tarnel({"run", "dalSetSeq 2 0", "--frames", "frames"}), 0) << err;
    LibraryRun lib;
    lib.paint();
    lib.call([](CtarnelCtrl& c) { c.dalSetSeq(2, 0); });
    // The title screen of the first paint, before any call, then 25 frames at 66 ms.
    std::vector<std::string> names = files("frames");
    ASSERT_EQ(names.size(), 26u);
    EXPECT_EQ(names[0], "0000.000ms.png");
    // Frame k is shown at 66 * (k + 1) ms: frame 12 at 13 * 66 = 858, frame 24 at 25 * 66 = 1650.
    // The name ends in the buffer and frame number, which the title screen lacks, and four-digit
    // times keep the sorted names in time order.
    EXPECT_EQ(names[1], "0066.000ms-b0-f00.png");
    EXPECT_EQ(names[13], "0858.000ms-b0-f12.png");
    EXPECT_EQ(names[25], "1650.000ms-b0-f24.png");

    for (int f : {0, 12, 24}) {
        Png png(dir + "/frames/" + names[1 + f]);
        ASSERT_TRUE(png.ok());
        ASSERT_EQ(png.width(), 352);
        ASSERT_EQ(png.height(), 288);
        const Picture& picture = lib.control.bank.displayBuffer(0)->frames[f];
        // Counted rather than checked one by one, so a wrong frame gives one failure and not up to
        // 101,376.
        int mismatches = 0;
        for (int y = 0; y < kCanvasHeight; y++)
            for (int x = 0; x < kCanvasWidth; x++) {
                uint8_t grey = static_cast<uint8_t>(picture.rows[y][x]);
                mismatches += png.at(x, y) != Rgb{grey, grey, grey};
            }
        EXPECT_EQ(mismatches, 0) << names[1 + f];
    }
    Png title(dir + "/frames/" + names[0]);
    EXPECT_EQ(title.at(0, 0), kFillColour);
    EXPECT_EQ(title.at(351, 287), kFillColour);
}

TEST_F(Program, LabelBoxAndWindowBackground) {
    // After frame 24 the step of `dalPlay 0 1` goes round to frame 0, which gives a second
    // labelled frame to check.
    ASSERT_EQ(tarnel({"run", "kovCommand buffout[0] mvstream seq[3]", "dalPlay 0 100",
                      "dalPlay 0 1", "--frames", "frames"}),
              0)
        << err;
    // Title screen, progress display, frame 24 with its label, then frame 0 with its label,
    // all at time 0.
    EXPECT_EQ(files("frames"),
              (std::vector<std::string>{"0000.000ms.png", "0000.000ms_1.png",
                                        "0000.000ms_2-b0-f24.png", "0000.000ms_3-b0-f00.png"}));
    // Paints at the same time are told apart by _1, _2 and _3. '.' sorts before '_', so the list
    // stays in drawing order and indexes 2 and 3 are the labelled frames.
    std::vector<std::string> names = files("frames");
    LibraryRun lib;
    lib.call([](CtarnelCtrl& c) { c.kovCommand("buffout[0] mvstream seq[3]"); });
    // The step to frame 0 needs no counterpart here, because the loop reads frames by index and
    // not the one last shown.
    lib.call([](CtarnelCtrl& c) { c.dalPlay(0, 100); });
    for (auto [name, frame] : {std::pair{names[2], 24}, std::pair{names[3], 0}}) {
        Png png(dir + "/frames/" + name);
        ASSERT_TRUE(png.ok());
        // These three points must show the window background, while (100, 100) below must show the
        // sample of the same row and column: the picture is drawn in its own place but does not
        // cover the whole canvas.
        EXPECT_EQ(png.at(2, 2), kWindowBackground) << name;
        EXPECT_EQ(png.at(0, 287), kWindowBackground) << name;
        EXPECT_EQ(png.at(351, 0), kWindowBackground) << name;
        uint8_t grey =
            static_cast<uint8_t>(lib.control.bank.displayBuffer(0)->frames[frame].rows[100][100]);
        EXPECT_EQ(png.at(100, 100), (Rgb{grey, grey, grey})) << name;
    }
}

TEST_F(Program, TimelineContinuesAcrossPaints) {
    ASSERT_EQ(tarnel({"run", "dalSetSeq 1 0", "dalPlay 0 0", "paint", "dalPlay 0 -1", "--frames",
                      "f", "--trace", "trace.txt"}),
              0)
        << err;
    std::vector<std::string> names = files("f");
    // The title screen, two plays of 25 frames and one step make 52 files; the bare paint adds
    // none.
    ASSERT_EQ(names.size(), 1 + 25u + 25 + 1);
    // At 40 ms a frame, frame 24 of the first play comes at 25 * 40 = 1000. The second play goes
    // on from there, 1040 to 2000, because the clock is not set back between paints.
    EXPECT_EQ(names[1], "0040.000ms-b0-f00.png");
    EXPECT_EQ(names[25], "1000.000ms-b0-f24.png");
    EXPECT_EQ(names[26], "1040.000ms-b0-f00.png");
    EXPECT_EQ(names[50], "2000.000ms-b0-f24.png");
    // A step back after a complete play lands on frame 24, not 23. No time has passed since 2000
    // ms, hence the _1.
    EXPECT_EQ(names[51], "2000.000ms_1-b0-f24.png");  // the step back to frame 24
    std::string trace = readFile(dir + "/trace.txt");
    // Strings that span a line break check neighbours as well: the last one says that nothing is
    // traced between frame 24 of the second play and the start of paint 4.
    for (const char* line :
         {"# paint 1\n0 ms setTextColor rgb(0,41,153)\n",
          "0 ms fillRect 0 0 352 288 rgb(217,205,189)\n", "# paint 2\n", "40 ms copyImage 0\n",
          "# paint 4\n", "# paint 5\n", "2000 ms copyImage 24\n# paint 4"}) {
        EXPECT_NE(trace.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(trace.find("# paint 6"), std::string::npos);
    // The title screen belongs to the first paint alone.
    EXPECT_EQ(trace.find("fillRect", trace.find("# paint 2")), std::string::npos);
}

TEST_F(Program, SheetAndBitsChart) {
    // --bits needs a bits mode that a paint has run: predstream is one, and dalPlay causes the
    // paint.
    ASSERT_EQ(tarnel({"run", "kovCommand buffout[1] predstream seq[1],8", "dalPlay 1 100",
                      "--sheet", "sheet.png", "--bits", "bits.png"}),
              0)
        << err;
    for (const char* name : {"sheet.png", "bits.png"}) {
        Png png(dir + "/" + name);
        EXPECT_TRUE(png.ok()) << name;
    }
    Png sheet(dir + "/sheet.png");
    // Larger than a bare grid of 5 by 5 pictures of 176 by 144, which is 880 by 720, so 25 frames
    // of that size fit with room left over.
    EXPECT_GT(sheet.width(), 5 * 176);
    EXPECT_GT(sheet.height(), 5 * 144);
}

TEST_F(Program, AboutBoxInfoAndHelp) {
    ASSERT_EQ(tarnel({"run", "AboutBox"}), 0);
    EXPECT_EQ(out, std::string("About tarnel Control\ntarnel Control, Version 1.0\n") +
                       std::string(aboutBoxText().notice) + "\n[OK]\n");

    ASSERT_EQ(tarnel({"info"}), 0);
    for (const char* part : {"TARNEL.tarnelCtrl.1", "TARNEL.tarnelPropPage.1", "-552",
                             "void dalPlay(short buff, short how)", "-564", "0x20191"})
        EXPECT_NE(out.find(part), std::string::npos) << part;

    ASSERT_EQ(tarnel({"info", "--json"}), 0);
    EXPECT_EQ(out, typeInfoJson() + "\n");
    std::ofstream(dir + "/info.json") << out;
    // Needs python3 on the path; text that is not valid JSON gives a non-zero status. The file
    // name is passed as an argument, so it needs no quoting inside the Python code.
    EXPECT_EQ(std::system(("python3 -c 'import json,sys; json.load(open(sys.argv[1]))' " +
                           quote(dir + "/info.json"))
                              .c_str()),
              0);

    ASSERT_EQ(tarnel({"run", "--help"}), 0);
    for (const char* option : {"--script", "--dump-buffer", "--labels", "--frames", "--sheet",
                               "--sheet-buffer", "--bits", "--trace", "--strict", "examples:"})
        EXPECT_NE(out.find(option), std::string::npos) << option;
    ASSERT_EQ(tarnel({"--help"}), 0);
    EXPECT_NE(out.find("tarnel info"), std::string::npos);
}

TEST_F(Program, WhatCannotReachStandardOutputIsNoSuccess) {
    // A full device takes nothing: the table, the type information or the About box printed
    // there is lost, and the command says so instead of succeeding.
    const std::vector<std::string> commands = {"info", "run AboutBox", "lab frames --seq synthetic",
                                               "lab frames --seq 1 --csv -",
                                               "run 'dalSetSeq 1 0' --labels -"};
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        // The inner redirection replaces the stdout.log set by run(), while standard error still
        // goes to stderr.log and so into err. The inner shell ends with the program's own exit
        // status.
        EXPECT_EQ(run("/bin/sh", {"-c", quote(TARNEL_BINARY_DIR "/bin/tarnel") + " " + command +
                                            " >/dev/full"}),
                  2);
        // "tarnel: " is 8 characters long, so the search passes its colon and finds the one after
        // "output"; the system's reason behind that is not compared. With no second colon npos + 1
        // is 0, the prefix is empty and the check fails.
        EXPECT_EQ(err.substr(0, err.find(':', 8) + 1), "tarnel: cannot write standard output:")
            << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

TEST_F(Program, ErrorsGiveOneLineExitTwoAndNoOutput) {
    std::ofstream(dir + "/bad.txt") << "dalSetSeq 1 0\n# next line is short\nkovin 1\n";
    std::ofstream(dir + "/file") << "x";
    struct Case {
        std::vector<std::string> args;
        std::string message;
        std::string warnings = "";  // lines before the message, for calls that select nothing
    };
    // The `--labels first.txt` row relies on the loop below, whose appended --labels is the second
    // one that the message complains about.
    const Case cases[] = {
        {{"run", "dalPlai 0 0"}, "call 1 'dalPlai 0 0': unknown method 'dalPlai'"},
        {{"run", "paint", "dalPlay 0"},
         "call 2 'dalPlay 0': dalPlay takes 2 arguments (buff, how), got 1"},
        {{"run", "paint", "paint", "dalPlay 0 x"},
         "call 3 'dalPlay 0 x': argument 2 is not an integer"},
        {{"run", "kovin 40000 1"},
         "call 1 'kovin 40000 1': argument 1 is out of range (-32768 ... 32767)"},
        {{"run", "--script", "missing.txt"}, "cannot read script 'missing.txt'"},
        {{"run", "--script", "bad.txt", "paint"},
         "call 2 (bad.txt line 3) 'kovin 1': kovin takes 2 arguments (seq, what), got 1"},
        {{"run", "dalSetSeq 1 0", "--dump-buffer", "0", "nodir/d.bin"},
         "cannot write 'nodir/d.bin': No such file or directory"},
        {{"run", "paint", "--trace", "file/trace.txt"},
         "cannot write 'file/trace.txt': Not a directory"},
        {{"run", "paint", "--frames", "file/frames"},
         "cannot create directory 'file/frames': Not a directory"},
        {{"run", "paint", "--bits", "bits.png"},
         "--bits 'bits.png': no bits mode (mvstream, predstream or stream) ran in this run"},
        {{"run", "kovCommand buffout[0] stream seq[1],8", "--bits", "bits.png"},
         "--bits 'bits.png': no bits mode (mvstream, predstream or stream) ran in this run",
         "warning: 'kovCommand buffout[0] stream seq[1],8' requests a mode that no paint ran\n"},
        {{"run", "dalPlay 2 0", "--sheet", "s.png"},
         "--sheet 's.png': the target buffer 2 is no display buffer; give --sheet-buffer",
         "warning: 'dalPlay 2 0' selects no display buffer (2)\n"},
        {{"run", "--franes", "x"}, "unknown option '--franes' (see tarnel run --help)"},
        {{"run", "--dump-buffer", "3", "x"}, "--dump-buffer: buffer must be 0 or 1, not '3'"},
        // An output named twice, or by an empty name, would silently not be written.
        {{"run", "paint", "--labels", "first.txt"},
         "--labels is given twice ('first.txt' and 'labels.txt')"},
        {{"run", "paint", "--sheet", "a.png", "--sheet", "b.png"},
         "--sheet is given twice ('a.png' and 'b.png')"},
        {{"run", "paint", "--trace", ""}, "--trace: the file name is empty"},
        {{"run", "dalSetSeq 3 1", "--sheet-buffer", "1"},
         "--sheet-buffer applies to --sheet FILE, which is not given"},
        {{"run", "paint", "--frames", ""}, "--frames: the file name is empty"},
        {{"run", "paint", "--dump-buffer", "1", ""}, "--dump-buffer: the file name is empty"},
        {{"show"}, "unknown command 'show' (see tarnel --help)"},
        {{"info", "--xml"}, "info takes only --json"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // Each run also asks for labels.txt, which could be written, so the listing at the end
        // shows that a failure elsewhere holds back the other outputs too.
        if (args[0] == "run") {
            args.push_back("--labels");
            args.push_back("labels.txt");
        }
        EXPECT_EQ(tarnel(args), 2) << c.message;
        EXPECT_EQ(err, c.warnings + "tarnel: " + c.message + "\n");
        EXPECT_EQ(out, "");
        // Just the two files made above. A file left by one row would also fail the rows after it,
        // since they share the directory.
        EXPECT_EQ(files(), (std::vector<std::string>{"bad.txt", "file"})) << c.message;
    }
}

// The limit is 64 blocks, at most 64 KiB, against a dump of 5,068,800 bytes. The prefix runs in
// the shell that run() starts, so limit and ignored signal hold for the program and not for the
// test itself.
TEST_F(Program, WriteFailingMidwayLeavesNoFile) {
    // The file size limit makes the dump's writes fail part-way (the signal it would raise is
    // ignored, so the write reports the error instead).
    EXPECT_EQ(tarnel({"run", "dalSetSeq 1 0", "--dump-buffer", "0", "d.bin"},
                     "trap '' XFSZ; ulimit -f 64; "),
              2);
    EXPECT_EQ(err, "tarnel: cannot write 'd.bin': File too large\n");
    EXPECT_TRUE(files().empty());
}

TEST_F(Program, FailedFramesAreTakenBack) {
    // The title screen and the 25 small frames of the synthetic sequence fit the limit,
    // claire's first frame does not: the staged frames and the directory made for them go.
    EXPECT_EQ(
        tarnel({"run", "dalSetSeq 1 0", "dalSetSeq 2 0", "--frames", "f", "--labels", "l.txt"},
               "trap '' XFSZ; ulimit -f 32; "),
        2);
    // The message names the directory given to --frames, not the frame that failed. l.txt, asked
    // for in the same run, is not left either.
    EXPECT_EQ(err, "tarnel: cannot write 'f': File too large\n");
    EXPECT_TRUE(files().empty());
}

// A call whose values select nothing is carried out and warned about, one line each; with
// --strict the run fails and writes nothing.
TEST_F(Program, CallsThatSelectNothingAreWarnedAbout) {
    // Where a wrong number still leaves a mode requested, the row ends in `paint`, or the mode
    // would also be reported as not run; the last two rows test that report. A call with two wrong
    // numbers, `dalSetSeq 4 2`, gets both reasons in one line.
    const struct {
        std::vector<std::string> calls;
        std::string warnings;
    } cases[] = {
        {{"kovCommand buffout[0] strem seq[2],8", "dalPlay 0 0"},
         "warning: 'kovCommand buffout[0] strem seq[2],8' requests no mode\n"},
        {{"kovCommand buffout[0] stream seq[2], 8", "dalPlay 0 0"},
         "warning: 'kovCommand buffout[0] stream seq[2], 8' requests no mode\n"},
        {{"kovCommand buffout[4] diff seq[1]", "paint"},
         "warning: 'kovCommand buffout[4] diff seq[1]' selects no display buffer (4)\n"},
        {{"kovin 9 3", "paint"}, "warning: 'kovin 9 3' selects no sequence (9)\n"},
        {{"kovin 1 12", "paint"}, "warning: 'kovin 1 12' requests no mode\n"},
        {{"dalSetSeq 4 2"},
         "warning: 'dalSetSeq 4 2' selects no sequence (4) and no display buffer (2)\n"},
        {{"dalPlay 0 7"}, "warning: 'dalPlay 0 7' selects no play (how 7)\n"},
        {{"dalCommand buff[0] go nottest"},
         "warning: 'dalCommand buff[0] go nottest' requests no replay\n"},
        {{"kovCommand buffout[0] diff seq[1]"},
         "warning: 'kovCommand buffout[0] diff seq[1]' requests a mode that no paint ran\n"},
        {{"kovCommand buffout[0] diff seq[1]", "kovin 2 4", "paint"},
         "warning: 'kovCommand buffout[0] diff seq[1]' requests a mode that no paint ran: "
         "'kovin 2 4' replaced it\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"run", "--labels", "labels.txt"};
        args.insert(args.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(tarnel(args), 0) << c.warnings;
        EXPECT_EQ(err, c.warnings);
        EXPECT_EQ(files(), (std::vector<std::string>{"labels.txt"})) << c.warnings;
        // Removed so that the listing after the strict run shows only what that run left.
        std::remove((dir + "/labels.txt").c_str());

        // --strict changes the exit status and holds back labels.txt, but the warnings stay the
        // same and no error line is added.
        args.push_back("--strict");
        EXPECT_EQ(tarnel(args), 2) << c.warnings;
        EXPECT_EQ(err, c.warnings);
        EXPECT_TRUE(files().empty()) << c.warnings;
    }

    // A run of no calls (none given, or a script of comments only) and no outputs does nothing.
    std::ofstream(dir + "/empty.txt") << "# nothing yet\n";
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"run"}, {"run", "--script", "empty.txt"}}) {
        EXPECT_EQ(tarnel(args), 0) << args.back();
        EXPECT_EQ(err, "warning: no calls and no outputs: the run does nothing\n") << args.back();
    }
    EXPECT_EQ(tarnel({"run", "--labels", "labels.txt"}), 0);
    EXPECT_EQ(err, "");

    // Calls that select what they name draw no warning, even under --strict.
    EXPECT_EQ(tarnel({"run", "--strict", "kovCommand buffout[1] quant seq[3],8", "dalPlay 1 -100",
                      "kovin 2 1", "dalSetSeq 0 0", "dalCommand buff[3] go test now"}),
              0);
    EXPECT_EQ(err, "");
}

// Titles say what the sheet and the chart show; the sheet shows labels only over the buffer
// they describe.
TEST_F(Program, TitlesAndLabelsOfSheetAndChart) {
    const SequenceNames carried;
    EXPECT_EQ(describe({kModeStream, 2, 8}, carried), "stream, claire, step 8");
    // mv takes no step, so the 8 is left out of the title.
    EXPECT_EQ(describe({kModeMv, 1, 8}, carried), "mv, synthetic");
    EXPECT_EQ(describe({kModeQuantDiff, 7, -3}, carried), "quantdiff, sequence 7, step -3");
    EXPECT_EQ(describe({0, 3, 0}, carried), "basket");
    EXPECT_EQ(describe({}, carried), "empty");
    // An imported clip is named by its file, in its slot only.
    const SequenceNames imported({{3, "clips/dir.y4m/hall walk.y4m"}});
    EXPECT_EQ(describe({kModeStream, 3, 8}, imported), "stream, hall walk.y4m, step 8");
    EXPECT_EQ(describe({0, 2, 0}, imported), "claire");
    EXPECT_EQ(bufferName(1), "display buffer 1");
    EXPECT_EQ(bufferName(5), "no display buffer (5)");

    // Buffer 1 holds claire after a stream run into buffer 0: its sheet is that of claire
    // copied alone, without the labels of buffer 0.
    ASSERT_EQ(tarnel({"run", "kovCommand buffout[0] stream seq[1],8", "dalPlay 0 100",
                      "dalSetSeq 2 1", "--sheet", "after.png", "--sheet-buffer", "1"}),
              0)
        << err;
    // No --sheet-buffer here: the sheet takes the target buffer, which dalSetSeq has set to 1.
    ASSERT_EQ(tarnel({"run", "dalSetSeq 2 1", "--sheet", "alone.png"}), 0) << err;
    // Equal to the byte, so neither title nor pictures may carry anything of the stream run in
    // buffer 0.
    EXPECT_EQ(readFile(dir + "/after.png"), readFile(dir + "/alone.png"));
    // Buffer 0 of the same run shows them.
    ASSERT_EQ(tarnel({"run", "kovCommand buffout[0] stream seq[1],8", "dalPlay 0 100", "--sheet",
                      "labelled.png"}),
              0);
    ASSERT_EQ(
        tarnel({"run", "kovCommand buffout[0] stream seq[1],8", "dalPlay 0 100", "dalSetSeq 1 0",
                "kovCommand buffout[0] stream seq[1],8", "dalPlay 0 100", "--sheet", "again.png"}),
        0);
    // The plain copy between the two stream runs must leave no trace: once the mode has run again,
    // the sheet is that of a single run.
    EXPECT_EQ(readFile(dir + "/labelled.png"), readFile(dir + "/again.png"));
}

}  // namespace
}  // namespace tarnel::cli
