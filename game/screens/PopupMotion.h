#pragma once
// Show and hide motion of a popup: plays the show or hide clip on the animation component.
// Time to hide is the hide clip's length; time to show is 0.
#include "platform/engine/Ref.h"
#include "platform/engine/anim/Animation.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/ui/SceneMotion.h"

namespace Nuvo::Keyrun {

class PopupMotion : public ui::SceneMotion {
public:
    engine::Ref<engine::Animation> animationController;
    engine::ClipPtr animationShow;
    engine::ClipPtr animationHide;

    void PlayShow() override;
    void PlayHide() override;
    float TimeToHide() const override { return animationHide ? animationHide->Length() : 0.0f; }

protected:
    void PlayClip(const engine::ClipPtr& clip);
};

// Show and hide motion of a screen: as PopupMotion, and both times are the clip's length (0 without one).
class TransactionAnimationScene : public PopupMotion {
public:
    float TimeToShow() const override { return animationShow ? animationShow->Length() : 0.0f; }
};

}  // namespace Nuvo::Keyrun
