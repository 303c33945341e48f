#pragma once
// Functions that run before the first scene loads, in registration order (callers must not rely on
// any order among them).
#include <functional>
#include <string>

namespace engine {

class StartupHooks {
public:
    static void Register(std::string name, std::function<void()> hook);
    static void RunAll();
    static size_t Count();
};

}  // namespace engine
