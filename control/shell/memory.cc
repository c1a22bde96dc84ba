/*
 * Keeps registrations and persisted properties in ordinary containers. Each registry operation
 * first passes through record, which logs it and decides whether it fails; the containers change
 * only after it succeeds. A category manager works on its registry's log and maps through a
 * reference, so the registry must outlive it. The property bag likewise hands out exchange objects
 * that work directly on its map.
 */
#include "control/shell/shell.h"

namespace tarnel {

bool MemoryRegistry::record(std::string entry) {
    // The operation's index is the log size before its entry is added, so failAt(0) fails the
    // first one and the initial -1 matches none. Release lines of category managers take up an
    // index too.
    bool fails = static_cast<int>(log.size()) == failAt_;
    log.push_back(fails ? entry + " (fails)" : std::move(entry));
    return !fails;
}

bool MemoryRegistry::registerTypeLibrary(std::string_view libraryId, int major, int minor) {
    std::string key =
        std::string(libraryId) + " " + std::to_string(major) + "." + std::to_string(minor);
    if (!record("register type library " + key)) return false;
    typeLibraries.insert(key);
    return true;
}

bool MemoryRegistry::unregisterTypeLibrary(std::string_view libraryId, int major, int minor,
                                           uint32_t locale) {
    std::string key =
        std::string(libraryId) + " " + std::to_string(major) + "." + std::to_string(minor);
    if (!record("unregister type library " + key + " locale " + std::to_string(locale)))
        return false;
    // erase returns the number of keys removed, so removing a version that was not registered
    // gives false although the log shows no failure.
    return typeLibraries.erase(key) == 1;
}

bool MemoryRegistry::registerControlClass(const ControlClassEntry& entry) {
    if (!record("register control class " + std::string(entry.classId) + " " +
                std::string(entry.progId)))
        return false;
    classes[std::string(entry.classId)] = entry.progId;
    // Registering the same class again replaces its entry. The copy still holds string_views, so
    // the characters behind them must outlive this map.
    controlEntries.insert_or_assign(std::string(entry.classId), entry);
    return true;
}

bool MemoryRegistry::registerPropertyPageClass(std::string_view classId,
                                               std::string_view typeName) {
    if (!record("register property page class " + std::string(classId) + " " +
                std::string(typeName)))
        return false;
    classes[std::string(classId)] = "";
    return true;
}

bool MemoryRegistry::unregisterClass(std::string_view classId, std::string_view progId) {
    if (!record("unregister class " + std::string(classId) + " " + std::string(progId)))
        return false;
    // A property page has no control entry, so this may remove nothing; the result depends on
    // classes alone.
    controlEntries.erase(std::string(classId));
    return classes.erase(std::string(classId)) == 1;
}

// A manager whose every call goes through the registry's log and failure point.
class MemoryCategoryManager final : public CategoryManager {
public:
    explicit MemoryCategoryManager(MemoryRegistry& registry) : registry_(registry) {
        registry_.managersAlive++;
        registry_.managersCreated++;
    }
    ~MemoryCategoryManager() override {
        registry_.managersAlive--;
        // Written directly to the log, past the failure point, because a destructor has no result
        // to return.
        registry_.log.push_back("release category manager");
    }

    HResult registerCategory(const CategoryDescription& d) override {
        if (!registry_.record("register category " + std::string(d.categoryId) + " locale " +
                              std::to_string(d.locale)))
            return kClassError;
        // The array is copied as a zero-terminated string, so the unused tail of the field is not
        // stored.
        registry_.categories[std::string(d.categoryId)] = d.text;
        return kOk;
    }

    HResult registerClassImplementing(std::string_view classId,
                                      std::string_view categoryId) override {
        if (!registry_.record("register implemented category " + std::string(classId) + " " +
                              std::string(categoryId)))
            return kClassError;
        registry_.implemented.emplace(classId, categoryId);
        return kOk;
    }

private:
    MemoryRegistry& registry_;
};

std::unique_ptr<CategoryManager> MemoryRegistry::createCategoryManager() {
    // A failed creation is logged but leaves both manager counters unchanged.
    if (!record("create category manager")) return nullptr;
    return std::make_unique<MemoryCategoryManager>(*this);
}

namespace {

class BagExchange final : public PropExchange {
public:
    BagExchange(std::map<std::string, int64_t, std::less<>>* saveTo,
                const std::map<std::string, int64_t, std::less<>>& loadFrom)
        : saveTo_(saveTo), loadFrom_(loadFrom) {}

    // The save target also gives the direction: a null pointer means loading.
    bool loading() const override { return saveTo_ == nullptr; }

    void exchange(std::string_view name, int64_t& value, int64_t fallback) override {
        if (saveTo_) {
            saveTo_->insert_or_assign(std::string(name), value);
            return;
        }
        auto it = loadFrom_.find(name);
        value = it == loadFrom_.end() ? fallback : it->second;
    }

private:
    std::map<std::string, int64_t, std::less<>>* saveTo_;
    const std::map<std::string, int64_t, std::less<>>& loadFrom_;
};

}  // namespace

std::unique_ptr<PropExchange> MemoryPropertyBag::saver() {
    // The bag is emptied as soon as a saver is made, before any exchange, so a name that is not
    // saved again loads as its fallback later.
    values.clear();
    return std::make_unique<BagExchange>(&values, values);
}

std::unique_ptr<PropExchange> MemoryPropertyBag::loader() const {
    return std::make_unique<BagExchange>(nullptr, values);
}

}  // namespace tarnel
