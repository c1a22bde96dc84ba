// `tarnel import` and `tarnel run --import` on clips the tests make: what is written is what
// an import uses, the options reach the import, and every error leaves nothing behind.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hosts/cli/cli.h"
#include "tests/cli/png.h"
#include "tests/cli/program.h"
#include "tests/import/clips.h"

namespace tarnel::cli {
namespace {

// Fixture for tests that put clips into dir, run tarnel on them by their relative names and read
// back what it wrote. The expected bytes come from library(), which reaches the same result
// without a command line.
class Import : public Program {
protected:
    // Binary mode keeps bytes equal to a line end as they are. The temporary stream closes at the
    // end of the statement, so the clip is complete on disk before tarnel reads it.
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(dir + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir + "/" + name); }
    std::string file(const std::string& name) const { return readFile(dir + "/" + name); }

    // The frames and field the library makes of a y4m file.
    static std::pair<std::string, std::string> library(const std::vector<uint8_t>& y4m,
                                                       const ImportSlot& slot, double start,
                                                       SearchMethod method) {
        // Takes the steps of an import one by one: parse the y4m, sample the slot's frames from
        // `start`, search the motion field, then serialize both. The checks in here are EXPECT,
        // since ASSERT needs a function returning void; after a failure the helper goes on and the
        // comparison in the caller fails too.
        LumaClip clip;
        SlotFrames frames;
        std::string error;
        EXPECT_TRUE(readY4m({y4m.data(), y4m.size()}, clip, error)) << error;
        EXPECT_TRUE(slotFramesFromClip(clip, slot, start, frames, error)) << error;
        auto field = std::make_unique<MotionField>();
        FieldReport report;
        searchSlotField(frames, method, *field, report);
        // Both results become strings built from iterator pairs, so zero bytes are kept and they
        // compare byte for byte with what file() returns.
        const std::vector<uint8_t> written = writeY4m(frames), vectors = writeField(*field);
        return {std::string(written.begin(), written.end()),
                std::string(vectors.begin(), vectors.end())};
    }
};

// 50 frames at 30 fps last about 1.67 s. Slot 2 takes 25 frames at 15 fps, the last one 24 / 15 =
// 1.6 s after the start, so the clip is just long enough from 0 s and too short from 1 s. The pan
// gives the motion searches something to find.
const test::ClipSpec kClip{.width = 320, .height = 240, .frames = 50, .panX = 2, .panY = 1};

// Holds the command to the library's bytes, then feeds its output back in to show that a second
// import changes nothing.
TEST_F(Import, WritesWhatAnImportUsesAndReimportsToTheSame) {
    write("clip.y4m", test::makeY4m(kClip));
    ASSERT_EQ(tarnel({"import", "clip.y4m", "--slot", "2", "--out", "a.y4m", "--field", "a.mv"}), 0)
        << err;
    EXPECT_NE(out.find("slot 2: 25 frames of 'clip.y4m' from 0 s at 352x288, 15 fps"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("full search: SAD "), std::string::npos) << out;
    // The command named neither a start nor a search, so expecting 0.0 and the full search here
    // pins both defaults.
    const auto [frames, field] = library(test::makeY4m(kClip), kCifSlot, 0.0, SearchMethod::full);
    EXPECT_EQ(file("a.y4m"), frames);
    EXPECT_EQ(file("a.mv"), field);
    // The field file is the bare MotionField, with no header or padding around it.
    EXPECT_EQ(field.size(), sizeof(MotionField));

    // a.y4m already has the slot's size, rate and exactly 25 frames, so scaling and resampling
    // must leave it alone, and a clip with no frame to spare must still count as long enough.
    // Without this, a lesson would drift each time it was imported again.
    ASSERT_EQ(tarnel({"import", "a.y4m", "--slot", "2", "--out", "b.y4m", "--field", "b.mv"}), 0);
    EXPECT_EQ(file("b.y4m"), frames);
    EXPECT_EQ(file("b.mv"), field);
}

// Slot, start and search all differ from the first test's, so an option lost on the way to the
// import changes the bytes and fails the comparison. The expected pair is computed once and serves
// both the y4m and the raw file.
TEST_F(Import, StartSearchAndRawFramesReachTheImport) {
    const std::vector<uint8_t> y4m = test::makeY4m(kClip);
    write("clip.y4m", y4m);
    write("clip.yuv", test::makeRawYuv(kClip));
    const auto [frames, field] = library(y4m, kQcifSlot, 0.5, SearchMethod::threeStep);
    ASSERT_EQ(tarnel({"import", "clip.y4m", "--slot", "3", "--start", "0.5", "--search",
                      "three-step", "--out", "s.y4m", "--field", "s.mv"}),
              0)
        << err;
    EXPECT_EQ(file("s.y4m"), frames);
    EXPECT_EQ(file("s.mv"), field);
    EXPECT_NE(out.find("three-step search"), std::string::npos);
    // A raw file carries no header, so the size and rate must come from the options. Given the
    // clip's own 320x240 and 30 fps, it has to produce the same bytes as the y4m. The separate
    // output names keep the earlier results from standing in for these.
    ASSERT_EQ(
        tarnel({"import", "clip.yuv", "--size", "320x240", "--rate", "30", "--slot", "3", "--start",
                "0.5", "--search", "three-step", "--out", "r.y4m", "--field", "r.mv"}),
        0)
        << err;
    EXPECT_EQ(file("r.y4m"), frames);
    EXPECT_EQ(file("r.mv"), field);
}

// The rate decides which source frames are used. Output frame 24 lies at 0.25 + 24 / 15 = 1.85 s,
// which is source position 13.875 at 7.5 fps, but 12.95 at 7 and 14.8 at 8. A rate brought to a
// whole number would therefore pick other frames.
TEST_F(Import, ADecimalRateIsTheFractionItWrites) {
    write("clip.yuv", test::makeRawYuv(kClip));
    // Each call overwrites r.y4m, so the contents are returned as a string that outlives the next
    // call. A failed import would leave the previous file in place, which is why the exit code is
    // checked before reading it.
    auto importAt = [&](const char* rate) {
        EXPECT_EQ(tarnel({"import", "clip.yuv", "--size", "320x240", "--rate", rate, "--slot", "2",
                          "--start", "0.25", "--out", "r.y4m"}),
                  0)
            << rate << ": " << err;
        return file("r.y4m");
    };
    const std::string halves = importAt("15/2");
    EXPECT_EQ(importAt("7.5"), halves);
    // Neither cut down nor rounded to a whole rate.
    EXPECT_NE(importAt("7"), halves);
    EXPECT_NE(importAt("8"), halves);
}

// Compares what the control shows after one mode and a paint: equal for a clip and its written
// import, different for the built-in sequence and for another search.
TEST_F(Import, RunUsesTheImportForEveryCall) {
    write("clip.y4m", test::makeY4m(kClip));
    ASSERT_EQ(tarnel({"import", "clip.y4m", "--slot", "2", "--out", "a.y4m"}), 0) << err;
    const std::vector<std::string> calls = {"kovCommand buffout[0] stream seq[2],8",
                                            "paint",
                                            "--dump-buffer",
                                            "0",
                                            "d.bin",
                                            "--labels",
                                            "l.txt"};
    // Puts "run" before the given options and the shared calls after them, so the runs differ in
    // their import options alone. `front` is taken by value because it is extended here.
    auto runWith = [&](std::vector<std::string> front) {
        front.insert(front.begin(), "run");
        front.insert(front.end(), calls.begin(), calls.end());
        EXPECT_EQ(tarnel(front), 0) << err;
        // An exit code of 0 is not enough: the run must not print a warning either.
        EXPECT_EQ(err, "");
        // Joining the buffer dump and the labels lets one comparison cover both the pixels and the
        // bit counts.
        return file("d.bin") + file("l.txt");
    };
    const std::string fromClip = runWith({"--import", "2=clip.y4m"});
    // a.y4m holds the frames already sampled from the clip, and importing it again changes
    // nothing, so both runs must agree.
    EXPECT_EQ(runWith({"--import", "2=a.y4m"}), fromClip);
    // These two guard the equality above, which would also hold if --import were ignored. The
    // first drops the import and must show the built-in sequence; the second changes only the
    // search, so its vectors, and what is coded from them, must differ.
    EXPECT_NE(runWith({}), fromClip);
    EXPECT_NE(runWith({"--import", "2=clip.y4m", "--search", "diamond"}), fromClip);
}

TEST_F(Import, LabVerbsRunOnTheImportAsTheControlDoes) {
    write("clip.y4m", test::makeY4m(kClip));
    // The control's run and the lab's below get the same clip, slot, search and step, so any
    // difference in their bit counts comes from the path taken.
    ASSERT_EQ(tarnel({"run", "--import", "3=clip.y4m", "--search", "diamond",
                      "kovCommand buffout[0] stream seq[3],8", "paint", "--labels", "l.txt"}),
              0)
        << err;
    ASSERT_EQ(tarnel({"lab", "frames", "--import", "3=clip.y4m", "--search", "diamond", "--seq",
                      "3", "--step", "8", "--csv", "f.csv"}),
              0)
        << err;
    // totalBits, the fourth column, is mode 9's label frame by frame.
    std::istringstream csv(file("f.csv")), labels(file("l.txt"));
    std::string row, label;
    // Drops the CSV's header row; the labels have none, so from here on row f and label f belong
    // to the same frame.
    std::getline(csv, row);
    for (int f = 0; f < kFrameCount; ++f) {
        // Both files advance together, and a file with fewer than kFrameCount lines stops the test
        // instead of comparing a stale row.
        ASSERT_TRUE(std::getline(csv, row) && std::getline(labels, label));
        std::istringstream fields(row);
        std::string field;
        // Each read replaces `field`, so after four reads it holds the fourth column: a row
        // starting "0,a,b,1234," leaves "1234", which must match the label "1234 bits".
        for (int column = 0; column < 4; ++column) std::getline(fields, field, ',');
        EXPECT_EQ(field + " bits", label) << "frame " << f;
    }
    // --seq FILE is slot 2 imported and used.
    ASSERT_EQ(tarnel({"lab", "frames", "--seq", "clip.y4m", "--step", "8", "--csv", "a.csv"}), 0);
    ASSERT_EQ(tarnel({"lab", "frames", "--import", "2=clip.y4m", "--seq", "2", "--step", "8",
                      "--csv", "b.csv"}),
              0);
    EXPECT_EQ(file("a.csv"), file("b.csv"));
    // Without an import, slot 2 is the built-in sequence. Its different numbers show that the two
    // equal files above really came from the clip.
    ASSERT_EQ(tarnel({"lab", "frames", "--seq", "2", "--step", "8", "--csv", "c.csv"}), 0);
    EXPECT_NE(file("a.csv"), file("c.csv"));
}

TEST_F(Import, TheLabsJsonNamesTheClipItCoded) {
    // The clip lies in a subdirectory to show that the JSON gives the file's own name without the
    // path leading to it.
    std::filesystem::create_directory(dir + "/in");
    write("in/clip.y4m", test::makeY4m(kClip));
    // Each expected text is the start of the JSON, so it fixes the order of the first two keys as
    // well as their values. The last two cases use no clip and must keep the built-in names, even
    // for slots that the first two cases imported into.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"lab", "frames", "--import", "3=in/clip.y4m", "--seq", "3"},
         R"({"sequence":3,"sequenceName":"clip.y4m",)"},
        {{"lab", "block", "--seq", "in/clip.y4m", "--frame", "1", "--block", "2,2"},
         R"({"sequence":2,"sequenceName":"clip.y4m",)"},
        {{"lab", "frames", "--seq", "3"}, R"({"sequence":3,"sequenceName":"basket",)"},
        {{"lab", "block", "--seq", "2", "--frame", "1", "--block", "2,2"},
         R"({"sequence":2,"sequenceName":"claire",)"},
    };
    // The pair is copied out of the const array, so the JSON options can be appended to this
    // case's arguments.
    for (auto [args, start] : cases) {
        args.insert(args.end(), {"--json", "o.json"});
        ASSERT_EQ(tarnel(args), 0) << err;
        EXPECT_EQ(file("o.json").substr(0, std::strlen(start)), start);
        // Removed so that a later command that writes no JSON cannot pass on this one's file.
        std::filesystem::remove(dir + "/o.json");
    }
}

