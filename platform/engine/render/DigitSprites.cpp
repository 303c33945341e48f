/*
 * Lays out and draws a string as a row of textures looked up by character code. Draw takes the
 * row's size from Measure to place its starting edge, then walks the text with the same skipping
 * and widths, so the drawn row fills the measured box.
 */
#include "platform/engine/render/DigitSprites.h"

#include "platform/engine/render/Renderer.h"

namespace engine {

DigitSprites::DigitSprites(const std::array<Texture, 10>& digits) {
    for (int i = 0; i < 10; ++i) Set(char('0' + i), digits[i]);
}

void DigitSprites::Set(char c, Texture texture) {
    // The cast keeps the index in 0..255 where char is signed.
    glyphs_[uint8_t(c)] = std::move(texture);
}

float DigitSprites::GlyphWidth(char c, float height) const {
    const Texture& t = glyphs_[uint8_t(c)];
    if (!t.Valid() || t.Height() <= 0) return 0;
    // A 30x40 picture in a row 20 high comes out 15 wide.
    return height * float(t.Width()) / float(t.Height());
}

Vec2 DigitSprites::Measure(std::string_view text, float height) const {
    float width = 0;
    int shown = 0;
    for (char c : text) {
        if (!Has(c)) continue;
        width += GlyphWidth(c, height);
        ++shown;
    }
    // Gaps lie between shown characters: three of width 10 with spacing 2 measure 34, and a
    // skipped character adds no gap.
    if (shown > 1) width += spacing_ * float(shown - 1);
    return {width, shown > 0 ? height : 0};
}

void DigitSprites::Draw(Renderer& renderer, std::string_view text, Vec2 position, float height, HAlign hAlign,
                        VAlign vAlign, Color tint) const {
    const Vec2 size = Measure(text, height);
    if (size.x <= 0) return;
    const ViewTransform& view = renderer.Transform();
    // Work in "screen-facing" world terms: left is toward smaller screen x, top toward smaller screen y.
    const float right = view.scaleX < 0 ? -1.f : 1.f;
    const float down = view.YUp() ? -1.f : 1.f;
    // In a mirrored view a centred row 34 wide at x = 100 starts at 117 and runs down to 83.
    float left = position.x - right * (hAlign == HAlign::Center  ? size.x / 2
                                       : hAlign == HAlign::Right ? size.x
                                                                 : 0);
    const float top = position.y - down * (vAlign == VAlign::Middle   ? height / 2
                                           : vAlign == VAlign::Bottom ? height
                                                                      : 0);
    const float bottom = top + down * height;
    TextureDraw draw;
    draw.tint = tint;
    for (char c : text) {
        if (!Has(c)) continue;
        const float w = GlyphWidth(c, height);
        const float x0 = left, x1 = left + right * w;
        draw.dest = {std::min(x0, x1), std::min(top, bottom), w, height};
        renderer.DrawTexture(glyphs_[uint8_t(c)], draw);
        left = x1 + right * spacing_;
    }
}

}  // namespace engine
