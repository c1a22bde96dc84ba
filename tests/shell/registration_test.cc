/*
 * Runs the registration entry points against an in-memory registry that logs its operations and
 * can be told to fail at a given log index. The expected log of a full registration is the
 * reference: the success test compares it whole, and the failure test cuts it at the failing step.
 * Further tests cover unregistration, the length limit of category descriptions and the factories
 * found by class id. The registration tests use fresh registries, so no entries pass between them,
 * while the object count behind DllCanUnloadNow is process-wide.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/shell/shell.h"

namespace tarnel {
namespace {

// The registry's key for a type library is its id, a space and the version. These strings must
// stay above kRegistrationLog, which is built from them at start-up in order of definition.
const std::string kLib = std::string(kLibraryId) + " 1.0";
const std::string kCtrl(kControlClassId);
const std::string kPage(kPropertyPageClassId);
const std::string kScript(kSafeForScripting);
const std::string kInit(kSafeForInitializing);

// Every step of a successful registration, in order.
const std::vector<std::string> kRegistrationLog = {
    "register type library " + kLib,
    "register control class " + kCtrl + " TARNEL.tarnelCtrl.1",
    "register property page class " + kPage + " tarnel Property Page",
    "create category manager",
    "register category " + kScript + " locale 1033",
    "release category manager",
    "create category manager",
    "register category " + kInit + " locale 1033",
    "release category manager",
    "create category manager",
    "register implemented category " + kCtrl + " " + kScript,
    "release category manager",
    "create category manager",
    "register implemented category " + kCtrl + " " + kInit,
    "release category manager",
};

TEST(Registration, StepsInOrderAndEverythingRegistered) {
    MemoryRegistry registry;
    EXPECT_EQ(DllRegisterServer(registry), kOk);
    EXPECT_EQ(registry.log, kRegistrationLog);
    EXPECT_EQ(registry.typeLibraries.count(kLib), 1u);
    EXPECT_EQ(registry.classes.at(kCtrl), "TARNEL.tarnelCtrl.1");
    // The page is stored with an empty program identifier, which is why its unregister line
    // further down ends in a space.
    EXPECT_EQ(registry.classes.at(kPage), "");
    EXPECT_EQ(registry.categories.at(kScript), u"Controls that are safely scriptable");
    EXPECT_EQ(registry.categories.at(kInit), u"Controls safely initializable from persistent data");
    EXPECT_EQ(registry.implemented.size(), 2u);
    // One manager for each of the two categories and the two implemented links. The log shows each
    // released before the next is created.
    EXPECT_EQ(registry.managersCreated, 4);
    EXPECT_EQ(registry.managersAlive, 0);

    const ControlClassEntry& e = registry.controlEntries.at(kCtrl);
    EXPECT_EQ(e.typeName, "tarnel Control");
    EXPECT_EQ(e.miscStatus, 0x20191u);
    EXPECT_EQ(e.bitmapId, 1);
    EXPECT_TRUE(e.apartmentThreaded);
    EXPECT_FALSE(e.insertable);
    EXPECT_EQ(e.libraryId, kLibraryId);
    EXPECT_EQ(e.versionMajor, 1);
    EXPECT_EQ(e.versionMinor, 0);
}

// Failing each operation in turn: the call ends there with the step's code, nothing after it
// is attempted, nothing is rolled back, and every category manager is released.
TEST(Registration, FailureAtEveryStepEndsTheCall) {
    // i is both the index in the expected log and the operation to fail, because the registry
    // numbers operations by their log position, releases included.
    for (size_t i = 0; i < kRegistrationLog.size(); i++) {
        if (kRegistrationLog[i] == "release category manager") continue;
        SCOPED_TRACE(kRegistrationLog[i]);
        MemoryRegistry registry;
        registry.failAt(static_cast<int>(i));
        // Step 0 is the type library and has its own error code; later steps share the class
        // error.
        HResult expected = i == 0 ? kTypeLibraryError : kClassError;
        EXPECT_EQ(DllRegisterServer(registry), expected);
        std::vector<std::string> attempted(kRegistrationLog.begin(),
                                           kRegistrationLog.begin() + i + 1);
        attempted.back() += " (fails)";
        // These steps run while a manager is held, so it must still be released. If creating the
        // manager fails, there is nothing to release, and the type library and class steps come
        // before any manager exists.
        if (kRegistrationLog[i].starts_with("register category") ||
            kRegistrationLog[i].starts_with("register implemented"))
            attempted.push_back("release category manager");
        EXPECT_EQ(registry.log, attempted);
        EXPECT_EQ(registry.managersAlive, 0);
    }
}

TEST(Registration, FailingTypeLibraryRegistersNothingElse) {
    MemoryRegistry registry;
    registry.failAt(0);
    EXPECT_EQ(DllRegisterServer(registry), kTypeLibraryError);
    EXPECT_TRUE(registry.typeLibraries.empty());
    EXPECT_TRUE(registry.classes.empty());
    EXPECT_TRUE(registry.categories.empty());
    EXPECT_TRUE(registry.implemented.empty());
}

TEST(Registration, FailingCategoryKeepsTypeLibraryAndClasses) {
    MemoryRegistry registry;
    registry.failAt(7);  // the safe-for-initialization category
    EXPECT_EQ(DllRegisterServer(registry), kClassError);
    EXPECT_EQ(registry.typeLibraries.count(kLib), 1u);
    // Nothing is rolled back: both classes and the first category stay. The implemented links come
    // after both categories, so none was tried.
    EXPECT_EQ(registry.classes.size(), 2u);
    EXPECT_EQ(registry.categories.count(kScript), 1u);
    EXPECT_EQ(registry.categories.count(kInit), 0u);
    EXPECT_TRUE(registry.implemented.empty());
}

TEST(Registration, UnregistrationKeepsCategories) {
    MemoryRegistry registry;
    ASSERT_EQ(DllRegisterServer(registry), kOk);
    // Drops the registration steps so that the comparison sees unregistration alone.
    registry.log.clear();
    EXPECT_EQ(DllUnregisterServer(registry), kOk);
    const std::vector<std::string> expected = {
        "unregister type library " + kLib + " locale 0",
        "unregister class " + kCtrl + " TARNEL.tarnelCtrl.1",
        "unregister class " + kPage + " ",
    };
    EXPECT_EQ(registry.log, expected);
    EXPECT_TRUE(registry.typeLibraries.empty());
    EXPECT_TRUE(registry.classes.empty());
    // Unregistration has no category step, so what registration wrote there remains.
    EXPECT_EQ(registry.categories.size(), 2u);
    EXPECT_EQ(registry.implemented.size(), 2u);
}

TEST(Registration, UnregistrationFailures) {
    struct Case {
        int failAt;
        HResult result;
        size_t classesLeft;
    };
    // Unregistration stops at its first failure. Failing step 0 or 1 leaves both classes; failing
    // step 2 leaves the page, as the control class is already gone.
    for (Case c :
         {Case{0, kTypeLibraryError, 2}, Case{1, kClassError, 2}, Case{2, kClassError, 1}}) {
        MemoryRegistry registry;
        ASSERT_EQ(DllRegisterServer(registry), kOk);
        // Must follow the registration, whose steps are already in the log. With its 15 lines,
        // failAt 1 means operation 16, the control class.
        registry.failAt(static_cast<int>(registry.log.size()) + c.failAt);
        EXPECT_EQ(DllUnregisterServer(registry), c.result) << c.failAt;
        EXPECT_EQ(registry.classes.size(), c.classesLeft) << c.failAt;
        // The failing step is logged too, hence the + 1: 17 lines for failAt 1.
        EXPECT_EQ(registry.log.size(), kRegistrationLog.size() + c.failAt + 1) << c.failAt;
    }
}

TEST(Registration, DescriptionIsCutTo127Characters) {
    struct Case {
        size_t length;
        size_t kept;
    };
    // 127 and 128 sit on either side of the limit: the first is kept whole, the second loses one
    // character. An empty text is accepted.
    for (Case c : {Case{0, 0}, Case{35, 35}, Case{127, 127}, Case{128, 127}, Case{200, 127}}) {
        std::string text(c.length, 'x');
        // A running alphabet instead of one repeated letter, so text that was shifted or cut at
        // the front would not match.
        for (size_t i = 0; i < c.length; i++) text[i] = static_cast<char>('a' + i % 26);
        MemoryRegistry registry;
        EXPECT_EQ(registerCategory(registry, kSafeForScripting, text), kOk);
        const std::u16string& stored = registry.categories.at(kScript);
        ASSERT_EQ(stored.size(), c.kept) << c.length;
        for (size_t i = 0; i < c.kept; i++) EXPECT_EQ(stored[i], text[i]);
        EXPECT_EQ(registry.managersCreated, 1);
        EXPECT_EQ(registry.managersAlive, 0);

        CategoryDescription d = makeCategoryDescription(kSafeForScripting, text);
        // The terminating zero directly follows the kept characters, so a long text has it at
        // index 127.
        EXPECT_EQ(d.text[c.kept], 0);
        EXPECT_EQ(d.locale, 1033u);
    }
}

TEST(Registration, CategoryManagerThatCannotBeCreated) {
    MemoryRegistry registry;
    // registerCategory starts by creating the manager, so operation 0 is that creation.
    registry.failAt(0);
    EXPECT_EQ(registerCategory(registry, kSafeForScripting, "x"), kClassError);
    EXPECT_TRUE(registry.categories.empty());
}

TEST(ClassObjects, FactoryTableByClassId) {
    const ClassFactory* factory = nullptr;
    EXPECT_EQ(DllGetClassObject(kControlClassId, &factory), kOk);
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->classInfo().progId, "TARNEL.tarnelCtrl.1");
    EXPECT_EQ(DllGetClassObject(kPropertyPageClassId, &factory), kOk);
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->classInfo().progId, "TARNEL.tarnelPropPage.1");
    // A valid id, but not that of a class. The pointer still holds the page's factory from the
    // call above, so the null check proves that a failed lookup clears it.
    EXPECT_EQ(DllGetClassObject(kLibraryId, &factory), kClassNotAvailable);
    EXPECT_EQ(factory, nullptr);
}

TEST(ClassObjects, PropertyPageIsEmptyGeneralPageAndCounted) {
    EXPECT_EQ(DllCanUnloadNow(), kOk);
    const ClassFactory* factory = nullptr;
    ASSERT_EQ(DllGetClassObject(kPropertyPageClassId, &factory), kOk);
    // The unchecked cast relies on the page's class id having been requested above.
    auto page = static_cast<const PropertyPageFactory*>(factory)->create();
    EXPECT_EQ(page->caption(), "General");
    // A live page keeps the library loaded just as a control does.
    EXPECT_EQ(DllCanUnloadNow(), kFalse);
    page.reset();
    EXPECT_EQ(DllCanUnloadNow(), kOk);
}

}  // namespace
}  // namespace tarnel
