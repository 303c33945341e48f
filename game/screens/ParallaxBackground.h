#pragma once
// A menu's background that moves up and down with a list's scroll position, between two vertical
// limits, and shows a pump while it lies near (within valueForShowPump above) its first limit.
//
//   ParallaxBackground::Instance()->MapMovement(scrollBar->Value(), true, 0.8f);
//
// At creation screens wider than 9:16 push the first limit further (times the width ratio).
#include <array>

#include "game/foundation/MonoSingleton.h"
#include "game/screens/ControllPump.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Tween.h"

namespace Nuvo::Keyrun {

class ParallaxBackground : public MonoSingleton<ParallaxBackground> {
public:
    static constexpr float PORTRAIT_RATIO = 0.5625f;

    engine::Ref<engine::GameObject> background;
    // The background's vertical position at 0 and at 1.
    std::array<float, 2> moveLimit{0, 0};
    int valueForShowPump = 5;
    engine::Ref<ControllPump> pump;
    bool isShowPump = false;

    bool ShouldMapMovement() const { return shouldMap; }
    void SetShouldMapMovement(bool value) { shouldMap = value; }

    void Awake() override;
    // Moves the background to the place of percentMoved (clamped to 0..1): at once, or over
    // smoothDuration with an in-cubic ease (a running move is replaced).
    void MapMovement(float percentMoved, bool smooth, float smoothDuration);
    // The target position for a percentage.
    float TargetFor(float percentMoved) const;
    bool IsMoving() const { return t.IsActive() && t.IsPlaying(); }

private:
    ui::Tween t;
    bool shouldMap = true;
};

}  // namespace Nuvo::Keyrun
