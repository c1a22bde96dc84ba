/*
 * Pins down the exact text a JsonWriter produces: where commas and brackets fall, how strings are
 * escaped and how numbers are spelled. Each case fills a fresh writer through chained calls and
 * compares text() byte for byte, so a change in spacing or in the form of an escape fails as
 * surely as a wrong value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "json/json.h"

namespace tarnel {
namespace {

TEST(JsonWriter, CommasFollowNestingAndKeys) {
    JsonWriter json;
    json.beginObject();
    json.key("a").number(1);
    json.key("empty").beginArray().endArray();
    // Five kinds of value follow one another here, so a comma must come between any two and none
    // right after an opening bracket.
    json.key("list").beginArray().number(1).beginObject().endObject().string("x").null();
    json.beginArray().boolean(true).boolean(false).endArray().endArray();
    json.key("inner").beginObject().key("k").raw("{\"r\":[1,2]}").endObject();
    json.endObject();
    EXPECT_EQ(
        json.text(),
        R"({"a":1,"empty":[],"list":[1,{},"x",null,[true,false]],"inner":{"k":{"r":[1,2]}}})");
}

TEST(JsonWriter, StringsEscapeQuotesBackslashesAndControls) {
    const struct {
        // A std::string, so that a case can hold a zero byte: the length 7 keeps the one inside
        // "nul\0end".
        std::string text;
        const char* json;
    } cases[] = {
        {"plain", R"("plain")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {std::string("\n\t\x01\x1f", 4), R"("\u000a\u0009\u0001\u001f")"},
        {std::string("nul\0end", 7), R"("nul\u0000end")"},
        {"\xc3\xa9 \x7f", "\"\xc3\xa9 \x7f\""},  // bytes at and above 0x7f as given
    };
    for (const auto& c : cases) {
        JsonWriter json;
        json.string(c.text);
        EXPECT_EQ(json.text(), c.json) << c.json;
    }
}

TEST(JsonWriter, NumbersAreExactAndShortest) {
    const struct {
        double value;
        const char* json;
    } doubles[] = {
        {0.1, "0.1"},       {-2.5, "-2.5"}, {1.0 / 3, "0.3333333333333333"},
        {1e300, "1e+300"},  {0, "0"},       {48.1308036086791, "48.1308036086791"},
        {INFINITY, "null"}, {NAN, "null"},
    };
    for (const auto& c : doubles) {
        JsonWriter json;
        json.number(c.value);
        EXPECT_EQ(json.text(), c.json) << c.json;
    }
    JsonWriter json;
    // The smallest int64_t has a magnitude that int64_t cannot hold, so negating it first would
    // overflow.
    json.beginArray().number(std::numeric_limits<int64_t>::min()).number(uint32_t{0x20191});
    json.number(int16_t{-552}).endArray();
    EXPECT_EQ(json.text(), "[-9223372036854775808,131473,-552]");
}

}  // namespace
}  // namespace tarnel
