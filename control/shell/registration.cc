/*
 * Registers and removes the module's type library, classes and categories through a Registry.
 * Steps run in a fixed order and stop at the first failure, with no rollback. Each category step
 * creates its own manager, makes one call and releases the manager on return. Failures from either
 * interface are reduced to the two error codes returned here.
 */
#include "control/shell/shell.h"

namespace tarnel {

CategoryDescription makeCategoryDescription(std::string_view categoryId,
                                            std::string_view description) {
    CategoryDescription d{categoryId, kRegisterLocale, {}};
    // At most 127 characters, so the terminating zero always fits.
    size_t n = std::min(description.size(), size_t{kDescriptionChars - 1});
    // The cast keeps bytes from 0x80 up in range: 0xE9 becomes 0x00E9, not 0xFFE9 where char is
    // signed.
    for (size_t i = 0; i < n; i++) d.text[i] = static_cast<unsigned char>(description[i]);
    // For a 200-character description n is 127, so the zero goes into the last element, text[127].
    d.text[n] = 0;
    return d;
}

HResult registerCategory(Registry& registry, std::string_view categoryId,
                         std::string_view description) {
    std::unique_ptr<CategoryManager> manager = registry.createCategoryManager();
    if (!manager) return kClassError;
    HResult status = manager->registerCategory(makeCategoryDescription(categoryId, description));
    // Only negative values are failures, so a positive status from the manager also becomes kOk.
    return status < 0 ? kClassError : kOk;
}

namespace {

HResult registerImplemented(Registry& registry, std::string_view classId,
                            std::string_view categoryId) {
    std::unique_ptr<CategoryManager> manager = registry.createCategoryManager();
    if (!manager) return kClassError;
    HResult status = manager->registerClassImplementing(classId, categoryId);
    return status < 0 ? kClassError : kOk;
}

bool updateAllClasses(Registry& registry, bool registering) {
    // The control's factory comes first, so if it fails the property page is not touched.
    for (const ClassFactory* factory : classFactories())
        if (!factory->updateRegistry(registry, registering)) return false;
    return true;
}

}  // namespace

HResult DllRegisterServer(Registry& registry) {
    const TypeInfo& t = typeInfo();
    if (!registry.registerTypeLibrary(t.libraryId, t.versionMajor, t.versionMinor))
        return kTypeLibraryError;
    if (!updateAllClasses(registry, true)) return kClassError;
    HResult status =
        registerCategory(registry, kSafeForScripting, "Controls that are safely scriptable");
    // The helpers return only kOk or kClassError, so once one step fails the remaining ones are
    // skipped and its error is returned.
    if (status == kOk)
        status = registerCategory(registry, kSafeForInitializing,
                                  "Controls safely initializable from persistent data");
    if (status == kOk) status = registerImplemented(registry, t.control.guid, kSafeForScripting);
    if (status == kOk) status = registerImplemented(registry, t.control.guid, kSafeForInitializing);
    return status;
}

HResult DllUnregisterServer(Registry& registry) {
    const TypeInfo& t = typeInfo();
    if (!registry.unregisterTypeLibrary(t.libraryId, t.versionMajor, t.versionMinor,
                                        kUnregisterLocale))
        return kTypeLibraryError;
    return updateAllClasses(registry, false) ? kOk : kClassError;
}

}  // namespace tarnel