// A name's stray byte and terminal escape reach the tables and the JSON as the messages show
// them: well-formed UTF-8, one printable line, no raw control for a terminal to act on.
TEST_F(Import, AFileNamesStrayBytesAndControlsAreShownInTablesAndJson) {
    // 0xFF occurs in no well-formed UTF-8, and 0x1B is the escape control. The second hex escape
    // ends at '[', which is not a hex digit, so "[2J" stays ordinary text.
    const std::string name = "bad\xFF\x1B[2J.y4m";
    write(name, test::makeY4m(kClip));
    // The tables' first line begins with the name as shown.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"lab", "frames", "--seq", name},
          {"lab", "block", "--seq", name, "--frame", "1", "--block", "2,2"},
          {"lab", "sweep", "--seq", name, "--steps", "8"}}) {
        ASSERT_EQ(tarnel(args), 0) << err;
        // The title runs to the first comma where settings follow the name, or else to the line
        // end. The expected text is a raw literal: its backslashes are real characters, four
        // printable ones for each byte replaced.
        EXPECT_EQ(out.substr(0, out.find_first_of(",\n")), R"(bad\xFF\x1B[2J.y4m)") << args[1];
        EXPECT_EQ(out.find('\x1B'), std::string::npos) << args[1];
    }
    // In JSON the backslash of each escape is itself escaped.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"lab", "frames", "--seq", name},
          {"lab", "block", "--seq", name, "--frame", "1", "--block", "2,2"}}) {
        std::vector<std::string> withJson = args;
        withJson.insert(withJson.end(), {"--json", "o.json"});
        ASSERT_EQ(tarnel(withJson), 0) << err;
        EXPECT_NE(file("o.json").find(R"("sequenceName":"bad\\xFF\\x1B[2J.y4m")"),
                  std::string::npos)
            << file("o.json").substr(0, 80);
        std::filesystem::remove(dir + "/o.json");
    }
}

