// `tarnel lab` as a user runs it: the files its verbs write hold the fields other tools read,
// its numbers are the control's, and a bad argument writes nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/cli/png.h"
#include "tests/cli/temp_dir.h"

namespace tarnel::cli {
namespace {

// Fixture that drives the built program through a shell and looks only at what a user would see:
// the exit status, the two output streams and the files left in the test's folder. A test calls
// tarnel() first, then checks out and err or opens a written file with read(). The free helpers
// below pick values out of JSON text, colours out of a plot and option names out of a usage text,
// so the checks need no parser.
class LabProgram : public TempDir {
protected:
    // Runs tarnel with `args` (shell words, already quoted where needed) in the test's folder.
    int tarnel(const std::string& args) {
        // The redirections follow the cd, so both logs land in the test's folder along with
        // whatever the program writes by relative name.
        const std::string cmd = "cd '" + dir + "' && '" TARNEL_BINARY_DIR "/bin/tarnel' " + args +
                                " >stdout.log 2>stderr.log";
        const int status = std::system(cmd.c_str());
        // The logs are read into memory and then deleted, so a later listing of the folder shows
        // only files the program itself wrote. BadArgumentsWriteNothing depends on this.
        out = read("stdout.log");
        err = read("stderr.log");
        std::remove((dir + "/stdout.log").c_str());
        std::remove((dir + "/stderr.log").c_str());
        // An end by signal gives -1, which cannot be mistaken for an exit status, since those run
        // from 0 to 255.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Reads in binary, so PNG bytes arrive unchanged. A file that does not exist reads as an empty
    // string, the same as an empty file.
    std::string read(const std::string& name) const {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Output of the latest tarnel() call. The next call replaces both, so a test that needs an
    // earlier text must copy it first.
    std::string out, err;
};

// The value after "key": in compact JSON, up to the next comma or bracket.
std::vector<std::string> valuesOf(const std::string& json, const std::string& key) {
    std::vector<std::string> values;
    // The quotes and colon belong to the needle, so looking for "vectors" does not hit
    // "vectorBits". Values come back raw: a string keeps its quotes, as in "\"open\"", and an
    // array is cut at its first comma, so for array keys only the number of hits is useful.
    const std::string needle = "\"" + key + "\":";
    for (size_t at = json.find(needle); at != std::string::npos; at = json.find(needle, at + 1)) {
        const size_t start = at + needle.size();
        values.push_back(json.substr(start, json.find_first_of(",}]", start) - start));
    }
    return values;
}

TEST_F(LabProgram, FramesJsonIsTheControlsLabels) {
    ASSERT_EQ(tarnel("lab frames --seq basket --step 8 --json f.json --csv f.csv"), 0) << err;
    // The same step, 8, goes through the control's own command, whose label file gives the figures
    // the JSON is held against.
    ASSERT_EQ(tarnel("run 'kovCommand buffout[0] stream seq[3],8' paint --labels labels.txt"), 0)
        << err;
    const std::string json = read("f.json");
    // Exactly one hit for each key means the settings stand once for the run and are not repeated
    // in the frame entries.
    for (const char* key : {"sequence", "step", "loop", "estimate", "frames"})
        EXPECT_EQ(valuesOf(json, key).size(), 1u) << key;
    // The command gave no --loop, so this pins the default.
    EXPECT_EQ(valuesOf(json, "loop")[0], "\"open\"");
    const auto total = valuesOf(json, "totalBits");
    // Must be an ASSERT: the loop below indexes the first 25 entries, which also relies on the
    // frames coming before the run's totals.
    ASSERT_EQ(total.size(), 26u);  // 25 frames and the run's totals
    std::istringstream labels(read("labels.txt"));
    std::string line;
    for (int i = 0; i < 25 && std::getline(labels, line); ++i)
        EXPECT_EQ(total[i] + " bits", line) << "frame " << i;
    // Frame 0 is the source: lossless, PSNR null.
    EXPECT_EQ(valuesOf(json, "psnr")[0], "null");
    EXPECT_EQ(valuesOf(json, "lossless")[0], "true");
    EXPECT_EQ(valuesOf(json, "lossless")[1], "false");

    const std::string csv = read("f.csv");
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "frame,vectorBits,levelBits,totalBits,mse,psnr,lossless,nonZeroLevels,blocksCoded,"
              "blocksSkipped");
    // One header line and 25 frame rows, the last row also ending in a newline.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 26);
}

TEST_F(LabProgram, FramesTableEndsWithTheRunsMean) {
    for (const char* seq : {"claire", "synthetic"}) {
        SCOPED_TRACE(seq);
        // With "-" as its name the JSON goes to standard output, so the mean is taken from out
        // before the table run replaces it.
        ASSERT_EQ(tarnel(std::string("lab frames --seq ") + seq + " --json -"), 0) << err;
        const std::string mean = valuesOf(out, "meanPsnr").at(0);
        ASSERT_EQ(tarnel(std::string("lab frames --seq ") + seq), 0) << err;
        // Cuts the table from its last line that begins with "total", so a match higher up cannot
        // satisfy the checks.
        const std::string total = out.substr(out.rfind("\ntotal") + 1);
        if (mean == "null") {  // every frame 1-24 is lossless
            EXPECT_NE(total.find("  frames 1-24 lossless, "), std::string::npos) << total;
        } else {
            char expected[64];
            // The JSON mean is rounded here the way the table prints it: 35.678 would have to
            // appear as "mean PSNR 35.68 dB".
            std::snprintf(expected, sizeof expected, "  mean PSNR %.2f dB over frames 1-24, ",
                          std::stod(mean));
            EXPECT_NE(total.find(expected), std::string::npos) << total;
        }
    }
}

TEST_F(LabProgram, SweepCsvHasOneRowPerRunInStepOrder) {
    // Three steps, two loops and two estimates make twelve runs. The expected rows fix their order
    // too: the step changes slowest and the estimate fastest.
    ASSERT_EQ(tarnel("lab sweep --seq 3 --steps 6-8 --loop open,closed --estimate demo,runlevel "
                     "--csv s.csv --plot s.png"),
              0)
        << err;
    std::istringstream csv(read("s.csv"));
    std::string line;
    std::getline(csv, line);
    EXPECT_TRUE(line.starts_with("step,loop,estimate,")) << line;
    EXPECT_NE(line.find(",totalBits,"), std::string::npos);
    EXPECT_NE(line.find(",meanPsnr,"), std::string::npos);
    std::vector<std::string> rows;
    while (std::getline(csv, line)) {
        // step, loop and estimate: the first three fields.
        size_t end = 0;
        // Moves end just past the next comma three times. For "6,open,demo,..." it goes 2, 7, 12,
        // so the kept prefix is "6,open,demo," with its last comma.
        for (int field = 0; field < 3; ++field) end = line.find(',', end) + 1;
        rows.push_back(line.substr(0, end));
    }
    const std::vector<std::string> expected = {
        "6,open,demo,", "6,open,runlevel,", "6,closed,demo,", "6,closed,runlevel,",
        "7,open,demo,", "7,open,runlevel,", "7,closed,demo,", "7,closed,runlevel,",
        "8,open,demo,", "8,open,runlevel,", "8,closed,demo,", "8,closed,runlevel,"};
    EXPECT_EQ(rows, expected);
    // A PNG file's signature has the letters PNG in its second to fourth bytes, after one byte
    // that is not text.
    EXPECT_EQ(read("s.png").substr(1, 3), "PNG");

    // However the list gives them, the steps run once each, in ascending order.
    const std::string sorted = read("s.csv");
    // Step 7 is given twice and 8 comes first, yet the file must match byte for byte. The earlier
    // text had to be saved beforehand because this run writes the same name.
    ASSERT_EQ(tarnel("lab sweep --seq 3 --steps 8,6-7,7 --loop open,closed "
                     "--estimate demo,runlevel --csv s.csv"),
              0)
        << err;
    EXPECT_EQ(read("s.csv"), sorted);
}

// The top-left corners of a sweep legend's swatches, by colour (0xRRGGBB): solid 14 x 10
// patches of a colour that is no grey, which no curve's line or point makes.
std::map<uint32_t, std::pair<int, int>> swatches(const Png& png) {
    constexpr int kSwatchW = 14, kSwatchH = 10;
    std::map<uint32_t, std::pair<int, int>> found;
    // The bounds keep the whole 14 x 10 patch inside the picture, so the inner loops cannot read
    // past an edge.
    for (int y = 0; y + kSwatchH <= png.height(); ++y)
        for (int x = 0; x + kSwatchW <= png.width(); ++x) {
            const Rgb c = png.at(x, y);
            const uint32_t key = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
            // A colour counts as grey when its strongest and weakest channels differ by less than
            // 60. A colour already found is skipped; as the scan runs row by row from the top
            // left, the entry kept is the first corner at which a full patch fits.
            if (std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 60 || found.count(key))
                continue;
            bool solid = true;
            for (int dy = 0; dy < kSwatchH && solid; ++dy)
                for (int dx = 0; dx < kSwatchW && solid; ++dx) solid = png.at(x + dx, y + dy) == c;
            if (solid) found[key] = {x, y};
        }
    return found;
}

TEST_F(LabProgram, SweepPlotKeepsItsLegendOffTheCurves) {
    // Claire's closed-loop curves end at the top right, where a legend inside the plot would
    // hide them.
    ASSERT_EQ(tarnel("lab sweep --seq claire --steps 1-3 --loop open,closed "
                     "--estimate demo,runlevel --plot s.png"),
              0)
        << err;
    const Png png(dir + "/s.png");
    ASSERT_TRUE(png.ok());
    // The plot's right end: where the longest black run (the bits axis) stops.
    int axisEnd = 0, longest = 0;
    // The run length starts again at zero on each row, so black pixels at the end of one row do
    // not join those of the next. axisEnd is the last column of the longest run.
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0, run = 0; x < png.width(); ++x) {
            run = png.at(x, y) == Rgb{0, 0, 0} ? run + 1 : 0;
            if (run > longest) longest = run, axisEnd = x;
        }
    // Guards the measurement: a run of half the width or less would be no axis, and axisEnd would
    // mean nothing.
    ASSERT_GT(longest, png.width() / 2);
    const auto found = swatches(png);
    // Two loops times two estimates give four curves, each needing a colour of its own, because
    // swatches() keeps one entry per colour.
    EXPECT_EQ(found.size(), 4u);
    for (const auto& [colour, at] : found)
        EXPECT_GT(at.first, axisEnd) << "the swatch of " << std::hex << colour << " is in the plot";
}

TEST_F(LabProgram, SweepPlotSaysWhyACurveOfLosslessRunsIsMissing) {
    // The synthetic sequence is coded without loss at these steps, claire is not: the same
    // legend entry is longer by what it says of the missing curve.
    int textEnd[2] = {};
    const char* sequences[] = {"synthetic", "claire"};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(
            tarnel(std::string("lab sweep --seq ") + sequences[i] + " --steps 1-2 --plot s.png"), 0)
            << err;
        const Png png(dir + "/s.png");
        ASSERT_TRUE(png.ok());
        const auto found = swatches(png);
        // With no --loop or --estimate there is a single curve, so the one swatch marks the legend
        // entry to measure.
        ASSERT_EQ(found.size(), 1u) << sequences[i];
        const auto [x, y] = found.begin()->second;
        // Walks the swatch's ten rows out to the picture's right edge and keeps the last column
        // that is not white, which is where the entry's text ends.
        for (int row = y; row < y + 10; ++row)
            for (int col = x; col < png.width(); ++col)
                if (png.at(col, row) != Rgb{255, 255, 255}) textEnd[i] = std::max(textEnd[i], col);
    }
    // Compares columns, not text: if claire's entry ended at column 700, the synthetic one would
    // have to reach beyond 740. The 40 pixels keep a small difference in lettering from passing as
    // an explanation.
    EXPECT_GT(textEnd[0], textEnd[1] + 40);
}

TEST_F(LabProgram, BlockJsonHoldsEveryStep) {
    ASSERT_EQ(tarnel("lab block --seq basket --frame 5 --block 10,12 --step 8 --loop closed "
                     "--json b.json"),
              0)
        << err;
    const std::string json = read("b.json");
    for (const char* key : {"sad", "vectorBits", "levelBits", "screened"})
        EXPECT_EQ(valuesOf(json, key).size(), 1u) << key;
    for (const char* key : {"source", "prediction", "error", "coefficients", "levels",
                            "dequantized", "reconstructedError", "reference", "decoded"}) {
        const size_t at = json.find("\"" + std::string(key) + "\":[");
        ASSERT_NE(at, std::string::npos) << key;
        const std::string array = json.substr(at, json.find(']', at) - at);
        // 63 commas separate 64 values, one for each sample of an 8x8 block. The cut at the first
        // closing bracket requires the array to be flat.
        EXPECT_EQ(std::count(array.begin(), array.end(), ','), 63) << key;
    }
    // Basket's 8x8 block holds four 4x4 vectors.
    const size_t at = json.find("\"vectors\":[");
    ASSERT_NE(at, std::string::npos);
    const std::string vectors = json.substr(at, json.find("]]", at) - at);
    // One opening bracket for the outer list and one for each of the four vectors. The cut at "]]"
    // ends the text where the last vector and the list close together.
    EXPECT_EQ(std::count(vectors.begin(), vectors.end(), '['), 5);
}

TEST_F(LabProgram, HeatmapWritesPictureAndValues) {
    ASSERT_EQ(tarnel("lab heatmap --seq claire --frame 5 --step 8 --of sad --png h.png --csv "
                     "h.csv"),
              0)
        << err;
    EXPECT_EQ(read("h.png").substr(1, 3), "PNG");
    const std::string csv = read("h.csv");
    // 36 lines with 43 commas apiece fit 36 rows of 44 values, which leaves no room for a header
    // line.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 36);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), ','), 36 * 43);
}

TEST_F(LabProgram, HeatmapTitleStaysInsideThePicture) {
    // Basket's picture is the narrowest; these settings make the longest title.
    ASSERT_EQ(tarnel("lab heatmap --seq basket --frame 12 --step -32768 --loop closed "
                     "--estimate runlevel --vectors three-step --of error --png h.png"),
              0)
        << err;
    const Png png(dir + "/h.png");
    ASSERT_TRUE(png.ok());
    // The title band, above the frame: no ink in its last columns.
    int inked = 0;
    // Text running off the edge would leave ink in these last six columns of the top 40 rows, so a
    // single pixel that is not pure white fails the test.
    for (int y = 0; y < 40; ++y)
        for (int x = png.width() - 6; x < png.width(); ++x)
            inked += png.at(x, y) != Rgb{255, 255, 255};
    EXPECT_EQ(inked, 0);
}

TEST_F(LabProgram, EveryVerbTakesTheVectors) {
    ASSERT_EQ(tarnel("lab frames --seq claire --json carried.json"), 0) << err;
    EXPECT_EQ(valuesOf(read("carried.json"), "vectors"), std::vector<std::string>{"\"carried\""});
    ASSERT_EQ(tarnel("lab frames --seq claire --vectors diamond --json f.json"), 0) << err;
    EXPECT_EQ(valuesOf(read("f.json"), "vectors"), std::vector<std::string>{"\"diamond\""});
    // Naming the setting in the report is not enough: the bits spent on vectors must change as
    // well, which shows that the option reaches the coding.
    EXPECT_NE(valuesOf(read("f.json"), "vectorBits"), valuesOf(read("carried.json"), "vectorBits"));

    ASSERT_EQ(tarnel("lab sweep --seq 3 --steps 6-7 --vectors three-step --csv s.csv"), 0) << err;
    std::istringstream csv(read("s.csv"));
    std::string line;
    std::getline(csv, line);
    EXPECT_TRUE(line.starts_with("step,loop,estimate,vectors,")) << line;
    for (const char* row : {"6,open,demo,three-step,", "7,open,demo,three-step,"}) {
        ASSERT_TRUE(std::getline(csv, line));
        EXPECT_TRUE(line.starts_with(row)) << line;
    }

    // In a block report "vectors" holds the block's vectors; the setting is "field".
    ASSERT_EQ(tarnel("lab block --seq claire --frame 5 --block 10,12 --vectors full --json b.json"),
              0)
        << err;
    const std::string block = read("b.json");
    // valuesOf() would cut the nested "vectors" list at its first comma, so the setting is checked
    // under its own key and the list by its opening brackets.
    EXPECT_EQ(valuesOf(block, "field"), std::vector<std::string>{"\"full\""});
    EXPECT_NE(block.find("\"vectors\":[["), std::string::npos) << block;

    ASSERT_EQ(tarnel("lab heatmap --seq claire --frame 5 --of sad --csv carried.csv"), 0) << err;
    ASSERT_EQ(
        tarnel("lab heatmap --seq claire --frame 5 --of sad --vectors three-step --csv h.csv"), 0)
        << err;
    // The two runs differ only in --vectors, so different values show that the option takes effect
    // here too.
    EXPECT_NE(read("h.csv"), read("carried.csv"));
}

TEST_F(LabProgram, BadArgumentsWriteNothing) {
    // Several cases sit just past something accepted elsewhere: frame 25 follows the last frame,
    // 24, and the range 8-1 runs backwards although a list may name steps in any order. Others
    // begin with a usable output option and go wrong later, so the whole command line has to be
    // checked before a file is opened.
    const char* bad[] = {
        "lab",
        "lab frames --step 8 --json a.json",
        "lab frames --seq 4 --json a.json",
        "lab frames --seq claire --step 40000 --json a.json",
        "lab frames --seq claire --loop both --json a.json",
        "lab sweep --seq claire --steps 8-1 --csv a.csv",
        "lab block --seq basket --frame 5 --block 22,0 --json a.json",
        "lab block --seq claire --frame 25 --block 0,0 --json a.json",
        "lab heatmap --seq claire --frame 5 --of noise --png a.png",
        "lab frames --seq claire --vectors nearest --json a.json",
        "lab sweep --seq claire --steps 1-4 --vectors full,diamond --csv a.csv",
        "lab frames --seq claire --json a.json --csv a.json",
        "lab frames --seq claire --plot a.png extra",
        "lab frames --seq claire --csv a.csv --csv b.csv",
        "lab heatmap --seq claire --frame 5 --of sad --csv a.csv --png ''",
    };
    for (const char* args : bad) {
        // A refusal has one fixed form: status 2, a single line on standard error that starts with
        // the program's name, and nothing on standard output.
        EXPECT_EQ(tarnel(args), 2) << args;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << args << ": " << err;
        EXPECT_TRUE(err.starts_with("tarnel: ")) << err;
        EXPECT_TRUE(out.empty()) << args;
        // The cases share one folder, so a file left by one of them also fails those after it;
        // look at the first failure.
        EXPECT_TRUE(files().empty()) << args;
    }
}

TEST_F(LabProgram, EveryVerbHasItsHelp) {
    for (const char* verb : {"frames", "sweep", "block", "heatmap"}) {
        ASSERT_EQ(tarnel(std::string("lab ") + verb + " --help"), 0);
        // Help that was asked for is a success, so it goes to standard output with status 0,
        // unlike the refusals above.
        EXPECT_TRUE(out.starts_with(std::string("usage: tarnel lab ") + verb)) << out;
        EXPECT_NE(out.find("example:"), std::string::npos);
    }
    ASSERT_EQ(tarnel("lab --help"), 0);
    EXPECT_NE(out.find("tarnel lab heatmap"), std::string::npos);
}

// The options a usage text shows outside brackets, which a call must give.
std::set<std::string> requiredOptions(const std::string& usage) {
    std::set<std::string> options;
    int depth = 0;
    for (size_t i = 0; i < usage.size(); ++i) {
        // Counts open brackets, so nested optional parts stay optional until the outermost one
        // closes. "--seq S [--step N [--csv F]] " gives only --seq.
        depth += usage[i] == '[' ? 1 : usage[i] == ']' ? -1 : 0;
        if (depth == 0 && usage.compare(i, 2, "--") == 0) {
            const size_t end = usage.find_first_of(" \n", i);
            options.insert(usage.substr(i, end - i));
            i = end;
        }
    }
    return options;
}

TEST_F(LabProgram, TheOverviewAsksForWhatEachVerbNeeds) {
    ASSERT_EQ(tarnel("lab --help"), 0);
    // A copy, because each verb's own --help run below replaces out.
    const std::string overview = out;
    for (const char* verb : {"frames", "sweep", "block", "heatmap"}) {
        SCOPED_TRACE(verb);
        // The verb's line in the overview, without its description.
        const std::string form = std::string("tarnel lab ") + verb + " ";
        const size_t at = overview.find(form);
        ASSERT_NE(at, std::string::npos);
        std::string line = overview.substr(at, overview.find('\n', at) - at);
        // The description starts after a gap of two spaces. The search begins two characters
        // beyond the form, so up to two spaces that pad a short verb are not taken for that gap;
        // without a gap the whole line stays.
        line = line.substr(0, line.find("  ", form.size() + 2));
        // The verb's own usage: its lines up to the first blank one.
        ASSERT_EQ(tarnel(std::string("lab ") + verb + " --help"), 0);
        // Stopping at the blank line keeps later text, such as the example with its unbracketed
        // options, from counting as required.
        const std::string usage = out.substr(0, out.find("\n\n"));
        // Sets are compared, so the two texts may list the options in a different order but must
        // agree on which ones are required.
        EXPECT_EQ(requiredOptions(line), requiredOptions(usage)) << line << "\n" << usage;
    }
}

}  // namespace
}  // namespace tarnel::cli
