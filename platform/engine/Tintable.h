#pragma once
// Something drawn with a colour (sprites, shapes, text, UI graphics): what animation clips, tweens
// and fades change when they animate "color" or "alpha".
#include "platform/engine/Math.h"

namespace engine {

class Tintable {
public:
    virtual ~Tintable() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(const Color& color) = 0;
    float GetAlpha() const { return GetColor().a; }
    void SetAlpha(float alpha) { SetColor(GetColor().WithAlpha(alpha)); }
};

}  // namespace engine
