/*
 * Keeps a mutex-guarded list of reset functions and runs them in reverse order of registration.
 */
#include "platform/engine/Reset.h"

#include <mutex>
#include <vector>

namespace engine {
namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
std::mutex& ResetMutex() {
    static std::mutex m;
    return m;
}
}  // namespace

void RegisterReset(std::function<void()> reset) {
    std::lock_guard lock(ResetMutex());
    Resets().push_back(std::move(reset));
}

void ResetWorld() {
    std::vector<std::function<void()>> copy;
    {
        // The lock covers only the copy, so a reset may call RegisterReset without deadlocking on
        // this mutex.
        std::lock_guard lock(ResetMutex());
        copy = Resets();
    }
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) (*it)();
}

}  // namespace engine
