#pragma once
// Scales its object between two local scales (a widget scales about its pivot, children with it).
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/ui/Tweener.h"

namespace ui {

class TweenScale : public Tweener {
public:
    engine::Vec3 from{1, 1, 1};
    engine::Vec3 to{1, 1, 1};

protected:
    void Apply(float eased) override { GetGameObject().SetLocalScale(engine::Lerp(from, to, eased)); }
};

}  // namespace ui