// The name is 240 + 4 = 244 bytes, below the usual limit of 255 for one file name. A title cut at
// a fixed length would lose the settings after it, so the whole first line is compared.
TEST_F(Import, ALongFileNameLeavesTheSettingsInTheTitle) {
    // Near the longest file name Linux takes.
    const std::string name = std::string(240, 'n') + ".y4m";
    write(name, test::makeY4m(kClip));
    ASSERT_EQ(tarnel({"lab", "frames", "--seq", name, "--step", "6"}), 0) << err;
    EXPECT_EQ(out.substr(0, out.find('\n')), name + ", step 6, open loop, demo estimate");
    ASSERT_EQ(tarnel({"lab", "sweep", "--seq", name, "--steps", "6", "--vectors", "diamond"}), 0)
        << err;
    EXPECT_EQ(out.substr(0, out.find('\n')), name + ", vectors by diamond search");
}

// A clip named in Greek or Cyrillic is named so in the pictures: the sheet's title is drawn
// as that name is, and the lab's charts are written with it.
TEST_F(Import, AClipsNameInAnyScriptIsDrawnInTheTitles) {
    // Only the name matters here, so the picture is small. The 50 frames stay, because the slot
    // still needs 25 of them at its own rate.
    const test::ClipSpec small{.width = 64, .height = 48, .frames = 50};
    for (const std::string name : {"Λέσχη.y4m", "урок.y4m"}) {
        write(name, test::makeY4m(small));
        ASSERT_EQ(tarnel({"run", "--import", "2=" + name, "dalSetSeq 2 0", "--sheet", "s.png"}), 0)
            << err;
        const Png sheet(dir + "/s.png");
        ASSERT_TRUE(sheet.ok()) << name;
        // The title as drawn from its UTF-8 text, on the sheet's white paper above the frames.
        constexpr int kTitleX = 8, kTitleY = 8, kTitleBottom = 28;
        // Draws the expected title at the sheet's full width but only down to kTitleBottom, the
        // strip compared below. The rest of the sheet is not looked at.
        cairo_surface_t* expected =
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, sheet.width(), kTitleBottom);
        cairo_t* cr = cairo_create(expected);
        // A new image surface is all zero, which is black in this format, so it is painted white
        // first to match the sheet's paper around the text.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        drawTextBox(cr, kTitleX, kTitleY, "display buffer 0 - " + name, kInk, kPaper);
        cairo_destroy(cr);
        // Cairo may hold back drawing, so the surface must be flushed before its pixels are read
        // directly.
        cairo_surface_flush(expected);
        int differing = 0, inked = 0;
        for (int y = 0; y < kTitleBottom; ++y) {
            // The stride is in bytes and may exceed the width times four, so the row offset is
            // added to the byte pointer before the cast to pixels.
            const auto* row =
                reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(expected) +
                                                  y * cairo_image_surface_get_stride(expected));
            for (int x = 0; x < sheet.width(); ++x) {
                const Rgb p = sheet.at(x, y);
                // Packs the PNG's colour as RGB24 keeps it, red highest: 255, 0, 0 gives 0xFF0000.
                // The top byte of an RGB24 pixel is unused and undefined, hence the mask on the
                // expected side.
                const uint32_t got = uint32_t{p.r} << 16 | uint32_t{p.g} << 8 | p.b;
                differing += got != (row[x] & 0xFFFFFF);
                // Counts pixels that are not white. Two blank strips would also agree, so the
                // check on this count proves that a title was drawn at all.
                inked += got != 0xFFFFFF;
            }
        }
        cairo_surface_destroy(expected);
        EXPECT_EQ(differing, 0) << name;
        EXPECT_GT(inked, 100) << name;

        ASSERT_EQ(tarnel({"lab", "frames", "--seq", name, "--plot", "f.png"}), 0) << err;
        // For the plot only a readable PNG is required; its title is not compared.
        EXPECT_TRUE(Png(dir + "/f.png").ok()) << name;
        ASSERT_EQ(tarnel({"lab", "frames", "--seq", name}), 0) << err;
        EXPECT_EQ(out.substr(0, out.find('\n')), name + ", step 8, open loop, demo estimate");
    }
}

