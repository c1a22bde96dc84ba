/*
 * Checks the control's description of itself: the method table, the identifiers, the JSON text and
 * the about box strings. typeInfo() gives the table, findMethod looks entries up by name or
 * dispatch identifier, and typeInfoJson() writes the description out as text. Names, numbers and
 * order are spelled out here, so a change to the table must be repeated in these expectations.
 */
#include <gtest/gtest.h>

#include <set>

#include "control/shell/shell.h"

namespace tarnel {
namespace {

TEST(TypeInfo, ExactlySixMethodsNoPropertiesNoEvents) {
    const TypeInfo& t = typeInfo();
    struct Expected {
        std::string_view name;
        int32_t dispid;
        std::vector<std::pair<std::string_view, ArgType>> args;
    };
    const Expected expected[] = {
        {"AboutBox", -552, {}},
        {"dalPlay", -560, {{"buff", ArgType::int16}, {"how", ArgType::int16}}},
        {"dalSetSeq", -561, {{"seq", ArgType::int16}, {"buff", ArgType::int16}}},
        {"dalCommand", -563, {{"txt", ArgType::text}}},
        {"kovCommand", -564, {{"txt", ArgType::text}}},
        {"kovin", -562, {{"seq", ArgType::int16}, {"what", ArgType::int16}}},
    };
    // An assertion, since the loop below indexes both lists by the same i. The order of the
    // methods is checked as well.
    ASSERT_EQ(t.dispatch.methods.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); i++) {
        const MethodInfo& m = t.dispatch.methods[i];
        EXPECT_EQ(m.name, expected[i].name);
        EXPECT_EQ(m.dispid, expected[i].dispid);
        ASSERT_EQ(m.args.size(), expected[i].args.size()) << m.name;
        for (size_t a = 0; a < m.args.size(); a++) {
            EXPECT_EQ(m.args[a].name, expected[i].args[a].first);
            EXPECT_EQ(m.args[a].type, expected[i].args[a].second);
        }
        // Addresses are compared: both lookups must return the table's own entry and not a copy.
        EXPECT_EQ(findMethod(m.name), &m);
        EXPECT_EQ(findMethod(m.dispid), &m);
    }
    EXPECT_TRUE(t.events.methods.empty());
    // Lookup by name is case-sensitive, and a miss gives null.
    EXPECT_EQ(findMethod("aboutbox"), nullptr);
    EXPECT_EQ(findMethod(0), nullptr);
}

TEST(TypeInfo, FiveDistinctWellFormedGuids) {
    const TypeInfo& t = typeInfo();
    // The set drops duplicates, so a size of 5 means that no two ids are equal.
    std::set<std::string_view> guids = {t.libraryId, t.dispatch.guid, t.events.guid, t.control.guid,
                                        t.propertyPage.guid};
    EXPECT_EQ(guids.size(), 5u);
    for (std::string_view g : guids) {
        // 32 hexadecimal digits, 4 dashes and 2 braces make 38 characters. The loop relies on this
        // size when it indexes up to 36.
        ASSERT_EQ(g.size(), 38u) << g;
        EXPECT_EQ(g.front(), '{');
        EXPECT_EQ(g.back(), '}');
        for (size_t i = 1; i < 37; i++) {
            // Counted with the opening brace at 0, these positions split the digits into groups of
            // 8, 4, 4, 4 and 12.
            bool dash = i == 9 || i == 14 || i == 19 || i == 24;
            EXPECT_TRUE(dash ? g[i] == '-' : std::isxdigit(static_cast<unsigned char>(g[i]))) << g;
        }
    }
}

TEST(TypeInfo, JsonCarriesTheTable) {
    std::string json = typeInfoJson();
    // Fragments are searched as exact text, so spacing and the order of keys within a fragment
    // matter. miscStatus is in decimal: 131473 is 0x20191.
    for (std::string_view part :
         {R"("name":"tarnelLib")", R"("version":"1.0")", R"("helpFile":"tarnel.hlp")",
          R"("name":"_DtarnelEvents")", R"("methods":[])", R"("properties":[])",
          R"({"name":"kovin","dispid":-562,"args":[{"name":"seq","type":"int16"},)",
          R"({"name":"dalCommand","dispid":-563,"args":[{"name":"txt","type":"string"}]})",
          R"("progId":"TARNEL.tarnelCtrl.1")", R"("progId":"TARNEL.tarnelPropPage.1")",
          R"("typeName":"tarnel Property Page")", R"("propertyPageCaption":"General")",
          R"("miscStatus":131473)", R"("fileVersion":"1.0.0.1")"}) {
        EXPECT_NE(json.find(part), std::string::npos) << part;
    }
    EXPECT_NE(json.find(std::string(kControlClassId)), std::string::npos);
    // Balanced and closed: one object.
    int depth = 0;
    for (char c : json) {
        // Adds 1 for an opening sign, subtracts 1 for a closing one and leaves other characters at
        // 0. Braces inside strings count too, but those around an id cancel out.
        depth += (c == '{' || c == '[') - (c == '}' || c == ']');
        // A negative depth would mean something closed before it was opened, which the final sum
        // alone could miss.
        EXPECT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(json.front(), '{');
    EXPECT_EQ(json.back(), '}');
}

TEST(TypeInfo, AboutBoxTexts) {
    const AboutBoxText& a = aboutBoxText();
    EXPECT_EQ(a.title, "About tarnel Control");
    EXPECT_EQ(a.line, "tarnel Control, Version 1.0");
    // The wording of the notice is left open; it just has to be present.
    EXPECT_FALSE(a.notice.empty());
    EXPECT_EQ(a.button, "OK");
}

}  // namespace
}  // namespace tarnel
