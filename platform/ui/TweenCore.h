#pragma once
// Internals shared by Tween and Sequence: the timeline of one tween, and the list of running tweens.
// Not for use outside platform/ui.
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "platform/ui/Ease.h"
#include "platform/ui/Tween.h"

namespace ui {
namespace detail {

// Times within a microsecond of an end count as that end (frame steps add up in floating point).
constexpr double TWEEN_SLACK = 1e-6;
constexpr double INFINITE_TIME = std::numeric_limits<double>::infinity();

class TweenCore {
public:
    virtual ~TweenCore() = default;

    // Settings.
    float delay = 0;
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    bool autoKill = true;
    std::string id;
    const void* target = nullptr;
    std::function<bool()> alive;  // when set and false, the tween dies without touching anything
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill, onRewind;

    // State.
    bool killed = false;
    bool playing = true;
    bool started = false;  // the delay is over and the start value was taken
    bool complete = false;
    TweenCore* parent = nullptr;  // the sequence that owns it, if nested
    int createdFrame = 0;
    double position = 0;  // root tweens: play head, delay included
    int direction = 1;
    double lastLocal = 0;  // where the last Render put it
    int completedLoops = 0;

    // One loop, without the delay.
    virtual double LoopDuration() const = 0;
    // Delay and every loop; endless loops give infinity.
    double FullDuration() const;
    // True when the liveness check says the linked object is gone.
    bool LinkDead() const { return alive && !alive(); }

    // Puts the tween at a local time (delay included, 0..FullDuration) and applies its value, firing the
    // callbacks passed on the way. False when it died on the way (killed by a callback, a dead link).
    bool Render(double local);

    // Ends it: with complete, it first jumps to its end (setting the end value and calling OnComplete).
    void Kill(bool complete);
    // Jumps to the end (for endless loops, the end of the running loop).
    void Complete();

protected:
    // Takes the start value when the delay is over.
    virtual void Begin() {}
    // Applies the state at a time within one loop.
    virtual void Apply(double loopTime, int loopIndex, bool reversed) = 0;
    // Calls a callback unless the tween was killed; false when it is (or became) killed.
    bool Fire(const std::function<void()>& callback);
};

// The list of root tweens, stepped once per frame in the PreRender phase.
void EnsureStarted();
void AddRoot(std::shared_ptr<TweenCore> core);
int CurrentFrame();

}  // namespace detail
}  // namespace ui
