// The component shell around the control: the type information every host publishes, the
// module's registration entry points over a small registry interface, the two class factories
// with the module's object count, persistence of the version and extent, and the About box.
//
// Nothing here is needed to run the demonstration; hosts use it to name, bind, register and
// persist the control.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "control/control.h"

namespace tarnel {

// ---- Type information -------------------------------------------------------------------

// GUIDs in registry form, fixed for the life of the component.
inline constexpr std::string_view kLibraryId = "{8EA2D9E5-3AED-43D8-9149-612DADB354B1}";
inline constexpr std::string_view kDispatchId = "{11119E2F-B3B0-44D1-A69C-0E8689447EDD}";
inline constexpr std::string_view kEventsId = "{CB61734A-E969-4A8A-84EB-08134986A9FA}";
inline constexpr std::string_view kControlClassId = "{0EA7EA41-CF4A-4286-A0EB-BE557849CDC3}";
inline constexpr std::string_view kPropertyPageClassId = "{8E312069-B442-49B8-BF31-D21D21BA97AC}";

// The platform's standard component categories.
inline constexpr std::string_view kSafeForScripting = "{7DD95801-9882-11CF-9FA9-00AA006C42C4}";
inline constexpr std::string_view kSafeForInitializing = "{7DD95802-9882-11CF-9FA9-00AA006C42C4}";

enum class ArgType : uint8_t { int16, text };

struct ArgInfo {
    std::string_view name;
    ArgType type;
};

// One converted automation argument: `number` for int16 arguments, `text` (8-bit characters)
// for text arguments.
struct Argument {
    int16_t number = 0;
    std::string text;
};

// A method of the dispatch interface with the call it makes on the control; `call` is given
// exactly args.size() arguments of the listed types.
struct MethodInfo {
    std::string_view name;
    int32_t dispid;
    std::span<const ArgInfo> args;  // 0..2 arguments
    void (*call)(CtarnelCtrl& control, std::span<const Argument> args);
};

struct InterfaceInfo {
    std::string_view name;
    std::string_view guid;
    std::string_view helpString;
    std::span<const MethodInfo> methods;  // no properties on either interface
};

struct ClassInfo {
    std::string_view guid;
    std::string_view progId;
    std::string_view typeName;
};

struct TypeInfo {
    std::string_view libraryName;  // "tarnelLib", marked as a control library
    std::string_view libraryId;
    int versionMajor;
    int versionMinor;
    std::string_view libraryHelpString;
    std::string_view helpFile;
    InterfaceInfo dispatch;        // _Dtarnel
    InterfaceInfo events;          // _DtarnelEvents, no members
    std::string_view coclassName;  // "tarnel", creatable, implements both (default, source)
    std::string_view coclassHelpString;
    ClassInfo control;
    ClassInfo propertyPage;
    std::string_view propertyPageCaption;
    uint32_t miscStatus;
    std::string_view moduleFile;
    std::string_view fileVersion;  // file and product version
};

// The one table: what `tarnel info` prints and the web element exports.
const TypeInfo& typeInfo();

// The table as one JSON object (UTF-8, no trailing newline).
std::string typeInfoJson();

// The method of _Dtarnel by name (exact spelling) or by dispatch identifier; nullptr if none.
const MethodInfo* findMethod(std::string_view name);
const MethodInfo* findMethod(int32_t dispid);

// Calls the method `dispid` on the control with args matching its table entry. False (and no
// call) for an unknown identifier or a wrong argument count.
bool invoke(CtarnelCtrl& control, int32_t dispid, std::span<const Argument> args);

// ---- About box ----------------------------------------------------------------------------

struct AboutBoxText {
    std::string_view title;
    std::string_view line;
    std::string_view notice;
    std::string_view button;
};
const AboutBoxText& aboutBoxText();

// ---- Registration -------------------------------------------------------------------------

using HResult = int32_t;
inline constexpr HResult kOk = 0;
inline constexpr HResult kTypeLibraryError = static_cast<HResult>(0x80040200u);
inline constexpr HResult kClassError = static_cast<HResult>(0x80040201u);
inline constexpr HResult kClassNotAvailable = static_cast<HResult>(0x80040111u);
inline constexpr HResult kFalse = 1;  // DllCanUnloadNow: objects still alive

inline constexpr uint32_t kRegisterLocale = 1033;  // category descriptions
inline constexpr uint32_t kUnregisterLocale = 0;   // type library removal

// A category description as the category manager takes it: at most 127 characters and a
// terminating zero in a field of 128.
inline constexpr int kDescriptionChars = 128;
struct CategoryDescription {
    std::string_view categoryId;
    uint32_t locale;
    char16_t text[kDescriptionChars];
};
CategoryDescription makeCategoryDescription(std::string_view categoryId,
                                            std::string_view description);

struct ControlClassEntry {
    std::string_view classId;
    std::string_view progId;
    std::string_view typeName;
    int bitmapId;  // toolbox bitmap resource, 16 x 15, 4 bits per pixel
    bool apartmentThreaded;
    bool insertable;
    uint32_t miscStatus;
    std::string_view libraryId;
    int versionMajor;
    int versionMinor;
};

// The standard component-categories manager; status < 0 is a failure.
class CategoryManager {
public:
    virtual ~CategoryManager() = default;
    virtual HResult registerCategory(const CategoryDescription& description) = 0;
    virtual HResult registerClassImplementing(std::string_view classId,
                                              std::string_view categoryId) = 0;
};

// What registration needs of the platform; each operation returns false on failure.
class Registry {
public:
    virtual ~Registry() = default;
    virtual bool registerTypeLibrary(std::string_view libraryId, int major, int minor) = 0;
    virtual bool unregisterTypeLibrary(std::string_view libraryId, int major, int minor,
                                       uint32_t locale) = 0;
    virtual bool registerControlClass(const ControlClassEntry& entry) = 0;
    virtual bool registerPropertyPageClass(std::string_view classId, std::string_view typeName) = 0;
    // progId is empty for a class registered without one.
    virtual bool unregisterClass(std::string_view classId, std::string_view progId) = 0;
    // nullptr when the manager cannot be created; released by destroying it.
    virtual std::unique_ptr<CategoryManager> createCategoryManager() = 0;
};

// Type library, both classes, the two categories, the control's two implemented categories,
// in this order; the first failure ends the call (kTypeLibraryError for the type library,
// kClassError otherwise) and keeps what earlier steps registered.
HResult DllRegisterServer(Registry& registry);
// Type library, then both classes; the categories stay registered.
HResult DllUnregisterServer(Registry& registry);

// One category registration as registration does it: a manager created, one call, released.
HResult registerCategory(Registry& registry, std::string_view categoryId,
                         std::string_view description);

// ---- Objects, factories, persistence ------------------------------------------------------

// The container's persistence of one control; names are the framework's property names.
class PropExchange {
public:
    virtual ~PropExchange() = default;
    virtual bool loading() const = 0;
    // Loading: value := stored value or `fallback`. Saving: stores value.
    virtual void exchange(std::string_view name, int64_t& value, int64_t fallback) = 0;
};

inline constexpr int64_t kPersistedVersion = 0x00010000;  // 1.0: major high, minor low

// The control's extent in 0.01 mm, the framework's unit; the default is the canvas at 96 dpi.
struct Extent {
    int64_t width = 9313;   // 352 px
    int64_t height = 7620;  // 288 px
    friend bool operator==(const Extent&, const Extent&) = default;
};

// A control as its factory creates it: the demonstration object and the state the framework
// keeps for it. Counted in the module's object count while alive.
class ShellControl {
public:
    ShellControl(Host& host, Clock& clock, Tone& tone);
    ~ShellControl();
    ShellControl(const ShellControl&) = delete;
    ShellControl& operator=(const ShellControl&) = delete;

