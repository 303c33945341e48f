#pragma once
// Systems that run at fixed points of every frame (input polling, web pumping, rendering, saving).
// Hooks persist across ResetWorld; a module registers its hook once, on first use.
#include <functional>
#include <string>

namespace engine {

enum class FramePhase {
    EarlyUpdate,  // after the main-thread queue is drained, before Start and Update: input, web requests
    PreRender,    // after LateUpdate: layout, animation sampling
    Render,       // drawing and presenting
    EndOfFrame,   // after deferred destruction and scene loads: saving changed files
};

class FrameHooks {
public:
    // Hooks of one phase run in the order of their registration.
    static void Register(FramePhase phase, std::string name, std::function<void()> hook);
    static void Run(FramePhase phase);
};

}  // namespace engine
