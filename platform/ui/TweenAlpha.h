#pragma once
// Fades a tintable (the widget on the same object unless another is set) between two alphas. A widget's
// alpha also fades its children.
#include "platform/engine/GameObject.h"
#include "platform/engine/Tintable.h"
#include "platform/ui/Tweener.h"
#include "platform/ui/Widget.h"

namespace ui {

class TweenAlpha : public Tweener {
public:
    float from = 1;
    float to = 1;

    void SetTarget(engine::Tintable* target) { target_ = target; }
    engine::Tintable* Target() const { return target_ ? target_ : Widget::Of(GetGameObject()); }

protected:
    void Apply(float eased) override {
        if (engine::Tintable* t = Target()) t->SetAlpha(from + (to - from) * eased);
    }

private:
    // Set by the owner, who keeps it alive as long as this tweener.
    engine::Tintable* target_ = nullptr;
};

}  // namespace ui
