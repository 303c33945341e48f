#pragma once
// A scene motion that slides the scene's root object: it shows by coming in from `offset` away from its
// resting place and hides by going back out there (unscaled time). With slideWhenCovered, a scene that
// another scene covers slides out the other way and comes back in from there when it is uncovered.
// The resting place is the object's local position when the motion is first used (or SetHome).
#include <optional>

#include "platform/engine/Math.h"
#include "platform/ui/Ease.h"
#include "platform/ui/SceneMotion.h"
#include "platform/ui/Tween.h"

namespace ui {

class SlideMotion : public SceneMotion {
public:
    engine::Vec3 offset{720, 0, 0};
    float duration = 0.3f;
    Ease ease = Ease::OutCubic;
    bool slideWhenCovered = false;

    void SetHome(engine::Vec3 home) { home_ = home; }
    engine::Vec3 Home();

    void Reset() override;
    float TimeToShow() const override { return duration; }
    float TimeToHide() const override { return duration; }
    void PlayShow() override;
    void PlayHide() override;
    float TimeToShowBack() const override { return slideWhenCovered ? duration : 0; }
    float TimeToHideBack() const override { return slideWhenCovered ? duration : 0; }
    void PlayShowBack() override;
    void PlayHideBack() override;

private:
    void Slide(engine::Vec3 from, engine::Vec3 to);

    std::optional<engine::Vec3> home_;
    Tween tween_;
};

}  // namespace ui
