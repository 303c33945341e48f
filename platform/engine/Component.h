#pragma once
// Behaviour attached to a GameObject. The world calls the hooks:
//   Awake       once, when the object is first active in the hierarchy
//   OnEnable    each time the component becomes active and enabled
//   Start       once, before its first Update
//   Update, LateUpdate  every frame while active and enabled
//   OnDisable   each time it stops being active and enabled (also before destruction)
//   OnDestroy   once, when destroyed at the end of the frame (only if Awake ran)
//   OnApplicationPause / OnApplicationFocus / OnApplicationQuit
// Routines started on a component stop when its object is deactivated or destroyed.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/RoutineRunner.h"

namespace engine {

class GameObject;

class Component : public Object {
public:
    ~Component() override;

    GameObject& GetGameObject() const { return *owner_; }
    const std::string& Name() const;
    // The component's class name, for log lines.
    std::string TypeName() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    RoutineRunner::Id StartCoroutine(Routine routine, std::string tag = {});
    void StopCoroutine(RoutineRunner::Id id);
    void StopCoroutine(const std::string& tag);
    void StopAllCoroutines();
    size_t RunningCoroutines() const { return routines_ ? routines_->Count() : 0; }

    // Messages by method name with one text argument (native plug-in answers). Returns true when a
    // handler for that name ran.
    void SetMessageHandler(const std::string& method, std::function<void(const std::string&)> handler);
    bool ReceiveMessage(const std::string& method, const std::string& argument);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not
    std::unique_ptr<RoutineRunner> routines_;
    std::map<std::string, std::function<void(const std::string&)>> handlers_;
};

}  // namespace engine

// Component is complete here; GameObject (and Component::GetComponent) need it.
#include "platform/engine/GameObject.h"
