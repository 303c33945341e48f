/*
 * Draw turns the stored style into a world-size one and passes it to the renderer with the
 * object's position. Font size and outline follow the y scale, the wrap width the x scale.
 */
#include "platform/engine/TextRenderer.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/render/Renderer.h"

namespace engine {

TextStyle TextRenderer::EffectiveStyle() const {
    TextStyle s = style_;
    const Vec3 scale = GetGameObject().LossyScale();
    const float sx = std::abs(scale.x), sy = std::abs(scale.y);
    const Color tint = GetColor();
    s.size *= sy;
    s.wrapWidth *= sx;
    s.outlineWidth *= sy;
    s.shadowOffset = {s.shadowOffset.x * sx, s.shadowOffset.y * sy};
    s.color = tint;
    s.outlineColor.a *= tint.a;
    s.shadowColor.a *= tint.a;
    return s;
}

void TextRenderer::Draw(Renderer& r, const Camera&) {
    if (text_.empty()) return;
    const TextStyle s = EffectiveStyle();
    // Written as a negation so that NaN is refused along with zero.
    if (!(s.size > 0)) return;
    r.DrawText(text_, GetGameObject().Position().XY(), s);
}

}  // namespace engine
