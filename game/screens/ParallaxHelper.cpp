/*
 * Sends the scroll bar's value to the shared background: one tweened move on enabling, then direct
 * moves each frame once Glide sets shouldUpdate.
 */
#include "game/screens/ParallaxHelper.h"

#include "game/screens/ParallaxBackground.h"

namespace Nuvo::Keyrun {

void ParallaxHelper::OnEnable() {
    glide_.Kill();
    glide_ = ui::Scheduler::Default().RunTask(Glide());
}

void ParallaxHelper::OnDisable() {
    glide_.Kill();
    shouldUpdate = false;
}

engine::Routine ParallaxHelper::Glide() {
    engine::Ref<ParallaxHelper> self(this);
    if (auto* bar = scrollBarForObject.Get())
        ParallaxBackground::Instance()->MapMovement(bar->Value(), true, GLIDE_SECONDS);
    // Direct moves wait out the glide, since both write the background's y. self is tested
    // afterwards because the component may be gone by then.
    co_await engine::Seconds{GLIDE_SECONDS};
    if (self) self->shouldUpdate = true;
}

void ParallaxHelper::Update() {
    if (!shouldUpdate) return;
    if (auto* bar = scrollBarForObject.Get()) ParallaxBackground::Instance()->MapMovement(bar->Value(), false, 0);
}

}  // namespace Nuvo::Keyrun
