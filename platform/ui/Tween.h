#pragma once
// Tweens: a value moved from where it is to an end value over a duration, through a getter and a setter.
//
//   ui::Tween::To([this] { return alpha_; }, [this](float a) { alpha_ = a; }, 0.f, 0.3f)
//       .SetEase(ui::Ease::InCubic).SetDelay(0.5f).SetLink(engine::Ref<engine::GameObject>(obj))
//       .OnComplete([this] { Hide(); });
//
// Timing. Running tweens are stepped once per frame in the PreRender frame phase (after LateUpdate and
// after the scheduler's LateUpdate segment, before Render), so values are set before drawing. A tween
// made during a frame is first applied in that frame's step with no time passed (the start value);
// from the next frame on it advances by the frame's delta: scaled by default, unscaled after
// SetUpdate(true). The start value is read from the getter when the delay is over, so a tween that
// waits sees the value of that moment. Durations and delays are in seconds.
//
// Order of callbacks in one step: OnStart (once, when the delay ends), the setter, OnUpdate,
// OnStepComplete (each finished loop), OnComplete (once, on reaching the end), then OnKill when the
// finished tween is removed. A tween with SetAutoKill(false) stays after its end, so it can be played
// backwards and forwards again.
//
// Starting. Init() starts the library with its settings; making a tween before Init starts it with the
// default settings (Init is lazy), so a tween never waits for it. engine::ResetWorld kills every tween
// without callbacks and puts the settings back.
//
// Killing. Kill(), KillById, KillTarget, KillAll; with complete the value first jumps to its end and
// OnComplete runs. A tween bound with SetLink to an engine::Ref (or any liveness check) dies quietly,
// without touching its target and without callbacks, at the first step after the target is gone.
//
// Failures: an exception out of a getter, setter or callback kills that tween (a sequence, if nested)
// and is logged as "Exception in tween '<id>': <what>".
//
// Main thread only. Handles are cheap shared references; a handle of a killed tween answers IsActive()
// false and ignores calls. Settings are meant to be set before the tween starts (in the frame it is made).
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Ease.h"

namespace ui {

enum class LoopType {
    Restart,  // each loop starts again from the start value
    Yoyo,     // every second loop runs backwards
};

struct TweenSettings {
    Ease defaultEase = Ease::OutQuad;  // of new tweens (sequences are linear)
    bool defaultAutoKill = true;
    bool defaultUnscaled = false;
};

namespace detail {
class TweenCore;
}

class Tween {
public:
    Tween() = default;

    static void Init(const TweenSettings& settings = {});
    static bool Initialized();
    static const TweenSettings& Settings();

    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
                    float duration);
    static Tween To(std::function<engine::Vec2()> getter, std::function<void(engine::Vec2)> setter,
                    engine::Vec2 end, float duration);
    static Tween To(std::function<engine::Vec3()> getter, std::function<void(engine::Vec3)> setter,
                    engine::Vec3 end, float duration);
    static Tween To(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter,
                    engine::Color end, float duration);
    // Whole numbers (counters): the eased value rounded to the nearest integer.
    static Tween ToInt(std::function<int()> getter, std::function<void(int)> setter, int end, float duration);

    // Root tweens only (a tween nested in a sequence goes with its sequence). Answer how many.
    static int KillById(const std::string& id, bool complete = false);
    static int KillTarget(const void* target, bool complete = false);
    static int KillAll(bool complete = false);
    static int ActiveCount();
    static bool IsTweening(const std::string& id);
    static bool IsTweeningTarget(const void* target);

    // --- settings ---
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // loops: -1 endless (not inside a sequence, where it counts as 1).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetUpdate(bool unscaled);
    Tween& SetAutoKill(bool autoKill);
    Tween& SetId(std::string id);
    Tween& SetTarget(const void* target);
    // Binds the tween to an object: it dies without touching it once the object is destroyed. Also
    // makes the object the tween's target (for KillTarget) when none was set.
    template <class T>
    Tween& SetLink(const engine::Ref<T>& object) {
        if (object.Get() && !TargetSet()) SetTarget(static_cast<const void*>(object.Get()));
        return SetLink(std::function<bool()>([object] { return object.Alive(); }));
    }
    Tween& SetLink(std::function<bool()> alive);

    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnStepComplete(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);
    Tween& OnRewind(std::function<void()> callback);

    // --- control ---
    void Kill(bool complete = false);
    void Complete();
    void Pause();
    void Play();
    void PlayForward();
    void PlayBackwards();
    // Back to the start (the start value), playing forward again; the delay is waited again.
    void Restart();
    // Back to the start value, paused.
    void Rewind();

    // --- state ---
    bool IsActive() const;  // made and not killed
    bool IsPlaying() const;
    bool IsComplete() const;
    // Without the delay; endless loops give infinity.
    float Duration(bool includeLoops = true) const;
    // Time played, without the delay.
    float Elapsed(bool includeLoops = true) const;
    float Delay() const;
    const std::string& Id() const;

    explicit operator bool() const { return IsActive(); }
    bool operator==(const Tween& o) const { return core_ == o.core_; }

    // A handle on a tween made by the library's internals.
    static Tween FromCore(std::shared_ptr<detail::TweenCore> core);

protected:
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
    bool TargetSet() const;
    std::shared_ptr<detail::TweenCore> core_;
    friend class Sequence;
};

}  // namespace ui
