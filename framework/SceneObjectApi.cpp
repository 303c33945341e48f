/*
 * Starts and stops coroutines on components behind checks, and keeps a shared map from key to
 * running task so that a key runs once at a time. VtStartSingletonTask enters the key with a fresh
 * generation, then starts RunOnce, which awaits the task and gives the key back when its frame is
 * destroyed. The generation tells an old run from a newer one under the same key, so late clean-up
 * leaves the newer entry alone.
 */
#include "framework/SceneObjectApi.h"

#include <functional>

#include "framework/VtDebug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Reset.h"

namespace Vantor {
namespace {

// Not put back on a reset, so a frame destroyed after one cannot match an entry made later.
uint64_t& NextGeneration() {
    static uint64_t next = 1;
    return next;
}

// Releases a key when its task's frame goes away, finished or stopped, unless the key was taken anew.
struct KeyRelease {
    std::string key;
    uint64_t generation;
    std::function<void(const std::string&, uint64_t)> release;
    ~KeyRelease() { release(key, generation); }
};

}  // namespace

std::map<std::string, SceneObjectApi::OnceTask>& SceneObjectApi::OnceTaskDict() {
    static std::map<std::string, OnceTask> onceTaskDict;
    static bool registered = [] {
        engine::RegisterReset([] { OnceTaskDict().clear(); });
        return true;
    }();
    (void)registered;
    return onceTaskDict;
}

SceneObjectApi::TaskHandle SceneObjectApi::VtStartTask(engine::Component* component, engine::Routine task,
                                                       bool showInactiveWarning) {
    if (!component || component->IsPendingDestroy()) {
        VtDebug::LogError(TAG, "Cannot start a task: the component is null");
        return 0;
    }
    if (!component->GetGameObject().ActiveInHierarchy()) {
        if (showInactiveWarning)
            VtDebug::LogWarning(TAG,
                                "Cannot start a task: " + component->GetGameObject().Name() + " is inactive");
        return 0;
    }
    return component->StartCoroutine(std::move(task));
}

void SceneObjectApi::VtStopTask(engine::Component* component, TaskHandle& handle,
                                bool showContextNullWarning) {
    if (!component) {
        if (showContextNullWarning) VtDebug::LogWarning(TAG, "Cannot stop a task: the component is null");
        // The handle keeps its value on this path.
        return;
    }
    if (handle != 0) component->StopCoroutine(handle);
    handle = 0;
}

bool SceneObjectApi::VtStartSingletonTask(engine::Component* component, const std::string& taskKey,
                                          engine::Routine task, bool showInactiveWarning) {
    std::string key;
    return VtStartSingletonTask(component, taskKey, std::move(task), key, showInactiveWarning);
}

bool SceneObjectApi::VtStartSingletonTask(engine::Component* component, const std::string& taskKey,
                                          engine::Routine task, std::string& outKey,
                                          bool showInactiveWarning) {
    // Set before the duplicate check, so a refused caller also receives the key.
    outKey = taskKey;
    auto& dict = OnceTaskDict();
    if (dict.count(taskKey)) {
        std::string name = component ? component->GetGameObject().Name() : std::string("null");
        VtDebug::LogWarning(TAG, "Task " + taskKey + " is already running on " + name);
        return false;
    }
    // Read before the start, because the task may change the component as it runs, and a handle of
    // 0 cannot tell a refusal from a task that finished at once.
    bool usable =
        component && !component->IsPendingDestroy() && component->GetGameObject().ActiveInHierarchy();
    uint64_t generation = NextGeneration()++;
    // Entered before the start, so the key already counts as taken while the task takes its first
    // steps.
    dict[taskKey] = OnceTask{0, 0, generation};
    TaskHandle outer =
        VtStartTask(component, RunOnce(taskKey, generation, std::move(task)), showInactiveWarning);
    // Looked up again because the task may have ended during the start and released the key. If
    // run 5 ended and the key was taken anew as run 6, the generations differ and the entry of run
    // 6 is left alone.
    auto it = dict.find(taskKey);
    if (it != dict.end() && it->second.generation == generation) {
        if (outer == 0) {
            dict.erase(it);  // refused, or already over
        } else {
            it->second.outer = outer;
            it->second.inner = outer;  // the task runs nested inside the outer one
        }
    }
    return usable;
}

// The key and task are taken by value so that they live in the coroutine frame, which can outlast
// the caller's variables.
engine::Routine SceneObjectApi::RunOnce(std::string key, uint64_t generation, engine::Routine task) {
    KeyRelease release{key, generation, [](const std::string& k, uint64_t g) {
                           auto& dict = OnceTaskDict();
                           auto it = dict.find(k);
                           if (it != dict.end() && it->second.generation == g) dict.erase(it);
                       }};
    co_await std::move(task);
}

void SceneObjectApi::VtStopSingletonTask(engine::Component* component, std::string& key) {
    auto& dict = OnceTaskDict();
    auto it = dict.find(key);
    if (it != dict.end()) {
        // Copied because erase destroys the entry. Erasing before the stop means the KeyRelease of
        // the stopped frame finds nothing left to remove.
        OnceTask entry = it->second;
        dict.erase(it);
        if (component) {
            component->StopCoroutine(entry.outer);
            if (entry.inner != entry.outer) component->StopCoroutine(entry.inner);
        }
    }
    key.clear();
}

bool SceneObjectApi::IsSingletonTaskRunning(const std::string& key) {
    return OnceTaskDict().count(key) > 0;
}

void SceneObjectApi::DelayDestroy(engine::Component* component, float delayTime) {
    if (!component) return;
    auto& object = component->GetGameObject();
    if (!object.ActiveInHierarchy()) {
        engine::GameObject::Destroy(object);
        return;
    }
    // The component may be destroyed during the delay, so the coroutine holds a Ref and tests it
    // after waiting.
    engine::Ref<engine::Component> self(component);
    // Passed as parameters, not captures: the lambda object dies with this statement, while
    // parameters are kept in the coroutine frame.
    component->StartCoroutine([](engine::Ref<engine::Component> who, float delay) -> engine::Routine {
        co_await engine::Seconds{delay};
        if (who) engine::GameObject::Destroy(who->GetGameObject());
    }(self, delayTime));
}

}  // namespace Vantor
