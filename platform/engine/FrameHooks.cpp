/*
 * Keeps a list of named callbacks for each frame phase and runs them in the order they were
 * registered. A std::exception from one is logged with its name, and the hooks after it still run.
 */
#include "platform/engine/FrameHooks.h"

#include <array>
#include <vector>

#include "platform/engine/Log.h"

namespace engine {
namespace {
struct Hook {
    std::string name;
    std::function<void()> fn;
};
// The FramePhase value is the index, so adding a phase means enlarging the array.
std::array<std::vector<Hook>, 4>& Hooks() {
    static std::array<std::vector<Hook>, 4> hooks;
    return hooks;
}
}  // namespace

void FrameHooks::Register(FramePhase phase, std::string name, std::function<void()> hook) {
    Hooks()[static_cast<size_t>(phase)].push_back({std::move(name), std::move(hook)});
}

void FrameHooks::Run(FramePhase phase) {
    auto& list = Hooks()[static_cast<size_t>(phase)];
    for (size_t i = 0; i < list.size(); ++i) {
        try {
            list[i].fn();
        } catch (const std::exception& e) {
            Log::Error("Exception in frame hook " + list[i].name + ": " + e.what());
        }
    }
}

}  // namespace engine
