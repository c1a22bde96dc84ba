#include "control/shell/shell.h"

namespace tarnel {

namespace {

constexpr ArgInfo kPlayArgs[] = {{"buff", ArgType::int16}, {"how", ArgType::int16}};
constexpr ArgInfo kSetSeqArgs[] = {{"seq", ArgType::int16}, {"buff", ArgType::int16}};
constexpr ArgInfo kTextArgs[] = {{"txt", ArgType::text}};
constexpr ArgInfo kKovinArgs[] = {{"seq", ArgType::int16}, {"what", ArgType::int16}};

using Args = std::span<const Argument>;

// In the type library's order; -552 is the standard About box identifier.
constexpr MethodInfo kMethods[] = {
    {"AboutBox", -552, {}, [](CtarnelCtrl& c, Args) { c.AboutBox(); }},
    {"dalPlay", -560, kPlayArgs,
     [](CtarnelCtrl& c, Args a) { c.dalPlay(a[0].number, a[1].number); }},
    {"dalSetSeq", -561, kSetSeqArgs,
     [](CtarnelCtrl& c, Args a) { c.dalSetSeq(a[0].number, a[1].number); }},
    {"dalCommand", -563, kTextArgs, [](CtarnelCtrl& c, Args a) { c.dalCommand(a[0].text); }},
    {"kovCommand", -564, kTextArgs, [](CtarnelCtrl& c, Args a) { c.kovCommand(a[0].text); }},
    {"kovin", -562, kKovinArgs, [](CtarnelCtrl& c, Args a) { c.kovin(a[0].number, a[1].number); }},
};

constexpr TypeInfo kTypeInfo = {
    .libraryName = "tarnelLib",
    .libraryId = kLibraryId,
    .versionMajor = 1,
    .versionMinor = 0,
    .libraryHelpString = "tarnel ActiveX Control module",
    .helpFile = "tarnel.hlp",
    .dispatch = {"_Dtarnel", kDispatchId, "Dispatch interface for tarnel Control", kMethods},
    .events = {"_DtarnelEvents", kEventsId, "Event interface for tarnel Control", {}},
    .coclassName = "tarnel",
    .coclassHelpString = "tarnel Control",
    .control = {kControlClassId, "TARNEL.tarnelCtrl.1", "tarnel Control"},
    .propertyPage = {kPropertyPageClassId, "TARNEL.tarnelPropPage.1", "tarnel Property Page"},
    .propertyPageCaption = "General",
    .miscStatus = 0x20191,
    .moduleFile = "tarnel.ocx",
    .fileVersion = "1.0.0.1",
};

// The table holds printable ASCII only; quotes and backslashes are the escapes it could need.
void appendString(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

void appendKey(std::string& out, std::string_view key, bool first = false) {
    if (!first) out += ',';
    appendString(out, key);
    out += ':';
}

void appendField(std::string& out, std::string_view key, std::string_view value,
                 bool first = false) {
    appendKey(out, key, first);
    appendString(out, value);
}

void appendNumber(std::string& out, std::string_view key, int64_t value) {
    appendKey(out, key);
    out += std::to_string(value);
}

void appendInterface(std::string& out, std::string_view key, const InterfaceInfo& iface) {
    appendKey(out, key);
    out += '{';
    appendField(out, "name", iface.name, true);
    appendField(out, "guid", iface.guid);
    appendField(out, "helpString", iface.helpString);
    appendKey(out, "methods");
    out += '[';
    for (const MethodInfo& m : iface.methods) {
        if (&m != iface.methods.data()) out += ',';
        out += '{';
        appendField(out, "name", m.name, true);
        appendNumber(out, "dispid", m.dispid);
        appendKey(out, "args");
        out += '[';
        for (const ArgInfo& a : m.args) {
            if (&a != m.args.data()) out += ',';
            out += '{';
            appendField(out, "name", a.name, true);
            appendField(out, "type", a.type == ArgType::int16 ? "int16" : "string");
            out += '}';
        }
        out += "]}";
    }
    out += "],\"properties\":[]}";
}

void appendClass(std::string& out, std::string_view key, const ClassInfo& info) {
    appendKey(out, key);
    out += '{';
    appendField(out, "guid", info.guid, true);
    appendField(out, "progId", info.progId);
    appendField(out, "typeName", info.typeName);
    out += '}';
}

}  // namespace

const TypeInfo& typeInfo() {
    return kTypeInfo;
}

std::string typeInfoJson() {
    const TypeInfo& t = kTypeInfo;
    std::string out = "{";
    appendKey(out, "library", true);
    out += '{';
    appendField(out, "name", t.libraryName, true);
    appendField(out, "guid", t.libraryId);
    appendField(out, "version",
                std::to_string(t.versionMajor) + "." + std::to_string(t.versionMinor));
    appendField(out, "helpString", t.libraryHelpString);
    appendField(out, "helpFile", t.helpFile);
    out += ",\"control\":true}";
    appendInterface(out, "dispatch", t.dispatch);
    appendInterface(out, "events", t.events);
    appendKey(out, "coclass");
    out += '{';
    appendField(out, "name", t.coclassName, true);
    appendField(out, "guid", t.control.guid);
    appendField(out, "helpString", t.coclassHelpString);
    appendField(out, "defaultInterface", t.dispatch.name);
    appendField(out, "sourceInterface", t.events.name);
    out += '}';
    appendClass(out, "controlClass", t.control);
    appendClass(out, "propertyPageClass", t.propertyPage);
    appendField(out, "propertyPageCaption", t.propertyPageCaption);
    appendNumber(out, "miscStatus", t.miscStatus);
    appendField(out, "moduleFile", t.moduleFile);
    appendField(out, "fileVersion", t.fileVersion);
    out += '}';
    return out;
}

const MethodInfo* findMethod(std::string_view name) {
    for (const MethodInfo& m : kMethods)
        if (m.name == name) return &m;
    return nullptr;
}

const MethodInfo* findMethod(int32_t dispid) {
    for (const MethodInfo& m : kMethods)
        if (m.dispid == dispid) return &m;
    return nullptr;
}

bool invoke(CtarnelCtrl& control, int32_t dispid, std::span<const Argument> args) {
    const MethodInfo* method = findMethod(dispid);
    if (!method || method->args.size() != args.size()) return false;
    method->call(control, args);
    return true;
}

}  // namespace tarnel
