#pragma once
// Moves its object's local position between two points (for a widget, its anchored position).
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/ui/Tweener.h"

namespace ui {

class TweenPosition : public Tweener {
public:
    engine::Vec3 from;
    engine::Vec3 to;

protected:
    void Apply(float eased) override { GetGameObject().SetLocalPosition(engine::Lerp(from, to, eased)); }
};

}  // namespace ui
