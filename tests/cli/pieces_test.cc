/*
 * Checks the building blocks of the command-line host inside the test process, without starting
 * the program. The parsers come first: they take text, report success, and give refusals a message
 * that is compared word for word. Drawing is checked by reading pixels back from Cairo image
 * surfaces, and chart titles by measuring them with the same context that cuts them. Recorded
 * painting is replayed onto a canvas and sampled once per picture. The last tests write files in a
 * temporary folder, where a staged output gets its real name only on commit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <tuple>

#include "hosts/cli/cli.h"
#include "tests/cli/temp_dir.h"

namespace tarnel::cli {
namespace {

TEST(ParseCall, ConvertsArgumentsLikeAnAutomationHost) {
    struct Case {
        const char* text;
        const char* method;  // nullptr: paint
        std::vector<int16_t> numbers;
        const char* textArg;
    };
    // A row with `textArg` set expects one text argument, and its `numbers` are not looked at.
    // Numbers are plain decimal with an optional sign: +3 gives 3, and 0009 gives 9 and is not
    // read as octal.
    const Case cases[] = {
        {"dalPlay 0 0", "dalPlay", {0, 0}, nullptr},
        {"dalPlay   1\t-1", "dalPlay", {1, -1}, nullptr},
        {"dalSetSeq +3 -32768", "dalSetSeq", {3, -32768}, nullptr},
        {"kovin 32767 0009", "kovin", {32767, 9}, nullptr},
        {"AboutBox", "AboutBox", {}, nullptr},
        {"paint", nullptr, {}, nullptr},
        {"kovCommand buffout[0] stream seq[2],8", "kovCommand", {}, "buffout[0] stream seq[2],8"},
        // Everything after the first space, spaces included.
        {"dalCommand  buff[0] go  test ", "dalCommand", {}, " buff[0] go  test "},
        {"kovCommand ", "kovCommand", {}, ""},
        // Characters beyond Latin-1 reach the parser as '?'.
        {"dalCommand buff[0] \xC3\xA9\xE2\x82\xAC", "dalCommand", {}, "buff[0] \xE9?"},
    };
    for (const Case& c : cases) {
        // The first field is the name a message uses for the call. parseCall fills in the last
        // two, the method and its arguments.
        Call call{"call 1", c.text, nullptr, {}};
        std::string error;
        ASSERT_TRUE(parseCall(call, error)) << c.text << ": " << error;
        // paint parses successfully but is not a method of the control, so the pointer stays null.
        if (!c.method) {
            EXPECT_EQ(call.method, nullptr);
            continue;
        }
        ASSERT_NE(call.method, nullptr) << c.text;
        EXPECT_EQ(call.method->name, c.method);
        if (c.textArg) {
            // A space after the name is enough to give one argument, if an empty one. The bare
            // name 'kovCommand' gives none and is refused in the next test.
            ASSERT_EQ(call.args.size(), 1u);
            EXPECT_EQ(call.args[0].text, c.textArg) << c.text;
            continue;
        }
        // Must hold before the loop below indexes the arguments.
        ASSERT_EQ(call.args.size(), c.numbers.size()) << c.text;
        for (size_t i = 0; i < c.numbers.size(); i++)
            EXPECT_EQ(call.args[i].number, c.numbers[i]) << c.text;
    }
}

TEST(ParseCall, RejectsWithAMessageNamingTheCall) {
    // The limits are those of a 16-bit integer: 32767 is accepted in the test above, 32768 is
    // refused here. A number with far too many digits is still an integer, so it gets the message
    // about the range and not the one about its form. Method names are matched with their case.
    const std::pair<const char*, const char*> cases[] = {
        {"dalPlay 0 x", "call 3 'dalPlay 0 x': argument 2 is not an integer"},
        {"dalPlay 0x10 0", "call 3 'dalPlay 0x10 0': argument 1 is not an integer"},
        {"dalPlay 1.5 0", "call 3 'dalPlay 1.5 0': argument 1 is not an integer"},
        {"dalPlay - 0", "call 3 'dalPlay - 0': argument 1 is not an integer"},
        {"dalPlay 0 32768",
         "call 3 'dalPlay 0 32768': argument 2 is out of range (-32768 ... 32767)"},
        {"kovin -32769 1",
         "call 3 'kovin -32769 1': argument 1 is out of range (-32768 ... 32767)"},
        {"kovin 99999999999999999999999 1",
         "call 3 'kovin 99999999999999999999999 1': argument 1 is out of range (-32768 ... "
         "32767)"},
        {"dalPlay 0", "call 3 'dalPlay 0': dalPlay takes 2 arguments (buff, how), got 1"},
        {"kovin 1 2 3", "call 3 'kovin 1 2 3': kovin takes 2 arguments (seq, what), got 3"},
        {"AboutBox now", "call 3 'AboutBox now': AboutBox takes 0 arguments, got 1"},
        {"kovCommand", "call 3 'kovCommand': kovCommand takes 1 argument (txt), got 0"},
        {"paint 1", "call 3 'paint 1': paint takes no arguments"},
        {"dalplay 0 0", "call 3 'dalplay 0 0': unknown method 'dalplay'"},
        {"", "call 3 '': no method name"},
    };
    for (auto [text, message] : cases) {
        Call call{"call 3", text, nullptr, {}};
        std::string error;
        EXPECT_FALSE(parseCall(call, error)) << text;
        EXPECT_EQ(error, message);
    }
}

TEST(ParseOptions, OptionsAndCallsMixed) {
    RunOptions o;
    std::string error;
    ASSERT_TRUE(parseRunOptions({"--script", "a.txt", "dalPlay 0 0", "--dump-buffer", "1", "d.bin",
                                 "--sheet", "s.png", "--sheet-buffer", "0", "--", "--odd call"},
                                o, error))
        << error;
    EXPECT_EQ(o.scripts, std::vector<std::string>{"a.txt"});
    // Calls keep their order though options stand between them. After '--' nothing is an option
    // any more, so '--odd call' is taken as a call in spite of its dashes.
    EXPECT_EQ(o.calls, (std::vector<std::string>{"dalPlay 0 0", "--odd call"}));
    ASSERT_EQ(o.dumps.size(), 1u);
    EXPECT_EQ(o.dumps[0].buffer, 1);
    EXPECT_EQ(o.dumps[0].file, "d.bin");
    EXPECT_EQ(o.sheetBuffer, 0);

    // The value after an option is taken even if it starts with a dash: '-1' is reported as a
    // wrong buffer, not as an unknown option.
    const std::pair<std::vector<std::string>, const char*> bad[] = {
        {{"--labels"}, "--labels needs a value (see tarnel run --help)"},
        {{"--dump-buffer", "0"}, "--dump-buffer needs two values (see tarnel run --help)"},
        {{"--dump-buffer", "2", "x"}, "--dump-buffer: buffer must be 0 or 1, not '2'"},
        {{"--sheet-buffer", "-1"}, "--sheet-buffer: buffer must be 0 or 1, not '-1'"},
        {{"--franes", "x"}, "unknown option '--franes' (see tarnel run --help)"},
    };
    for (const auto& [args, message] : bad) {
        // Fresh for each case, so nothing set by an earlier one can influence the result.
        RunOptions options;
        EXPECT_FALSE(parseRunOptions(args, options, error));
        EXPECT_EQ(error, message);
    }
}

// What a user types for a number: plain decimal, or refused. strtod's other forms (hex,
// exponents, inf, nan, a '+', blanks) are refused everywhere.
TEST(Numbers, PlainDecimalOnly) {
    // About 1e400, while the largest double is about 1.8e308.
    const std::string tooManyDigits(400, '9');
    const char* const neverNumbers[] = {"",    ".",  "0x10", "0X1", "1e3",   "1E0", "inf",
                                        "nan", "+1", " 1",   "1 ",  "1.2.3", "7,5", "--1"};
    for (const char* text : neverNumbers) {
        SCOPED_TRACE(text);
        // An arbitrary value that must still be there afterwards: a refused text leaves the result
        // untouched.
        int64_t whole = 77;
        EXPECT_FALSE(parseWhole(text, INT64_MIN, INT64_MAX, whole));
        EXPECT_EQ(whole, 77);
        EXPECT_FALSE(parseDecimal(text));
        EXPECT_FALSE(parseDecimalFraction(text));
    }

    // Each row holds the text, the lowest and highest value allowed, and the result. '-3' appears
    // twice: it is accepted from -5 to 5 and refused from 0 to 9, so the range decides and not the
    // sign. '3.0' is refused although its value is whole.
    const std::tuple<const char*, int64_t, int64_t, std::optional<int64_t>> wholes[] = {
        {"16", 1, 24, 16},
        {"-3", -5, 5, -3},
        {"007", 0, 9, 7},
        {"0", 1, 9, std::nullopt},
        {"25", 1, 24, std::nullopt},
        {"3.0", 0, 9, std::nullopt},
        {"-3", 0, 9, std::nullopt},
        {"99999999999999999999", 0, INT64_MAX, std::nullopt},
    };
    for (const auto& [text, low, high, expected] : wholes) {
        SCOPED_TRACE(text);
        int64_t value = 0;
        EXPECT_EQ(parseWhole(text, low, high, value), expected.has_value());
        if (expected) {
            EXPECT_EQ(value, *expected);
        }
    }

    const std::pair<const char*, double> decimals[] = {
        {"3.5", 3.5}, {"0", 0.0}, {".5", 0.5}, {"2.", 2.0}, {"0.1", 0.1}, {"1000000", 1e6}};
    // The comparison is exact, so '0.1' must give the same double as the literal 0.1 does. An
    // empty result equals no number and fails as well.
    for (const auto& [text, expected] : decimals) EXPECT_EQ(parseDecimal(text), expected) << text;
    // The sign is refused here, though parseWhole takes it.
    EXPECT_FALSE(parseDecimal("-1"));
    EXPECT_FALSE(parseDecimal(tooManyDigits));  // out of a double's range

    // Fractions come back in lowest terms: 23.976 is 23976/1000, and dividing both by 8 gives
    // 2997/125. Zeros at either end change nothing, so 30.000 gives 30/1, and zero is 0/1.
    const std::tuple<const char*, int64_t, int64_t> fractions[] = {
        {"7.5", 15, 2},    {"29.97", 2997, 100}, {"23.976", 2997, 125}, {"30", 30, 1},
        {"30.000", 30, 1}, {"007.50", 15, 2},    {".25", 1, 4},         {"0", 0, 1},
    };
    for (const auto& [text, num, den] : fractions) {
        SCOPED_TRACE(text);
        const std::optional<Fraction> f = parseDecimalFraction(text);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->num, num);
        EXPECT_EQ(f->den, den);
    }
    // An exact fraction past int64 is refused, not rounded.
    EXPECT_FALSE(parseDecimalFraction("0.0000000000000000001"));
    // Here the numerator is too large; in the line above it is the denominator.
    EXPECT_FALSE(parseDecimalFraction(tooManyDigits));
}

// Cairo may hold back drawing, so the surface is flushed before its memory is read. The stride
// counts bytes, so the row is found with a byte pointer and only then read as 32-bit pixels. The
// mask drops the top byte, which RGB24 does not use; what is left is 0xRRGGBB.
uint32_t pixel(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    const uint8_t* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

// Gives the same layout as pixel(), so the two can be compared: {251, 238, 206} becomes 0xFBEECE.
uint32_t rgb(Rgb c) {
    return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
}

TEST(CairoSurface, ImageCopyKeepsBlueGreenRedOrderAndStride) {
    std::vector<uint8_t> image(kImageBytes);
    for (int i = 0; i < kCanvasSamples; i++) {
        // The three channels follow different patterns, so a swap of two of them shows. Pixel 300
        // gets blue 44 (300 - 256), green 1 and red 52 (2100 - 8 * 256).
        image[4 * i] = static_cast<uint8_t>(i);           // blue
        image[4 * i + 1] = static_cast<uint8_t>(i >> 8);  // green
        image[4 * i + 2] = static_cast<uint8_t>(i * 7);   // red
    }
    // A wider target than the image: rows must follow the target's stride.
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 401, 300);
    copyScreenImage(image.data(), target, 3, 5);
    // The first and last rows and columns are among the samples, since an error of one in the
    // offset or the width shows there.
    for (int y : {0, 1, 143, 287}) {
        for (int x : {0, 1, 200, 351}) {
            // The source is indexed by the canvas width and the target by its own stride; pixel()
            // takes care of the latter.
            int i = y * kCanvasWidth + x;
            Rgb expected{uint8_t(i * 7), uint8_t(i >> 8), uint8_t(i)};
            EXPECT_EQ(pixel(target, x + 3, y + 5), rgb(expected)) << x << "," << y;
        }
    }
    cairo_surface_destroy(target);
}

TEST(CairoSurface, TextOnOpaqueBoxAndClippedToItsRectangle) {
    CairoSurface s;
    const Rgb back{251, 238, 206}, ink{0, 41, 153}, fill{217, 205, 189};
    s.fillRect({0, 0, 352, 288}, fill);
    s.setTextColor(ink);
    s.setTextBackground(back);
    s.drawText(2, 2, "  ");  // a progress mark: only its box shows
    // The box starts exactly at the point given: (2, 2) is background, while its neighbours to the
    // left and above still show the fill. By x = 20 the box of two blanks has ended.
    EXPECT_EQ(pixel(s.surface(), 2, 2), rgb(back));
    EXPECT_EQ(pixel(s.surface(), 5, 10), rgb(back));
    EXPECT_EQ(pixel(s.surface(), 1, 2), rgb(fill));
    EXPECT_EQ(pixel(s.surface(), 2, 1), rgb(fill));
    EXPECT_EQ(pixel(s.surface(), 20, 2), rgb(fill));

    // Twenty wide letters would run far past this small rectangle. Its right and bottom edges are
    // exclusive: x = 130 and y = 104 already belong to the fill.
    s.drawTextInRect("WWWWWWWWWWWWWWWWWWWW", {100, 100, 130, 104});
    EXPECT_EQ(pixel(s.surface(), 100, 100), rgb(back));
    EXPECT_EQ(pixel(s.surface(), 130, 100), rgb(fill));
    EXPECT_EQ(pixel(s.surface(), 100, 104), rgb(fill));

    // The ink of a text box.
    s.drawText(200, 200, "WWW");
    // Counts the pixels that differ from the background. A lower bound is enough, because the
    // exact number depends on the font and its smoothing.
    int inked = 0;
    for (int y = 200; y < 216; y++)
        for (int x = 200; x < 212; x++) inked += pixel(s.surface(), x, y) != rgb(back);
    EXPECT_GT(inked, 20);
}

// The control's 8-bit text is Latin-1: each byte is drawn as the character it stands for, as
// the host's UTF-8 draws it.
TEST(CairoSurface, TheControlsLatin1IsDrawnAsItsCharacters) {
    // No colours are set, so this also relies on a new surface being white with black text on
    // white. The host's side below sets the same explicitly.
    CairoSurface control;
    control.drawText(4, 4, "caf\xE9 \xD7 \xBD");
    cairo_surface_t* host =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCanvasWidth, kCanvasHeight);
    cairo_t* cr = cairo_create(host);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    drawTextBox(cr, 4, 4, "caf\xC3\xA9 \xC3\x97 \xC2\xBD", Rgb{0, 0, 0}, Rgb{255, 255, 255});
    cairo_destroy(cr);
    int inked = 0;
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 80; x++) {
            // Both sides must agree pixel for pixel, which holds only if each Latin-1 byte chose
            // the same character as its UTF-8 form: 0xE9 here is 0xC3 0xA9 there.
            EXPECT_EQ(pixel(control.surface(), x, y), pixel(host, x, y)) << x << "," << y;
            inked += pixel(host, x, y) != 0xFFFFFF;
        }
    // Two blank pictures would be equal as well, so the comparison counts only if something was
    // drawn.
    EXPECT_GT(inked, 40);
    cairo_surface_destroy(host);
}

TEST(ChartTitle, AClipsNameIsShownAsGivenAndGivesWayToFit) {
    // Nothing is drawn on this surface; it only provides a context to measure text with, so its
    // size does not matter.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
    cairo_t* cr = cairo_create(surface);
    // Must come before any measuring: the widths depend on the font set in the context, and
    // fitTitle is given the same context.
    useFont(cr, kFontSize);
    auto width = [&](const std::string& utf8) { return textWidth(cr, utf8); };

    // A file name's UTF-8 is drawn as it is.
    EXPECT_EQ(fitTitle(cr, "stream, le\xC3\xA7on.y4m, step 8", "le\xC3\xA7on.y4m", 1000),
              "stream, le\xC3\xA7on.y4m, step 8");

    const std::string name = "a-clip-whose-name-runs-on-and-on-for-a-whole-lesson.y4m";
    const std::string head = "bits per frame - stream, ", tail = ", step 8, closed loop";
    // Room for the settings and 20 characters of the name. The three dots have to fit in there
    // too, so fewer than 20 can remain.
    const double room = width(head + name.substr(0, 20) + tail);
    const std::string fitted = fitTitle(cr, head + name + tail, name, room);
    EXPECT_LE(width(fitted), room) << fitted;
    EXPECT_GT(width(fitted), room - width("WW")) << fitted;  // no more cut than needed
    // What it says of the settings stays whole, and both ends of the name show.
    EXPECT_TRUE(fitted.starts_with(head + "a-clip")) << fitted;
    EXPECT_TRUE(fitted.ends_with(".y4m" + tail)) << fitted;
    EXPECT_NE(fitted.find("..."), std::string::npos) << fitted;
    // Narrower than the rest of the title alone: its end gives way, the name's start stays.
    const double narrow = width(head + "..." + tail) - 1;
    const std::string cut = fitTitle(cr, head + name + tail, name, narrow);
    EXPECT_LE(width(cut), narrow) << cut;
    ASSERT_TRUE(cut.ends_with("...")) << cut;
    // Apart from the dots, the result must be an unchanged beginning of the full title.
    EXPECT_TRUE((head + name + tail).starts_with(cut.substr(0, cut.size() - 3))) << cut;
    EXPECT_TRUE(cut.starts_with(head + "a-clip")) << cut;
    // A title that fits is left as it is.
    EXPECT_EQ(fitTitle(cr, head + name + tail, name, width(head + name + tail)),
              head + name + tail);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// Whether `text` is whole UTF-8 characters, each as it shows in a message.
bool showsAsItIs(const std::string& text) {
    // escapeControls rewrites bytes that form no character, so a character cut in half comes back
    // changed and the comparison fails.
    return escapeControls(text) == text;
}

// Greek and Cyrillic names stay themselves in a title, and a long one gives way between its
// characters.
TEST(ChartTitle, ANameInAnyScriptIsShownAndCutBetweenCharacters) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
    cairo_t* cr = cairo_create(surface);
    useFont(cr, kFontSize);
    const std::string head = "bits per frame - stream, ", tail = ", step 8, closed loop";
    // Greek and Cyrillic letters take two bytes each in UTF-8, so a cut made by bytes could fall
    // inside one.
    for (const std::string word : {"Λέσχη", "урок", "Ωραίο_Ένα"}) {
        const std::string file = word + ".y4m";
        // The name is given with its folder, but the title shows only the file's own name.
        const SequenceNames names({{2, "clips/" + file}});
        const std::string title = describe({kModeStream, 2, 8}, names);
        EXPECT_EQ(title, "stream, " + file + ", step 8");
        EXPECT_EQ(fitTitle(cr, title, names.of(2), 1000), title);

        // Twelve times the word, so that the name has to be cut in both rooms tried below.
        std::string name;
        for (int i = 0; i < 12; ++i) name += word;
        name += ".y4m";
        const std::string whole = head + name + tail;
        // The first room leaves little more than one word for the name; the second is half the
        // full width, so the cut falls in different places.
        for (const double room :
             {textWidth(cr, head + word + tail) + 20, textWidth(cr, whole) / 2}) {
            const std::string fitted = fitTitle(cr, whole, name, room);
            EXPECT_LE(textWidth(cr, fitted), room) << fitted;
            ASSERT_TRUE(showsAsItIs(fitted)) << fitted;
            // Stops the test here on failure, because the subtraction of lengths below holds only
            // if both parts are present.
            ASSERT_TRUE(fitted.starts_with(head) && fitted.ends_with(tail)) << fitted;
            const std::string kept =
                fitted.substr(head.size(), fitted.size() - head.size() - tail.size());
            const size_t dots = kept.find("...");
            // The position is used to split the name below, so the dots must have been found.
            ASSERT_NE(dots, std::string::npos) << fitted;
            // The name's two ends, each whole characters of it.
            EXPECT_TRUE(name.starts_with(kept.substr(0, dots))) << fitted;
            EXPECT_TRUE(name.ends_with(kept.substr(dots + 3))) << fitted;
            // The name may not shrink to the dots and its end alone; at least one character of its
            // start stays.
            EXPECT_GT(dots, 0u) << fitted;
        }
        // Narrower than the settings alone: the title's end goes, a character at a time.
        const double narrow = textWidth(cr, head + "..." + tail) - 1;
        const std::string cut = fitTitle(cr, whole, name, narrow);
        EXPECT_LE(textWidth(cr, cut), narrow) << cut;
        ASSERT_TRUE(cut.ends_with("...")) << cut;
        EXPECT_TRUE(showsAsItIs(cut)) << cut;
        EXPECT_TRUE(whole.starts_with(cut.substr(0, cut.size() - 3))) << cut;
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// Bytes of no character, and controls, show as they do in messages, and a cut keeps each
// such escape whole.
TEST(ChartTitle, BytesOfNoCharacterAreShownEscaped) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
    cairo_t* cr = cairo_create(surface);
    useFont(cr, kFontSize);
    // On the left the bytes of the file name, on the right the text shown. In the second row CE BB
    // is a whole character, but the next CE is followed by '.', which cannot continue it, so that
    // byte alone is escaped.
    const std::pair<std::string, std::string> cases[] = {
        {"bad\xFF.y4m", "bad\\xFF.y4m"},
        {"\xCE\xBB\xCE.y4m", "\xCE\xBB\\xCE.y4m"},    // a character cut short
        {"\xC0\xAF.y4m", "\\xC0\\xAF.y4m"},           // an overlong '/'
        {"\xED\xA0\x80.y4m", "\\xED\\xA0\\x80.y4m"},  // a surrogate
        {"two\nlines\t.y4m", "two\\nlines\\t.y4m"},
        {"c1\xC2\x85.y4m", "c1\\xC2\\x85.y4m"},  // a C1 control
    };
    for (const auto& [file, shown] : cases) {
        const SequenceNames names({{3, file}});
        const std::string title = describe({kModeMv, 3, 8}, names);
        EXPECT_EQ(fitTitle(cr, title, names.of(3), 1000), "mv, " + shown) << shown;
    }
    // A long name of such bytes is cut between escapes.
    const std::string name(200, '\xFF');
    const std::string fitted = fitTitle(cr, "mv, " + name, name, 400);
    EXPECT_LE(textWidth(cr, fitted), 400);
    ASSERT_TRUE(fitted.starts_with("mv, \\xFF")) << fitted;
    // Drops 'mv, ', leaving the two ends of the name and the dots between them.
    const std::string kept = fitted.substr(4);
    const size_t dots = kept.find("...");
    ASSERT_NE(dots, std::string::npos) << fitted;
    for (const std::string& part : {kept.substr(0, dots), kept.substr(dots + 3)}) {
        // An escape is four characters long, so a remainder would mean that the cut fell inside
        // one.
        ASSERT_EQ(part.size() % 4, 0u) << fitted;
        for (size_t i = 0; i < part.size(); i += 4) EXPECT_EQ(part.substr(i, 4), "\\xFF") << fitted;
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TEST(Replay, APictureEndsBeforeTheNextImageOrAFill) {
    VirtualClock clock;
    // Takes its times from the clock, so the clock has to be advanced before the painting that
    // belongs to the later moment.
    RecordingSurface paint(clock);
    std::vector<uint8_t> image(kImageBytes, 0);
    paint.setTextColor({1, 2, 3});
    paint.fillRect({0, 0, 10, 10}, {9, 9, 9});  // progress display at 0
    paint.drawText(5, 5, "  ");
    clock.advance(40);
    paint.copyImage(image.data());  // frame with its label at 40
    paint.setTextBackground({4, 5, 6});
    // The label painted after an image belongs to the same picture and does not start a new one.
    paint.drawText(2, 2, "7 bits");
    clock.advance(40);
    paint.copyImage(image.data());                // frame at 80
    paint.fillRect({0, 0, 352, 288}, {9, 9, 9});  // title screen at 80
    paint.drawTextInRect("title", {20, 20, 350, 50});

    CairoSurface canvas;
    std::vector<int64_t> times;
    std::vector<int> images;
    std::vector<uint32_t> corner;
    // The canvas already holds the finished picture when the callback runs, so it can be read
    // there. The number tells which copied image the picture shows, counted from 0, and is -1 for
    // a picture without one.
    replay(paint, canvas, [&](int64_t t, int image) {
        times.push_back(t);
        images.push_back(image);
        // The corner lies outside all the text boxes, so it shows only the image or the fill
        // beneath.
        corner.push_back(pixel(canvas.surface(), 0, 0));
    });
    // Four pictures from three moments: the fill at 0, the image with its label at 40, and two at
    // 80, where the fill ends the picture of the second image although no time has passed. The
    // corner is 0x090909 for the fills and 0 for the black images.
    EXPECT_EQ(times, (std::vector<int64_t>{0, 40, 80, 80}));
    EXPECT_EQ(images, (std::vector<int>{-1, 0, 1, -1}));
    EXPECT_EQ(corner, (std::vector<uint32_t>{0x090909, 0, 0, 0x090909}));
}

TEST(Replay, ColourSettingsAloneShowNothing) {
    VirtualClock clock;
    RecordingSurface paint(clock);
    paint.setTextColor({1, 2, 3});
    paint.setTextBackground({1, 2, 3});
    CairoSurface canvas;
    int shown = 0;
    // The settings are recorded but paint nothing, so there is no picture to report and the
    // callback must not run.
    replay(paint, canvas, [&](int64_t, int) { shown++; });
    EXPECT_EQ(shown, 0);
}

using Staging = TempDir;

// Writes the characters without the closing zero byte and passes on whether that succeeded.
bool writeText(FILE* f, const char* text) {
    return writeBytes(f, text, std::strlen(text));
}

TEST_F(Staging, FailureAfterPartialOutputLeavesNothing) {
    std::string error;
    std::string path = dir + "/out.bin";
    {
        // The inner block ends the life of this object before the folder is examined, so the
        // checks see what remains after its destructor.
        StagedFiles staged;
        // The text is written first and only then is failure reported, so there is partial output
        // to get rid of.
        EXPECT_FALSE(staged.stage(
            path, [](FILE* f) { return writeText(f, "half") && false; }, error));
    }
    EXPECT_EQ(error, "cannot write '" + path + "': write failed");
    EXPECT_TRUE(files().empty());
}

TEST_F(Staging, AllOrNothing) {
    std::string error;
    std::string a = dir + "/a.txt", b = dir + "/b.txt";
    {
        StagedFiles staged;
        ASSERT_TRUE(staged.stage(
            a, [](FILE* f) { return writeText(f, "old"); }, error));
        // Gives a.txt its first content, which the failed attempt below must not change.
        ASSERT_TRUE(staged.commit(error));
    }
    {
        // The second output fails: the first, already staged, never replaces the old file.
        StagedFiles staged;
        // Staging succeeds here, but without a commit the new text never reaches a.txt.
        ASSERT_TRUE(staged.stage(
            a, [](FILE* f) { return writeText(f, "new"); }, error));
        EXPECT_FALSE(staged.stage(
            b, [](FILE* f) { return writeText(f, "b") && false; }, error));
    }
    // Neither b.txt nor anything half-written may show up under a real name.
    EXPECT_EQ(files(), std::vector<std::string>{"a.txt"});
    std::ifstream in(a);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "old");
    {
        StagedFiles staged;
        ASSERT_TRUE(staged.stage(
            a, [](FILE* f) { return writeText(f, "new"); }, error));
        ASSERT_TRUE(staged.stage(
            b, [](FILE* f) { return writeText(f, "b"); }, error));
        // a.txt and two hidden temporaries; nothing renamed yet.
        EXPECT_EQ(files(), std::vector<std::string>{"a.txt"});
        // Unlike files(), this iterator counts hidden names as well, so the two staged files show
        // up next to a.txt.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                                std::filesystem::directory_iterator()),
                  3);
        // A single commit puts both outputs in place: a.txt is replaced and b.txt appears.
        ASSERT_TRUE(staged.commit(error));
    }
    EXPECT_EQ(files(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(Staging, MissingDirectoryNamesTheFile) {
    std::string error;
    std::string path = dir + "/missing/out.txt";
    StagedFiles staged;
    // The callback would succeed, so the failure can come only from creating the file. The folder
    // is not made on the way, and the message gives the system's reason with the name as the
    // caller gave it.
    EXPECT_FALSE(staged.stage(
        path, [](FILE*) { return true; }, error));
    EXPECT_EQ(error, "cannot write '" + path + "': No such file or directory");
    EXPECT_TRUE(files().empty());
}

}  // namespace
}  // namespace tarnel::cli
