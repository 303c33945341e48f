/*
 * Fills the panel's rect with its tinted background, unless the result is fully transparent.
 */
#include "platform/ui/Panel.h"

#include "platform/engine/render/Renderer.h"

namespace ui {

void Panel::Draw(DrawContext& ctx) {
    const engine::Color c = background_ * DrawColor(ctx);
    if (c.a > 0) ctx.renderer.FillRect(ctx.rect, c);
}

}  // namespace ui
