#pragma once
// One clip of an Animation component and how it plays: time, speed, wrap mode, weight.
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/anim/AnimationClip.h"

namespace engine {

class Animation;
class GameObject;

class AnimationState {
public:
    const std::string& Name() const { return name_; }
    const ClipPtr& Clip() const { return clip_; }
    float Length() const { return clip_ ? clip_->Length() : 0.f; }

    // Seconds since the start of the play; loops keep counting (3.5 is the middle of the fourth pass of a
    // one-second loop). Setting it jumps without firing the events in between.
    float Time() const { return float(time_); }
    void SetTime(float seconds);
    float NormalizedTime() const;
    void SetNormalizedTime(float t);

    // Negative speeds play backwards (a play then starts at the end).
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }

    // Default uses the clip's mode, then the component's. Switching a playing loop to Once or
    // ClampForever ends it at the end of the pass under way.
    WrapMode GetWrapMode() const { return wrap_; }
    void SetWrapMode(WrapMode mode);
    // The mode in force: this state's, else the clip's, else the component's, else Once.
    WrapMode EffectiveWrapMode() const;

    bool Playing() const { return playing_; }
    // 1 while playing alone; between 0 and 1 during a cross-fade.
    float Weight() const { return weight_; }

private:
    friend class Animation;
    AnimationState(Animation& owner, std::string name, ClipPtr clip)
        : owner_(&owner), name_(std::move(name)), clip_(std::move(clip)) {}

    Animation* owner_;
    std::string name_;
    ClipPtr clip_;
    double time_ = 0;
    float speed_ = 1;
    WrapMode wrap_ = WrapMode::Default;
    bool playing_ = false;
    bool fresh_ = false;  // started since the last step: sampled at its start time, start events fire
    float weight_ = 1;
    float fadeTarget_ = 1;
    float fadeRate_ = 0;      // weight per second; 0 = no fade
    bool fadeFresh_ = false;  // the fade began since the last step
    unsigned serial_ = 0;     // grows at every start and stop
    std::vector<Ref<GameObject>> bindings_;
};

}  // namespace engine
