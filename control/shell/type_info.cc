/*
 * Describes the control's automation interface in constant tables, writes the description as JSON
 * and calls methods by dispid. kMethods is the one list behind all three: kTypeInfo.dispatch
 * refers to it, findMethod searches it and invoke runs the lambda of the entry found. The tables
 * are compile-time constants, so the pointers and references handed out stay valid for the whole
 * run.
 */
#include "control/shell/shell.h"
#include "json/json.h"

namespace tarnel {

namespace {

// The order in each argument table is the order in which the lambdas in kMethods read a[0] and
// a[1], so the two must change together.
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

// Writes only the object, so the caller must have written its key just before. An interface
// without methods, such as events, still gets an empty "methods" array.
void writeInterface(JsonWriter& json, const InterfaceInfo& iface) {
    json.beginObject();
    json.key("name").string(iface.name);
    json.key("guid").string(iface.guid);
    json.key("helpString").string(iface.helpString);
    json.key("methods").beginArray();
    for (const MethodInfo& m : iface.methods) {
        json.beginObject();
        json.key("name").string(m.name);
        json.key("dispid").number(m.dispid);
        json.key("args").beginArray();
        for (const ArgInfo& a : m.args) {
            json.beginObject();
            json.key("name").string(a.name);
            // Every type other than int16 is reported as "string", so a further ArgType would need
            // its own case here.
            json.key("type").string(a.type == ArgType::int16 ? "int16" : "string");
            json.endObject();
        }
        json.endArray().endObject();
    }
    json.endArray();
    json.key("properties").beginArray().endArray();
    json.endObject();
}

void writeClass(JsonWriter& json, const ClassInfo& info) {
    json.beginObject();
    json.key("guid").string(info.guid);
    json.key("progId").string(info.progId);
    json.key("typeName").string(info.typeName);
    json.endObject();
}

}  // namespace

const TypeInfo& typeInfo() {
    return kTypeInfo;
}

std::string typeInfoJson() {
    const TypeInfo& t = kTypeInfo;
    JsonWriter json;
    json.beginObject();
    json.key("library").beginObject();
    json.key("name").string(t.libraryName);
    json.key("guid").string(t.libraryId);
    // The version is a string, not a number: major 1 and minor 0 give "1.0".
    json.key("version").string(std::to_string(t.versionMajor) + "." +
                               std::to_string(t.versionMinor));
    json.key("helpString").string(t.libraryHelpString);
    json.key("helpFile").string(t.helpFile);
    json.key("control").boolean(true);
    json.endObject();
    json.key("dispatch");
    writeInterface(json, t.dispatch);
    json.key("events");
    writeInterface(json, t.events);
    json.key("coclass").beginObject();
    json.key("name").string(t.coclassName);
    // The coclass has no identifier of its own in the table: it repeats the control class's guid,
    // which writeClass writes again under "controlClass".
    json.key("guid").string(t.control.guid);
    json.key("helpString").string(t.coclassHelpString);
    json.key("defaultInterface").string(t.dispatch.name);
    json.key("sourceInterface").string(t.events.name);
    json.endObject();
    json.key("controlClass");
    writeClass(json, t.control);
    json.key("propertyPageClass");
    writeClass(json, t.propertyPage);
    json.key("propertyPageCaption").string(t.propertyPageCaption);
    json.key("miscStatus").number(t.miscStatus);
    json.key("moduleFile").string(t.moduleFile);
    json.key("fileVersion").string(t.fileVersion);
    json.endObject();
    return json.text();
}

// The comparison is exact, including case: "dalPlay" is found, "dalplay" gives nullptr.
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

// Returns false, with the control untouched, for an unknown dispid or a wrong number of arguments.
// True means that the method was called, not that it accepted its values.
bool invoke(CtarnelCtrl& control, int32_t dispid, std::span<const Argument> args) {
    const MethodInfo* method = findMethod(dispid);
    // The count must be checked before the call because the lambdas index the span directly:
    // dalPlay (-560) reads a[0] and a[1], so a single argument has to stop here.
    if (!method || method->args.size() != args.size()) return false;
    method->call(control, args);
    return true;
}

}  // namespace tarnel
