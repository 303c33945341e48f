#pragma once
// Plays clips by name on its object: a set of named states (AnimationState), one default clip.
//
//   auto& anim = object.AddComponent<engine::Animation>();
//   anim.AddClip(pulseClip);                 // named after the clip ("PulsingAnimation")
//   anim["PulsingAnimation"]->SetWrapMode(engine::WrapMode::Loop);
//   anim.Play("PulsingAnimation");
//
// Timing. Playing states advance once per frame in the PreRender phase (AnimationSystem) by the scaled
// frame time (unscaled with SetUseUnscaledTime), times their speed, and the pose is written then. A state
// started during a frame is sampled at its start in that frame's step, its start events firing then.
// Play restarts a state from its beginning; Stop rewinds and leaves the pose as it is. A Once state that
// reaches its end holds the last pose and stops; ClampForever holds it and keeps playing.
//
// Events. Each event time passed fires once per pass (ClipTimeline), in time order, after the step's
// pose is written: the event's name goes to the object as a message (GameObject::SendMessage, argument
// as text), unless SetSendEventMessages(false), and to the event callback if one is set.
//
// Blending. Play stops every other state at once. CrossFade fades the named state in and the others out
// over the given seconds; channels are blended by weight, active flags follow the heavier state.
//
// While the component is disabled nothing advances; states keep their times and resume on enable.
// With PlayAutomatically (on by default) enabling it plays the default clip when nothing plays.
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/anim/AnimationState.h"
#include "platform/engine/anim/AnimationSystem.h"
#include "platform/engine/anim/ClipTimeline.h"
#include "platform/engine/anim/PoseAccumulator.h"

namespace engine {

class Animation : public Component, private AnimationClient {
public:
    Animation() = default;
    ~Animation() override;

    // --- Clips ---
    // Adds a state for the clip under `name` (the clip's name when empty), replacing a state of that name.
    AnimationState& AddClip(ClipPtr clip, std::string name = {});
    // Every clip of a clip asset (AnimationClip::LoadAll); false (error logged) when it cannot be read.
    bool AddClips(std::string_view resourceName);
    void RemoveClip(std::string_view name);
    size_t ClipCount() const { return states_.size(); }
    // The default clip (played by Play() and automatically); added as a state when missing.
    void SetClip(ClipPtr clip);
    const ClipPtr& Clip() const { return defaultClip_; }
    // The state of that name, or null.
    AnimationState* State(std::string_view name) const;
    AnimationState* operator[](std::string_view name) const { return State(name); }

    // --- Playing ---
    // Plays the default clip; false when there is none.
    bool Play();
    // Plays the named state from its start, stopping the others; false (warning) when there is none.
    bool Play(std::string_view name);
    // Plays the state once nothing else is playing (now, when nothing is).
    bool PlayQueued(std::string_view name);
    // Fades the named state in over `seconds`, the others out.
    bool CrossFade(std::string_view name, float seconds = 0.3f);
    void Stop();
    void Stop(std::string_view name);
    void Rewind(std::string_view name);
    bool IsPlaying() const;
    bool IsPlaying(std::string_view name) const;

    // Writes the pose of the playing states at their current times, now.
    void Sample();
    // Writes the pose of one clip at a time of it, without playing it or firing events.
    bool SampleAt(std::string_view name, float seconds);

    // --- Settings ---
    // Wrap mode of states whose state and clip say Default.
    WrapMode GetWrapMode() const { return wrapMode_; }
    void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }
    bool PlayAutomatically() const { return playAutomatically_; }
    void SetPlayAutomatically(bool on) { playAutomatically_ = on; }
    bool UsesUnscaledTime() const { return unscaled_; }
    void SetUseUnscaledTime(bool on) { unscaled_ = on; }
    void SetSendEventMessages(bool on) { sendMessages_ = on; }
    void SetEventCallback(std::function<void(const AnimationEvent&)> callback) {
        onEvent_ = std::move(callback);
    }

    // One step of `dt` seconds (the animation system calls it every frame; tests may call it directly).
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    void StepAnimation(float dt, float unscaledDt) override { Advance(unscaled_ ? unscaledDt : dt); }
    void Start(AnimationState& state);
    void Halt(AnimationState& state);
    void WritePose();
    void Fire(const AnimationClip& clip, int index);

    std::vector<std::unique_ptr<AnimationState>> states_;
    ClipPtr defaultClip_;
    std::deque<std::string> queue_;
    WrapMode wrapMode_ = WrapMode::Default;
    bool playAutomatically_ = true;
    bool unscaled_ = false;
    bool sendMessages_ = true;
    std::function<void(const AnimationEvent&)> onEvent_;
    PoseAccumulator pose_;
    bool autoPlayPending_ = false;
    // Per step, kept to reuse their storage.
    struct PendingEvent {
        ClipPtr clip;  // keeps the clip alive should a handler remove its state
        int index;
    };
    struct Finished {
        const AnimationState* state;
        unsigned serial;
    };
    std::vector<PendingEvent> pending_;
    std::vector<Finished> finished_;
    std::vector<EventHit> hits_;
    std::set<std::string> unheard_;  // event names already reported as unheard
};

}  // namespace engine
