#pragma once
// Text in the world (Drawable.h gives the order rules; texts are not culled by bounds). The text's box
// is placed against the object's position by the alignment, as seen on screen. Sizes (font size, wrap
// width, outline width, shadow offset) are world units before the object's scale. The colour is the
// Drawable's tint; the outline and shadow fade with its alpha. Fonts are logical names
// ("Fonts/fontLatin", "Fonts/fontJapanese", "Fonts/fontKorean"); a font lacking glyphs of the text falls
// back to one that has them.
#include <string>

#include "platform/engine/Drawable.h"
#include "platform/engine/render/TextStyle.h"

namespace engine {

class TextRenderer : public Drawable {
public:
    TextRenderer() = default;
    explicit TextRenderer(std::string text) : text_(std::move(text)) {}

    const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    // The whole style; its colour is ignored (the tint is the colour).
    const TextStyle& Style() const { return style_; }
    void SetStyle(const TextStyle& style) { style_ = style; }

    void SetFont(std::string font) { style_.font = std::move(font); }
    void SetFontSize(float size) { style_.size = size; }
    void SetBold(bool bold) { style_.bold = bold; }
    void SetAlignment(HAlign h, VAlign v) {
        style_.hAlign = h;
        style_.vAlign = v;
    }
    // 0: lines break only at '\n'.
    void SetWrapWidth(float width) { style_.wrapWidth = width; }
    void SetOutline(float width, Color color) {
        style_.outlineWidth = width;
        style_.outlineColor = color;
    }
    void SetShadow(Vec2 offset, Color color) {
        style_.shadowOffset = offset;
        style_.shadowColor = color;
    }

    // The style drawn this frame: scaled by the object and coloured by the tint.
    TextStyle EffectiveStyle() const;
    void Draw(Renderer& renderer, const Camera& camera) override;

private:
    std::string text_;
    TextStyle style_;
};

}  // namespace engine
