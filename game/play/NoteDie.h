#pragma once
// The red tile of a wrong press, flashing where the finger came down. Its picture is 4.8 units tall at
// scale 1; Setup scales it to a row of `height` in whole percent.
#include "platform/engine/Component.h"
#include "platform/engine/Drawable.h"

class NoteDie : public engine::Component {
public:
    static constexpr float SPRITE_HEIGHT = 4.8f;
    engine::Drawable* sprite = nullptr;

    void Setup(float height);
    // trunc(height / 480 * 100) after Setup.
    float SpriteScaleY() const { return scaleY_; }

private:
    float scaleY_ = 100;
};
