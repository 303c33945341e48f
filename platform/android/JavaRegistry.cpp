#include "platform/android/JavaRegistry.h"

#include <map>
#include <mutex>

#include "platform/android/desktop/DesktopStandIns.h"
#include "platform/engine/Reset.h"

namespace android {
namespace {

struct RegistryState {
    std::mutex mutex;
    std::map<std::string, JavaRegistry::Factory, std::less<>> defaults;  // persist across worlds
    std::map<std::string, std::shared_ptr<StandInClass>, std::less<>> classes;
    bool defaultsMade = false;  // this world's defaults exist
};

// The state is allocated once and never deleted, so it stays usable during static destruction. The
// reset callback is registered in the same step, hence exactly once.
RegistryState& State() {
    static RegistryState* state = [] {
        auto* s = new RegistryState();
        engine::RegisterReset([] {
            std::map<std::string, std::shared_ptr<StandInClass>, std::less<>> dropped;
            {
                std::lock_guard lock(State().mutex);
                dropped.swap(State().classes);
                State().defaultsMade = false;
            }
            // Destroyed outside the lock: a stand-in's destructor may use the bridge.
        });
        return s;
    }();
    return *state;
}

void EnsureDesktopDefaults() {
    static std::once_flag once;
    // RegisterDefault must not call EnsureWorld: doing so from in here would re-enter this
    // call_once and hang.
    std::call_once(once, [] { RegisterDesktopStandIns(); });
}

// Makes this world's default stand-ins on its first lookup. Factories run outside the lock.
void EnsureWorld() {
    EnsureDesktopDefaults();
    auto& s = State();
    std::map<std::string, JavaRegistry::Factory, std::less<>> factories;
    {
        std::lock_guard lock(s.mutex);
        if (s.defaultsMade) return;
        // Set before the factories run, so a factory that itself looks up a class returns early
        // above instead of recursing.
        s.defaultsMade = true;
        factories = s.defaults;
    }
    for (auto& [name, factory] : factories) {
        auto standIn = factory();
        if (!standIn) continue;
        std::lock_guard lock(s.mutex);
        s.classes.try_emplace(name, std::move(standIn));  // a class a test registered first wins
    }
}

}  // namespace

void JavaRegistry::Register(std::shared_ptr<StandInClass> standIn) {
    if (!standIn) return;
    // The defaults come first, so that this class replaces a default of the same name.
    EnsureWorld();
    auto& s = State();
    // Declared before the lock and so destroyed after it is released: the replaced class's
    // destructor may use the registry.
    std::shared_ptr<StandInClass> old;
    std::lock_guard lock(s.mutex);
    auto& slot = s.classes[standIn->JavaName()];
    old = std::move(slot);
    slot = std::move(standIn);
}

void JavaRegistry::Unregister(const std::string& javaName) {
    // Without this, removing a default before the first lookup would do nothing, and that lookup
    // would then create it.
    EnsureWorld();
    std::shared_ptr<StandInClass> old;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (auto it = s.classes.find(javaName); it != s.classes.end()) {
        old = std::move(it->second);
        s.classes.erase(it);
    }
}

std::shared_ptr<StandInClass> JavaRegistry::Find(const std::string& javaName) {
    EnsureWorld();
    auto& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.classes.find(javaName);
    // The caller shares ownership, so the class outlives a later Unregister or reset while in use.
    return it == s.classes.end() ? nullptr : it->second;
}

std::vector<std::string> JavaRegistry::ClassNames() {
    EnsureWorld();
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> out;
    for (auto& [name, standIn] : s.classes) out.push_back(name);
    return out;
}

void JavaRegistry::RegisterDefault(std::string javaName, Factory factory) {
    auto& s = State();
    bool makeNow = false;
    {
        std::lock_guard lock(s.mutex);
        s.defaults[javaName] = factory;
        makeNow = s.defaultsMade;
    }
    // A default added after this world's defaults were made joins the world at once.
    if (makeNow && factory) {
        auto standIn = factory();
        if (!standIn) return;
        std::lock_guard lock(s.mutex);
        s.classes[javaName] = std::move(standIn);
    }
}

}  // namespace android