// Runs every refused command line against the same two output names and demands exit code 2, one
// line of explanation and no file.
TEST_F(Import, ErrorsGiveOneLineAndWriteNothing) {
    write("clip.y4m", test::makeY4m(kClip));
    write("short.y4m", test::makeY4m({.frames = 10}));
    // Losing 100 bytes leaves the last frame incomplete. Frames count from 0, so of 50 it is frame
    // 49 that the message must name.
    std::vector<uint8_t> cut = test::makeY4m(kClip);
    cut.resize(cut.size() - 100);
    write("cut.y4m", cut);
    // A header with no frames behind it: the width of 9000 has to be refused from the header
    // alone, ahead of any complaint about missing frames.
    write("huge.y4m", {'Y', 'U', 'V', '4', 'M', 'P', 'E', 'G', '2', ' ', 'W', '9', '0',
                       '0', '0', ' ', 'H', '8', ' ', 'F', '3', '0', ':', '1', '\n'});
    write("notes.mp4", {'n', 'o', 't', 'e', 's', '\n'});
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Hides the fixture's `out` within this test. The options go after each case's own, so the
    // case that already gives --out p.y4m ends up with two, named in that order in its message.
    const std::vector<std::string> out = {"--out", "o.y4m", "--field", "o.mv"};
    auto import = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "import");
        args.insert(args.end(), out.begin(), out.end());
        return args;
    };
    // The labels and the buffer dump use the same names as the import's outputs, so the same two
    // checks for leftover files serve the run cases as well.
    const std::vector<std::string> run = {"paint",         "--labels", "o.y4m",
                                          "--dump-buffer", "0",        "o.mv"};
    auto runImport = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "run");
        args.insert(args.end(), run.begin(), run.end());
        return args;
    };
    // Each message is a fragment that must appear in the error. Several starts are ones strtod
    // would take or overflow on: 0x10, inf and 1e400 must be refused like plain words. A start of
    // 1 is well formed, but needs frames up to 1 + 1.6 = 2.6 s of a clip of 1.67 s. The cases
    // without the helper either leave out an option it would add or run a lab verb, whose one
    // output also goes to o.y4m.
    const Case cases[] = {
        {import({"clip.y4m"}), "import needs --slot 2 or --slot 3"},
        {import({"clip.y4m", "--slot", "1"}), "--slot: the slot must be 2 (CIF, claire) or 3"},
        {{"import", "clip.y4m", "--slot", "2"}, "import needs --out FILE.y4m"},
        {import({"--slot", "2"}), "import needs a FILE"},
        {import({"clip.y4m", "clip.y4m", "--slot", "2"}), "import takes one file"},
        {import({"missing.y4m", "--slot", "2"}), "'missing.y4m': cannot read it"},
        {import({"short.y4m", "--slot", "3"}), "'short.y4m': the clip is too short"},
        {import({"clip.y4m", "--slot", "2", "--start", "1"}), "too short"},
        {import({"cut.y4m", "--slot", "2"}), "'cut.y4m': truncated y4m file: frame 49"},
        {import({"huge.y4m", "--slot", "2"}), "absurd frame size: width 9000 is over 8192"},
        {import({"notes.mp4", "--slot", "2"}), "'notes.mp4': not a video file"},
        {import({"clip.y4m", "--slot", "2", "--search", "best"}), "--search: full, three-step"},
        {import({"clip.y4m", "--slot", "2", "--start", "-1"}), "--start: a time of 0 or more"},
        {import({"clip.y4m", "--slot", "2", "--start", "soon"}), "--start: a time of 0 or more"},
        {import({"clip.y4m", "--slot", "2", "--start", "0x10"}), "--start: a time of 0 or more"},
        {import({"clip.y4m", "--slot", "2", "--start", "1e400"}), "--start: a time of 0 or more"},
        {import({"clip.y4m", "--slot", "2", "--start", "inf"}), "--start: a time of 0 or more"},
        {import({"clip.yuv", "--slot", "2", "--size", "320x240", "--rate", "1e3"}),
         "--rate: frames per second as R or N/D"},
        {import({"clip.yuv", "--slot", "2", "--size", "320x240", "--rate", "0.0"}),
         "--rate: frames per second as R or N/D"},
        {import({"clip.y4m", "--slot", "2", "--frobnicate"}), "unknown option '--frobnicate'"},
        {import({"clip.y4m", "--slot", "2", "--out", "p.y4m"}),
         "--out is given twice ('p.y4m' and 'o.y4m')"},
        {import({"clip.y4m", "--slot", "2", "--field", ""}), "--field: the file name is empty"},
        {import({"clip.yuv", "--slot", "2"}), "a raw .yuv file needs --size WxH and --rate R"},
        {import({"clip.y4m", "--slot", "2", "--size", "320x240"}), "needs --rate R"},
        {import({"clip.y4m", "--slot", "2", "--size", "320x240", "--rate", "30"}),
         "'clip.y4m' is a .y4m file, which gives its own size and rate"},
        {import({"clip.y4m", "--slot", "2", "--size", "9000x2"}), "--size: WxH with sides"},
        {import({"clip.y4m", "--slot", "2", "--rate", "30"}), "--rate is for raw .yuv"},
        {runImport({"--import", "1=clip.y4m"}), "--import: the slot must be 2"},
        {runImport({"--import", "clip.y4m"}), "--import: S=FILE"},
        {runImport({"--import", "3=short.y4m"}), "'short.y4m': the clip is too short"},
        {runImport({"--import", "2=clip.y4m", "--import", "2=clip.y4m"}), "slot 2 is given twice"},
        {runImport({"--start", "2"}), "apply to --import S=FILE, which is not given"},
        {{"lab", "frames", "--seq", "short.y4m", "--step", "8", "--csv", "o.y4m"},
         "'short.y4m': the clip is too short"},
        {{"lab", "frames", "--seq", "2", "--search", "diamond", "--csv", "o.y4m"},
         "apply to --import S=FILE"},
        {{"lab", "sweep", "--seq", "clarie", "--steps", "1-2", "--csv", "o.y4m"},
         "--seq: 'clarie' is neither a sequence"},
        {{"lab", "frames", "--seq", "3", "--import", "2=clip.y4m", "--csv", "o.y4m"},
         "lab frames runs on sequence 3, not on the clip --import 2=clip.y4m gives"},
        {{"lab", "block", "--import", "4=clip.y4m", "--seq", "2", "--frame", "1", "--block", "1,1",
          "--json", "o.y4m"},
         "--import: the slot must be 2"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        // Names the command line in any failure below. The checks are EXPECT, so one bad case does
        // not hide the ones after it.
        SCOPED_TRACE(line);
        EXPECT_EQ(tarnel(c.args), 2);
        EXPECT_TRUE(err.starts_with("tarnel: ")) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // Exactly one line end: the message is neither split over lines nor followed by a second
        // one.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // Nothing in this test creates these files, so they must be absent after each case. One
        // that appears keeps failing the later cases, and the first failure names the command that
        // wrote it.
        EXPECT_FALSE(exists("o.y4m"));
        EXPECT_FALSE(exists("o.mv"));
    }
}

