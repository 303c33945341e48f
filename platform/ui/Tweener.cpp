/*
 * Drives factor_ between 0 and 1 with one ui::Tween at a time and hands the eased value to the
 * subclass's Apply. Play kills the running tween before making the next, whose setter goes through
 * SetFactor, as Sample and ResetToBeginning do. Disabling pauses the tween and enabling resumes
 * it.
 */
#include "platform/ui/Tweener.h"

#include <cmath>

#include "platform/engine/Ref.h"

namespace ui {

Tweener::~Tweener() {
    tween_.Kill();
}

void Tweener::SetFactor(float f) {
    factor_ = f;
    Apply(EaseValue(ease, f));
}

void Tweener::Play(bool forward) {
    tween_.Kill();
    forward_ = forward;
    const engine::Ref<Tweener> self(this);
    auto get = [self] { return self ? self->factor_ : 0.f; };
    auto set = [self](float f) {
        if (auto* t = self.Get()) t->SetFactor(f);
    };
    const float target = forward ? 1.f : 0.f;
    if (style == Style::Once) {
        // Only the part left is timed: with duration 2 and factor 0.25, forward takes 1.5 seconds
        // and reverse 0.5.
        const float remaining = std::abs(target - factor_);
        tween_ = Tween::To(get, set, target, std::max(0.f, duration) * remaining);
        tween_.OnComplete([self] {
            if (auto* t = self.Get()) t->onFinished.Invoke();
        });
    } else {
        // Set before the tween reads its start value, so a loop covers the full range.
        SetFactor(1 - target);
        tween_ = Tween::To(get, set, target, std::max(0.0001f, duration));
        tween_.SetLoops(-1, style == Style::Loop ? LoopType::Restart : LoopType::Yoyo);
    }
    // Linear, because SetFactor already applies ease; another curve here would ease twice.
    tween_.SetEase(Ease::Linear).SetDelay(delay).SetUpdate(ignoreTimeScale).SetLink(self).SetTarget(this);
    if (!IsActiveAndEnabled()) tween_.Pause();
}

bool Tweener::IsPlaying() const {
    return tween_.IsActive() && tween_.IsPlaying();
}

void Tweener::Stop() {
    tween_.Kill();
}

void Tweener::ResetToBeginning() {
    Stop();
    SetFactor(forward_ ? 0.f : 1.f);
}

void Tweener::Finish() {
    if (tween_.IsActive() && style == Style::Once) {
        tween_.Kill(true);
        // onFinished may have started a new play, which the Stop below would kill.
        return;
    }
    Stop();
    SetFactor(forward_ ? 1.f : 0.f);
}

void Tweener::Sample(float factor) {
    Stop();
    SetFactor(factor);
}

void Tweener::Start() {
    if (playOnStart) PlayForward();
}

void Tweener::OnEnable() {
    if (tween_.IsActive() && !tween_.IsPlaying()) tween_.Play();
}

void Tweener::OnDisable() {
    if (tween_.IsActive() && tween_.IsPlaying()) tween_.Pause();
}

}  // namespace ui
