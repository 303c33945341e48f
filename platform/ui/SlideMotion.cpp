/*
 * Slides the scene's root object between its home and a place one offset away on either side of
 * it. The four Play methods only choose the end points; Slide kills the running tween, sets the
 * start position and starts the next tween.
 */
#include "platform/ui/SlideMotion.h"

#include "platform/engine/GameObject.h"

namespace ui {

engine::Vec3 SlideMotion::Home() {
    // Kept from the first call on; a Play method asks for it before Slide moves the object.
    if (!home_) home_ = GetGameObject().LocalPosition();
    return *home_;
}

void SlideMotion::Reset() {
    tween_.Kill();
    GetGameObject().SetLocalPosition(Home());
}

void SlideMotion::Slide(engine::Vec3 from, engine::Vec3 to) {
    tween_.Kill();
    engine::GameObject& object = GetGameObject();
    engine::Ref<engine::GameObject> ref(object);
    object.SetLocalPosition(from);
    if (duration <= 0) {
        object.SetLocalPosition(to);
        return;
    }
    tween_ = Tween::To([ref] { return ref ? ref->LocalPosition() : engine::Vec3{}; },
                       [ref](engine::Vec3 p) {
                           if (ref) ref->SetLocalPosition(p);
                       },
                       to, duration)
                 .SetEase(ease)
                 .SetUpdate(true)
                 .SetLink(ref);
}

void SlideMotion::PlayShow() {
    Slide(Home() + offset, Home());
}
void SlideMotion::PlayHide() {
    // Starts from the current position, so hiding during a show does not jump.
    Slide(GetGameObject().LocalPosition(), Home() + offset);
}

void SlideMotion::PlayHideBack() {
    if (slideWhenCovered) Slide(GetGameObject().LocalPosition(), Home() - offset);
}

void SlideMotion::PlayShowBack() {
    if (slideWhenCovered) Slide(Home() - offset, Home());
}

}  // namespace ui
