#pragma once
// Runs an AnimatorController on its object: the current state's clip plays, parameters set by code
// (triggers, bools, ints, floats) and exit times move it between states.
//
//   auto& animator = object.AddComponent<engine::Animator>();
//   animator.SetController(controller);
//   animator.SetTrigger("FirstStar");
//
// Timing. Stepped once per frame in the PreRender phase (AnimationSystem) by the scaled frame time
// (unscaled with SetUseUnscaledTime) times the animator's and the state's speed. One step: advance the
// playing states; finish a cross-fade whose time is up, or else try the transitions (at most one fires);
// write the pose; fire the clip events passed, then the state callbacks. So a trigger set in Update
// changes the state in the same frame, and the new state's first pose is its start.
//
// The default state is entered at the first step after the controller is set, and again after the
// component is re-enabled (unless SetKeepStateOnDisable). Parameter values are kept across disabling;
// SetController and Rebind put them back to their defaults.
//
// Events of the clips go to the object as messages (GameObject::SendMessage) and to the event callback,
// as with Animation. Names of unknown parameters are warned about once each.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/anim/AnimationSystem.h"
#include "platform/engine/anim/AnimatorController.h"
#include "platform/engine/anim/ClipTimeline.h"
#include "platform/engine/anim/PoseAccumulator.h"

namespace engine {

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;  // passes so far: 2.25 is a quarter into the third pass
    float length = 0;          // seconds of one pass
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view n) const { return name == n; }
};

class Animator : public Component, private AnimationClient {
public:
    using StateCallback = std::function<void(const std::string& state)>;

    Animator() = default;
    ~Animator() override;

    void SetController(ControllerPtr controller);
    const ControllerPtr& Controller() const { return controller_; }

    // --- Parameters ---
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // --- States ---
    // Switches to the state at once (a running cross-fade is dropped); false (warning) when unknown.
    bool Play(std::string_view state, float normalizedTime = 0);
    // Cross-fades to the state over `seconds`.
    bool CrossFade(std::string_view state, float seconds);
    AnimatorStateInfo GetCurrentStateInfo() const;
    // The destination of a running cross-fade.
    std::optional<AnimatorStateInfo> GetNextStateInfo() const;
    bool IsInTransition() const { return transitioning_; }
    // Back to the default state with every parameter at its default.
    void Rebind();

    // --- Settings and callbacks ---
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    void SetUseUnscaledTime(bool on) { unscaled_ = on; }
    void SetKeepStateOnDisable(bool on) { keepState_ = on; }
    void SetSendEventMessages(bool on) { sendMessages_ = on; }
    void SetEventCallback(std::function<void(const AnimationEvent&)> callback) {
        onEvent_ = std::move(callback);
    }
    // Called with the state's name when a state is entered (a cross-fade enters its destination when it
    // starts) and left (a cross-fade leaves its source when it ends).
    void SetOnStateEnter(StateCallback callback) { onEnter_ = std::move(callback); }
    void SetOnStateExit(StateCallback callback) { onExit_ = std::move(callback); }

    // One step of `dt` seconds (the animation system calls it every frame; tests may call it directly).
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Slot {
        int state = -1;
        double time = 0;  // seconds, unwrapped
        double prevNormalized = 0;
        bool fresh = false;
        std::vector<Ref<GameObject>> bindings;
    };
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Callback {
        bool enter;
        std::string state;
    };

    void StepAnimation(float dt, float unscaledDt) override { Advance(unscaled_ ? unscaledDt : dt); }
    int Parameter(std::string_view name, AnimatorParameterType type, bool typeMatters) const;
    const AnimatorStateDef& Def(int state) const { return controller_->States()[size_t(state)]; }
    double StateLength(int state) const;
    bool StateLoops(int state) const;
    double Normalized(const Slot& s) const { return s.time / StateLength(s.state); }
    void Begin(Slot& slot, int state, float normalizedTime);
    void Move(Slot& slot, double dt);
    void Collect(Slot& slot, double from, double to, bool includeFrom);
    bool Holds(const AnimatorTransition& t, const Slot& s) const;
    bool TryTransitions();
    void Enter(int state, float duration);
    void Notify(bool enter, int state, bool deferred);
    void EnterDefault();

    ControllerPtr controller_;
    std::vector<Value> values_;
    Slot current_, next_;
    bool entered_ = false;
    bool transitioning_ = false;
    double fadeElapsed_ = 0, fadeDuration_ = 0;
    bool stepping_ = false;

    float speed_ = 1;
    bool unscaled_ = false;
    bool keepState_ = false;
    bool sendMessages_ = true;
    std::function<void(const AnimationEvent&)> onEvent_;
    StateCallback onEnter_, onExit_;

    PoseAccumulator pose_;
    std::vector<EventHit> hits_;
    struct PendingEvent {
        ClipPtr clip;
        int index;
    };
    std::vector<PendingEvent> pending_;
    std::vector<Callback> callbacks_;
    mutable std::set<std::string> warned_;
    std::set<std::string> unheard_;
};

}  // namespace engine