// Needs the ffmpeg program both to make the clip and to decode it, so the test is skipped where
// the shell cannot find one.
TEST_F(Import, DecodesAnMp4WhereFfmpegIsInstalled) {
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ffmpeg";
    write("clip.y4m", test::makeY4m(kClip));
    // The encoding loses detail, so the imported frames are not compared with clip.y4m. quote()
    // keeps the directory's path one word for the shell.
    ASSERT_EQ(std::system(("ffmpeg -nostdin -loglevel error -i " + quote(dir + "/clip.y4m") +
                           " -c:v libx264 -pix_fmt yuv420p " + quote(dir + "/clip.mp4"))
                              .c_str()),
              0);
    ASSERT_EQ(tarnel({"import", "clip.mp4", "--slot", "2", "--out", "m.y4m", "--field", "m.mv"}), 0)
        << err;
    // The lesson carries the decoded frames: importing them again gives the same field.
    ASSERT_EQ(tarnel({"import", "m.y4m", "--slot", "2", "--out", "n.y4m", "--field", "n.mv"}), 0);
    // Only the first import goes through the decoder; the second reads its plain y4m, so equal
    // files show that the written frames are the ones the field was searched on.
    EXPECT_EQ(file("n.y4m"), file("m.y4m"));
    EXPECT_EQ(file("n.mv"), file("m.mv"));
    // `run` must take the mp4 directly too, without a separate import first.
    EXPECT_EQ(tarnel({"run", "--import", "2=clip.mp4", "dalSetSeq 2 0"}), 0) << err;
}

}  // namespace
}  // namespace tarnel::cli
