/*
 * Draws and measures a row of digit pictures at an object's position. WorldRect and Draw derive
 * height and spacing from the object's scale in the same way, so the culling box follows what is
 * drawn. The unscaled spacing lives in spacing_, because Draw overwrites the spacing held by the
 * digit set.
 */
#include "platform/engine/DigitNumberRenderer.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/render/Renderer.h"

namespace engine {

void DigitNumberRenderer::SetDigits(const DigitSprites& digits) {
    digits_ = digits;
    spacing_ = digits.Spacing();
}

int DigitNumberRenderer::LoadDigits(std::string_view prefix) {
    int found = 0;
    for (char c = '0'; c <= '9'; ++c) {
        const Sprite s = Sprite::Load(std::string(prefix) + c);
        digits_.Set(c, s.GetTexture());
        found += s.Valid();
    }
    return found;
}

Rect DigitNumberRenderer::WorldRect() const {
    const GameObject& o = GetGameObject();
    const Vec3 p = o.Position(), s = o.LossyScale();
    // Measure with the scaled spacing; the row's size does not depend on anything else.
    DigitSprites& d = const_cast<DigitSprites&>(digits_);
    // The digit set's spacing is put back after measuring, so this const method leaves it as it
    // was.
    const float saved = d.Spacing();
    d.SetSpacing(spacing_ * std::abs(s.x));
    const Vec2 size = d.Measure(text_, height_ * std::abs(s.y));
    d.SetSpacing(saved);
    if (size.x <= 0) return {p.x, p.y, 0, 0};
    const float left = p.x - (hAlign_ == HAlign::Center ? size.x / 2 : hAlign_ == HAlign::Right ? size.x : 0);
    // World y points up: a top-aligned row hangs below the position.
    const float bottom = p.y - (vAlign_ == VAlign::Top ? size.y : vAlign_ == VAlign::Middle ? size.y / 2 : 0);
    return {left, bottom, size.x, size.y};
}

void DigitNumberRenderer::Draw(Renderer& r, const Camera&) {
    if (text_.empty()) return;
    const Color c = GetColor();
    // Written as a negation so that a NaN alpha also draws nothing.
    if (!(c.a > 0)) return;
    const GameObject& o = GetGameObject();
    const Vec3 s = o.LossyScale();
    // The absolute scale keeps the spacing's sign and the height's sign when the object is
    // mirrored.
    digits_.SetSpacing(spacing_ * std::abs(s.x));
    digits_.Draw(r, text_, o.Position().XY(), height_ * std::abs(s.y), hAlign_, vAlign_, c);
}

}  // namespace engine
