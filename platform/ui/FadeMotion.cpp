/*
 * Fades an alpha that is reached through a getter and a setter. Each fade first stops the running
 * tween, then makes sure that pair exists, writes the start value at once and hands the rest to a
 * new tween linked to the object.
 */
#include "platform/ui/FadeMotion.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Tintable.h"

namespace ui {

void FadeMotion::SetTarget(std::function<float()> getAlpha, std::function<void(float)> setAlpha) {
    get_ = std::move(getAlpha);
    set_ = std::move(setAlpha);
}

bool FadeMotion::ResolveTarget() {
    // A complete pair is kept, so the component search runs until it first succeeds.
    if (get_ && set_) return true;
    for (auto& c : GetGameObject().Components()) {
        if (auto* tint = dynamic_cast<engine::Tintable*>(c.get())) {
            engine::Ref<engine::Component> alive(c.get());
            get_ = [tint, alive] { return alive ? tint->GetAlpha() : 0.f; };
            set_ = [tint, alive](float a) {
                if (alive) tint->SetAlpha(a);
            };
            return true;
        }
    }
    return false;
}

void FadeMotion::Reset() {
    tween_.Kill();
    if (ResolveTarget()) set_(1);
}

void FadeMotion::FadeTo(float from, float to, float duration) {
    tween_.Kill();
    if (!ResolveTarget()) return;
    set_(from);
    if (duration <= 0) {
        set_(to);
        return;
    }
    tween_ = Tween::To(get_, set_, to, duration)
                 .SetEase(ease)
                 .SetUpdate(true)
                 .SetLink(engine::Ref<engine::GameObject>(GetGameObject()));
}

void FadeMotion::PlayShow() {
    FadeTo(0, 1, showDuration);
}
void FadeMotion::PlayHide() {
    // Starting from the current alpha lets a hide that cuts a show short at 0.4 go on from 0.4.
    FadeTo(get_ ? get_() : 1, 0, hideDuration);
}

}  // namespace ui
