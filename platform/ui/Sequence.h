#pragma once
// A sequence: tweens, waits and callbacks on one timeline, itself a tween (delay, loops, kill, callbacks).
//
//   auto s = ui::Sequence::Create();
//   s.Append(fadeIn).AppendInterval(1).AppendCallback([] { Ding(); }).Append(fadeOut).Join(shrink);
//
// Append puts an item at the current end; Join at the start of the last tween added (Append, Join or
// Insert); Insert at a given time. A nested tween must be new (not started, not in another sequence);
// it is then stepped by the sequence only (its own SetUpdate is ignored; endless loops count as one).
// A nested sequence works like any tween. Items are played in timeline order; when one frame step
// passes several, each is finished in that order. Callbacks run when the play head passes their time
// going forward (also at time 0); rewinding does not run them. A nested tween whose link died is
// skipped; the rest goes on. Items can be added only before the sequence starts.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Tween.h"

namespace ui {

class Sequence : public Tween {
public:
    Sequence() = default;
    static Sequence Create();

    Sequence& Append(const Tween& tween);
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float at, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    // Moves everything later by the given seconds.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float at, std::function<void()> callback);

    // The tween settings, answering the sequence for chaining.
    Sequence& SetEase(Ease ease) { return Self(Tween::SetEase(ease)); }
    Sequence& SetDelay(float seconds) { return Self(Tween::SetDelay(seconds)); }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return Self(Tween::SetLoops(loops, type));
    }
    Sequence& SetUpdate(bool unscaled) { return Self(Tween::SetUpdate(unscaled)); }
    Sequence& SetAutoKill(bool autoKill) { return Self(Tween::SetAutoKill(autoKill)); }
    Sequence& SetId(std::string id) { return Self(Tween::SetId(std::move(id))); }
    Sequence& SetTarget(const void* target) { return Self(Tween::SetTarget(target)); }
    template <class T>
    Sequence& SetLink(const engine::Ref<T>& object) {
        return Self(Tween::SetLink(object));
    }
    Sequence& SetLink(std::function<bool()> alive) { return Self(Tween::SetLink(std::move(alive))); }
    Sequence& OnStart(std::function<void()> c) { return Self(Tween::OnStart(std::move(c))); }
    Sequence& OnUpdate(std::function<void()> c) { return Self(Tween::OnUpdate(std::move(c))); }
    Sequence& OnStepComplete(std::function<void()> c) { return Self(Tween::OnStepComplete(std::move(c))); }
    Sequence& OnComplete(std::function<void()> c) { return Self(Tween::OnComplete(std::move(c))); }
    Sequence& OnKill(std::function<void()> c) { return Self(Tween::OnKill(std::move(c))); }
    Sequence& OnRewind(std::function<void()> c) { return Self(Tween::OnRewind(std::move(c))); }

private:
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}
    Sequence& Self(Tween&) { return *this; }
    bool Add(double at, const Tween& tween, const char* what);
};

}  // namespace ui
