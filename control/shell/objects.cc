/*
 * Holds the module's two class factories and the count of its living objects. DllGetClassObject
 * searches the same array that classFactories gives to registration, so both work from one list of
 * classes. A property page raises the count when built and lowers it when destroyed, and
 * DllCanUnloadNow answers from that count.
 */
#include "control/shell/shell.h"

namespace tarnel {

// Controls and property pages alive in this module; one thread, so a plain counter.
int32_t liveObjects = 0;

namespace {

constexpr AboutBoxText kAboutBox = {
    "About tarnel Control",
    "tarnel Control, Version 1.0",
    "Test sequences generated from public-domain and CC0 photographs.",
    "OK",
};

const ControlFactory kControlFactory;
const PropertyPageFactory kPropertyPageFactory;
// Points at the two static factories above, so a pointer handed out stays valid while the module
// is loaded, and callers must not delete it.
const ClassFactory* const kFactories[] = {&kControlFactory, &kPropertyPageFactory};

}  // namespace

const AboutBoxText& aboutBoxText() {
    return kAboutBox;
}

ShellPropertyPage::ShellPropertyPage() {
    liveObjects++;
}
ShellPropertyPage::~ShellPropertyPage() {
    liveObjects--;
}
std::string_view ShellPropertyPage::caption() const {
    return typeInfo().propertyPageCaption;
}

const ClassInfo& ControlFactory::classInfo() const {
    return typeInfo().control;
}

bool ControlFactory::updateRegistry(Registry& registry, bool registering) const {
    const TypeInfo& t = typeInfo();
    // Removal needs only the two identifiers; the full entry below is built only when registering.
    if (!registering) return registry.unregisterClass(t.control.guid, t.control.progId);
    return registry.registerControlClass({
        .classId = t.control.guid,
        .progId = t.control.progId,
        .typeName = t.control.typeName,
        .bitmapId = 1,
        .apartmentThreaded = true,
        .insertable = false,
        .miscStatus = t.miscStatus,
        .libraryId = t.libraryId,
        .versionMajor = t.versionMajor,
        .versionMinor = t.versionMinor,
    });
}

const ClassInfo& PropertyPageFactory::classInfo() const {
    return typeInfo().propertyPage;
}

bool PropertyPageFactory::updateRegistry(Registry& registry, bool registering) const {
    const ClassInfo& page = typeInfo().propertyPage;
    // The page is registered without a ProgID, so an empty one is passed.
    if (!registering) return registry.unregisterClass(page.guid, {});
    return registry.registerPropertyPageClass(page.guid, page.typeName);
}

std::unique_ptr<ShellPropertyPage> PropertyPageFactory::create() const {
    return std::make_unique<ShellPropertyPage>();
}

std::span<const ClassFactory* const> classFactories() {
    return kFactories;
}

HResult DllGetClassObject(std::string_view classId, const ClassFactory** factory) {
    for (const ClassFactory* f : kFactories) {
        // Ids are compared as plain text, so braces and letter case must match the type
        // information exactly.
        if (f->classInfo().guid == classId) {
            *factory = f;
            return kOk;
        }
    }
    *factory = nullptr;
    return kClassNotAvailable;
}

HResult DllCanUnloadNow() {
    return liveObjects == 0 ? kOk : kFalse;
}
int32_t liveObjectCount() {
    return liveObjects;
}

}  // namespace tarnel
