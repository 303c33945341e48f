#pragma once
// A component that animates one property of its object between two values (subclasses: TweenAlpha,
// TweenPosition, TweenScale, TweenColor), played forward (from -> to) or in reverse (to -> from), built on
// ui::Tween.
//
// The tweener keeps a factor from 0 (at `from`) to 1 (at `to`); the property is the value at
// ease(factor). PlayForward runs the factor up to 1 and PlayReverse down to 0, from wherever it stands,
// taking the remaining part of `duration` (so reversing halfway back takes half the time), after
// `delay`. onFinished is raised when a Once play reaches its end (also for a play that starts at its end).
// Loop restarts forever; PingPong goes back and forth forever; neither finishes.
// Time: unscaled unless ignoreTimeScale is turned off. A tweener whose object is deactivated pauses and
// goes on when it is active again; one that is destroyed stops.
// Settings are public fields, set before playing (as scene data would be).
#include "platform/engine/Component.h"
#include "platform/ui/Delegate.h"
#include "platform/ui/Ease.h"
#include "platform/ui/Tween.h"

namespace ui {

class Tweener : public engine::Component {
public:
    enum class Style { Once, Loop, PingPong };

    float duration = 1;
    float delay = 0;
    Ease ease = Ease::Linear;
    Style style = Style::Once;
    bool ignoreTimeScale = true;
    // Plays forward when the component starts.
    bool playOnStart = false;
    Delegate<> onFinished;

    ~Tweener() override;

    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Play(bool forward);
    // Stops and puts the property at the start of the last direction played (from, or to after a reverse).
    void ResetToBeginning();
    // Stops and jumps to the end of the current direction (onFinished is raised for a Once play).
    void Finish();
    void Stop();
    // Puts the property at a factor now (stops a running play).
    void Sample(float factor);

    float Factor() const { return factor_; }
    bool IsPlaying() const;
    bool Forward() const { return forward_; }

protected:
    // Applies the property at an eased factor (0 = from, 1 = to; Back eases go past both).
    virtual void Apply(float eased) = 0;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetFactor(float f);

    float factor_ = 0;
    bool forward_ = true;
    Tween tween_;
};

}  // namespace ui
