/*
 * Builds a plain-text description of a control library from the TypeInfo that typeInfo() returns:
 * the library heading, the dispatch and event interfaces with their methods, the coclass, the
 * control class and the property page, in that order. Everything is appended to one string that
 * goes back to the caller, and nothing is printed. signature() makes the argument list of a method
 * line, and s() turns string views into strings so that they can be joined with +.
 */
#include <cstdio>

#include "hosts/cli/cli.h"

namespace tarnel::cli {

namespace {

std::string s(std::string_view v) {
    return std::string(v);
}

std::string signature(const MethodInfo& m) {
    std::string out = s(m.name) + "(";
    for (const ArgInfo& a : m.args) {
        // The first argument is told by its address, so the loop must take references and not
        // copies. Two arguments give "name(short a, BSTR b)".
        if (&a != m.args.data()) out += ", ";
        // Whatever is not int16 is shown as BSTR, so a further argument type needs its own case
        // here.
        out += (a.type == ArgType::int16 ? "short " : "BSTR ") + s(a.name);
    }
    return out + ")";
}

}  // namespace

std::string typeInfoText() {
    const TypeInfo& t = typeInfo();
    char misc[16];
    std::snprintf(misc, sizeof misc, "0x%X", static_cast<unsigned>(t.miscStatus));
    std::string v = std::to_string(t.versionMajor) + "." + std::to_string(t.versionMinor);
    std::string out;
    out += "library " + s(t.libraryName) + " " + s(t.libraryId) + " version " + v +
           " (control library)\n";
    out += "  help string  \"" + s(t.libraryHelpString) + "\"\n";
    out += "  help file    " + s(t.helpFile) + "\n";
    out += "  module       " + s(t.moduleFile) + ", file version " + s(t.fileVersion) + "\n\n";

    for (const InterfaceInfo* iface : {&t.dispatch, &t.events}) {
        out += "dispinterface " + s(iface->name) + " " + s(iface->guid) + "\n";
        out += "  help string  \"" + s(iface->helpString) + "\"\n";
        // Fixed text, like the threading line further down: neither is read from the TypeInfo.
        out += "  properties   none\n";
        if (iface->methods.empty()) out += "  methods      none\n";
        for (const MethodInfo& m : iface->methods) {
            char line[128];
            std::snprintf(line, sizeof line, "  method %5d  void %s\n", static_cast<int>(m.dispid),
                          signature(m).c_str());
            out += line;
        }
        out += "\n";
    }

    out += "coclass " + s(t.coclassName) + " " + s(t.control.guid) + " (creatable, control)\n";
    out += "  help string  \"" + s(t.coclassHelpString) + "\"\n";
    out += "  interfaces   [default] " + s(t.dispatch.name) + ", [default, source] " +
           s(t.events.name) + "\n\n";

    out += "control class  " + s(t.control.guid) + "\n";
    out += "  ProgID       " + s(t.control.progId) + "\n";
    out += "  type name    \"" + s(t.control.typeName) + "\"\n";
    out += "  misc status  " + std::string(misc) + "\n";
    out += "  threading    apartment\n\n";
    out += "property page  " + s(t.propertyPage.guid) + "\n";
    out += "  ProgID       " + s(t.propertyPage.progId) + "\n";
    out += "  type name    \"" + s(t.propertyPage.typeName) + "\"\n";
    out += "  caption      \"" + s(t.propertyPageCaption) + "\"\n";
    return out;
}

}  // namespace tarnel::cli
