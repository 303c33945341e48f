/*
 * Maps a 0..1 scroll value to a vertical position between two limits and moves the background
 * there, directly or by a tween. Awake may scale the first limit, and both the target and the
 * pump's threshold are then measured from it.
 */
#include "game/screens/ParallaxBackground.h"

#include <algorithm>

#include "platform/ui/Canvas.h"

namespace Nuvo::Keyrun {

void ParallaxBackground::Awake() {
    const engine::Vec2 screen = ui::Canvas::ScreenSize();
    if (screen.y <= 0) return;
    // A 3:4 screen gives 0.75 / 0.5625 = 1.33, so a first limit of -300 becomes -400.
    const float ratio = (screen.x / screen.y) / PORTRAIT_RATIO;
    if (ratio > 1) moveLimit[0] *= ratio;
}

float ParallaxBackground::TargetFor(float percentMoved) const {
    const float p = std::clamp(percentMoved, 0.0f, 1.0f);
    return moveLimit[0] + (moveLimit[1] - moveLimit[0]) * p;
}

void ParallaxBackground::MapMovement(float percentMoved, bool smooth, float smoothDuration) {
    const float target = TargetFor(percentMoved);
    if (auto* p = pump.Get()) {
        // Tested on the target, not the current position, so a smooth move switches the pump at
        // its start. With a first limit of -400 and a value of 5, the pump shows up to and
        // including -395.
        if (target > moveLimit[0] + static_cast<float>(valueForShowPump)) {
            if (isShowPump) {
                p->HidePump();
                isShowPump = false;
            }
        } else if (!isShowPump) {
            p->ShowPump();
            isShowPump = true;
        }
    }
    engine::GameObject* object = background.Get();
    if (!object) return;
    if (!smooth) {
        engine::Vec3 position = object->LocalPosition();
        position.y = target;
        object->SetLocalPosition(position);
        return;
    }
    // Stopped before t is overwritten, or two tweens would write the same y.
    if (IsMoving()) t.Kill();
    engine::Ref<engine::GameObject> ref(object);
    t = ui::Tween::To([ref] { return ref ? ref->LocalPosition().y : 0.0f; },
                      [ref](float y) {
                          if (!ref) return;
                          engine::Vec3 position = ref->LocalPosition();
                          position.y = y;
                          ref->SetLocalPosition(position);
                      },
                      target, smoothDuration)
            .SetEase(ui::Ease::InCubic)
            .SetLink(ref);
}

}  // namespace Nuvo::Keyrun
