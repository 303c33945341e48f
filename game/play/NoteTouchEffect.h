#pragma once
// The soft light under a finger holding a long tile. Its animator's bool "show" fades it in and out;
// the animation's events turn the renderer on when showing starts and off when hiding ends.
#include "platform/engine/Component.h"
#include "platform/engine/Drawable.h"
#include "platform/engine/anim/Animator.h"

class NoteTouchEffect : public engine::Component {
public:
    static constexpr float SIZE = 300;
    static constexpr const char* SHOW = "show";

    engine::Drawable* spriteRenderer = nullptr;
    engine::Animator* animator = nullptr;

    // A glow object named `name` under `parent` (layer `layer`), hidden.
    static NoteTouchEffect& Create(engine::GameObject& parent, const std::string& name, int layer);

    void OnTouchDown(float x, float y);
    void OnTouchUp();
    // A copy: same name, same parent.
    NoteTouchEffect& Instantiate() const;
    void OnAnimationShowStart();
    void OnAnimationHideComplete();
    bool Showing() const;
};
