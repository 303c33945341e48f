/*
 * Restarts the animation component with the show or hide clip, then calls the base class; without
 * an animation component only the base call takes effect.
 */
#include "game/screens/PopupMotion.h"

namespace Nuvo::Keyrun {

void PopupMotion::PlayClip(const engine::ClipPtr& clip) {
    auto* animation = animationController.Get();
    if (!animation) return;
    animation->Stop();
    animation->SetClip(clip);
    animation->Play();
}

void PopupMotion::PlayShow() {
    PlayClip(animationShow);
    ui::SceneMotion::PlayShow();
}

void PopupMotion::PlayHide() {
    PlayClip(animationHide);
    ui::SceneMotion::PlayHide();
}

}  // namespace Nuvo::Keyrun
