#pragma once
// Guarded starting and stopping of frame-stepped tasks on components, and single-instance tasks by key.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/RoutineRunner.h"

namespace Vantor {

class SceneObjectApi {
public:
    using TaskHandle = engine::RoutineRunner::Id;  // 0: none

    // Starts the task on the component when it exists and its object is active in the hierarchy. A missing
    // component logs an error, an inactive object a warning naming it (with showInactiveWarning); both
    // answer 0. Also 0 when the task finished at once.
    static TaskHandle VtStartTask(engine::Component* component, engine::Routine task,
                                  bool showInactiveWarning = true);
    // Stops the task of the handle (when there is one) and clears the handle. A missing component only warns
    // (with showContextNullWarning).
    static void VtStopTask(engine::Component* component, TaskHandle& handle,
                           bool showContextNullWarning = true);

    // Starts the task under taskKey unless a task with that key is still running (then a warning naming the
    // object, and false). The key is released when the task ends or is stopped; outKey receives it.
    static bool VtStartSingletonTask(engine::Component* component, const std::string& taskKey,
                                     engine::Routine task, bool showInactiveWarning = true);
    static bool VtStartSingletonTask(engine::Component* component, const std::string& taskKey,
                                     engine::Routine task, std::string& outKey,
                                     bool showInactiveWarning = true);
    // Stops the task of the key, forgets the key and clears the caller's copy.
    static void VtStopSingletonTask(engine::Component* component, std::string& key);
    static bool IsSingletonTaskRunning(const std::string& key);

    // Destroys the component's object after delayTime seconds (when the component still exists then), or
    // at once when the object is inactive.
    static void DelayDestroy(engine::Component* component, float delayTime);

    static constexpr const char* TAG = "SceneObjectApi";

private:
    struct OnceTask {
        TaskHandle outer = 0;
        TaskHandle inner = 0;
        uint64_t generation = 0;
    };
    static std::map<std::string, OnceTask>& OnceTaskDict();
    static engine::Routine RunOnce(std::string key, uint64_t generation, engine::Routine task);
};

}  // namespace Vantor