    // Version (saved as the current one whatever was loaded), extent, stock-property mask.
    void DoPropExchange(PropExchange& exchange);
    // Every persisted value to its default, then a repaint request.
    void OnResetState();

    CtarnelCtrl control;
    Extent extent;
    int64_t loadedVersion = kPersistedVersion;

private:
    Host& host_;
};

// The control's only property page: captioned "General", with no controls on it.
class ShellPropertyPage {
public:
    ShellPropertyPage();
    ~ShellPropertyPage();
    ShellPropertyPage(const ShellPropertyPage&) = delete;
    ShellPropertyPage& operator=(const ShellPropertyPage&) = delete;
    std::string_view caption() const;
};

class ClassFactory {
public:
    virtual ~ClassFactory() = default;
    virtual const ClassInfo& classInfo() const = 0;
    virtual bool updateRegistry(Registry& registry, bool registering) const = 0;
};

class ControlFactory final : public ClassFactory {
public:
    const ClassInfo& classInfo() const override;
    bool updateRegistry(Registry& registry, bool registering) const override;
    std::unique_ptr<ShellControl> create(Host& host, Clock& clock, Tone& tone) const;
};

class PropertyPageFactory final : public ClassFactory {
public:
    const ClassInfo& classInfo() const override;
    bool updateRegistry(Registry& registry, bool registering) const override;
    std::unique_ptr<ShellPropertyPage> create() const;
};

// The module's factories, the control's first.
std::span<const ClassFactory* const> classFactories();

// The factory of `classId`, or kClassNotAvailable and *factory = nullptr.
HResult DllGetClassObject(std::string_view classId, const ClassFactory** factory);
// kOk when no object of the module is alive, kFalse otherwise.
HResult DllCanUnloadNow();
int32_t liveObjectCount();

// ---- In-memory implementations, for tests and hosts without a platform registry ------------

// Records every operation in `log` in order (failed ones too) and can make any one operation
// fail: failAt(n) fails the operation whose log index is n.
class MemoryRegistry final : public Registry {
public:
    bool registerTypeLibrary(std::string_view libraryId, int major, int minor) override;
    bool unregisterTypeLibrary(std::string_view libraryId, int major, int minor,
                               uint32_t locale) override;
    bool registerControlClass(const ControlClassEntry& entry) override;
    bool registerPropertyPageClass(std::string_view classId, std::string_view typeName) override;
    bool unregisterClass(std::string_view classId, std::string_view progId) override;
    std::unique_ptr<CategoryManager> createCategoryManager() override;

    void failAt(int operation) { failAt_ = operation; }

    std::vector<std::string> log;
    std::set<std::string> typeLibraries;
    std::map<std::string, std::string> classes;  // class id -> ProgID ("" for none)
    std::map<std::string, ControlClassEntry> controlEntries;
    std::map<std::string, std::u16string> categories;           // category id -> description
    std::set<std::pair<std::string, std::string>> implemented;  // (class id, category id)
    int managersAlive = 0;
    int managersCreated = 0;

private:
    friend class MemoryCategoryManager;
    // Appends `entry` to the log; false when this operation is the one to fail.
    bool record(std::string entry);

    int failAt_ = -1;
};

// A property bag as a container keeps it between sessions.
class MemoryPropertyBag {
public:
    std::unique_ptr<PropExchange> saver();
    std::unique_ptr<PropExchange> loader() const;

    std::map<std::string, int64_t, std::less<>> values;
};

}  // namespace tarnel
