#pragma once
// Moves a tintable's colour (the widget on the same object unless another is set) between two colours.
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Tintable.h"
#include "platform/ui/Tweener.h"
#include "platform/ui/Widget.h"

namespace ui {

class TweenColor : public Tweener {
public:
    engine::Color from = engine::Color::White();
    engine::Color to = engine::Color::White();

    void SetTarget(engine::Tintable* target) { target_ = target; }
    engine::Tintable* Target() const { return target_ ? target_ : Widget::Of(GetGameObject()); }

protected:
    void Apply(float eased) override {
        if (engine::Tintable* t = Target()) t->SetColor(engine::Lerp(from, to, eased));
    }

private:
    // Set by the owner, who keeps it alive as long as this tweener.
    engine::Tintable* target_ = nullptr;
};

}  // namespace ui
