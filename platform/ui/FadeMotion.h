#pragma once
// A scene motion that fades the scene's alpha in on show and out on hide (unscaled time). The alpha is
// the one of a target set with SetTarget, else of the first engine::Tintable component on the object.
// Covering and uncovering play nothing.
#include <functional>

#include "platform/ui/Ease.h"
#include "platform/ui/SceneMotion.h"
#include "platform/ui/Tween.h"

namespace ui {

class FadeMotion : public SceneMotion {
public:
    float showDuration = 0.25f;
    float hideDuration = 0.2f;
    Ease ease = Ease::OutQuad;

    void SetTarget(std::function<float()> getAlpha, std::function<void(float)> setAlpha);

    void Reset() override;
    float TimeToShow() const override { return showDuration; }
    float TimeToHide() const override { return hideDuration; }
    void PlayShow() override;
    void PlayHide() override;

private:
    bool ResolveTarget();
    void FadeTo(float from, float to, float duration);

    std::function<float()> get_;
    std::function<void(float)> set_;
    Tween tween_;
};

}  // namespace ui
