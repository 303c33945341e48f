#pragma once
// The pump shown near the top of a menu's parallax background: its position tween played forward
// shows it, played in reverse hides it.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/TweenPosition.h"

namespace Nuvo::Keyrun {

class ControllPump : public engine::Component {
public:
    engine::Ref<ui::TweenPosition> tweenPos;

    void ShowPump() {
        if (auto* tween = tweenPos.Get()) tween->PlayForward();
    }
    void HidePump() {
        if (auto* tween = tweenPos.Get()) tween->PlayReverse();
    }
};

}  // namespace Nuvo::Keyrun
