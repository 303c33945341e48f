/*
 * Keeps a process-wide list of named callbacks. Register appends to it, and RunAll calls them in
 * that order, logging a std::exception under the hook's name so the rest still run.
 */
#include "platform/engine/StartupHooks.h"

#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"

namespace engine {
namespace {
struct Hook {
    std::string name;
    std::function<void()> fn;
};
std::vector<Hook>& Hooks() {
    static std::vector<Hook>* hooks = [] {
        auto* h = new std::vector<Hook>();
        RegisterReset([] { Hooks().clear(); });
        return h;
    }();
    return *hooks;
}
}  // namespace

void StartupHooks::Register(std::string name, std::function<void()> hook) {
    Hooks().push_back({std::move(name), std::move(hook)});
}

void StartupHooks::RunAll() {
    // Runs over a copy, so a hook that registers another cannot invalidate this loop; the newcomer
    // waits for the next RunAll.
    auto hooks = Hooks();
    for (auto& h : hooks) {
        try {
            h.fn();
        } catch (const std::exception& e) {
            Log::Error("Exception in start-up hook " + h.name + ": " + e.what());
        }
    }
}

size_t StartupHooks::Count() { return Hooks().size(); }

}  // namespace engine
