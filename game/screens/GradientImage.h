#pragma once
// A widget filled with a two-colour gradient (top to bottom, or left to right), drawn with the widget's
// alpha; the backdrop of the game's menu screens. Not a raycast target unless told otherwise.
#include "platform/engine/Math.h"
#include "platform/engine/render/Renderer.h"
#include "platform/ui/Widget.h"

namespace Nuvo::Keyrun {

class GradientImage : public ui::Widget {
public:
    engine::Color from = engine::Color::White();
    engine::Color to = engine::Color::Black();
    engine::GradientDirection direction = engine::GradientDirection::Vertical;

    void SetGradient(engine::Color top, engine::Color bottom,
                     engine::GradientDirection dir = engine::GradientDirection::Vertical) {
        from = top;
        to = bottom;
        direction = dir;
    }

    void Draw(ui::DrawContext& ctx) override {
        const engine::Color tint = DrawColor(ctx);
        auto mul = [&](engine::Color c) { return engine::Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a); };
        ctx.renderer.FillGradient(ctx.rect, mul(from), mul(to), direction);
    }
};

}  // namespace Nuvo::Keyrun
