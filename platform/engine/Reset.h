#pragma once
// Every singleton and static of the platform registers a reset here, so tests start from a clean world.
#include <functional>

namespace engine {

// Registers a function that puts one module's static state back to its start-up form. Registrations
// persist; call it once per module (a function-local static flag is the usual way).
void RegisterReset(std::function<void()> reset);

// Destroys every object and runs every registered reset, newest first. Test fixtures only.
void ResetWorld();

}  // namespace engine
