#pragma once
// A number (or any text of its characters, such as "+12") drawn with digit sprites in the world
// (Drawable.h gives the order and culling rules). Each character's picture is scaled to Height() world
// units keeping its aspect ratio; characters without a picture are skipped. The row's box is placed
// against the object's position by the alignment, as seen on screen. Height and spacing are world units
// before the object's scale.
#include <string>
#include <string_view>

#include "platform/engine/Drawable.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/render/DigitSprites.h"

namespace engine {

class DigitNumberRenderer : public Drawable {
public:
    const DigitSprites& Digits() const { return digits_; }
    void SetDigits(const DigitSprites& digits);
    // The picture of one character (its whole texture is drawn).
    void SetGlyph(char c, const Sprite& sprite) { digits_.Set(c, sprite.GetTexture()); }
    // Loads "<prefix>0" .. "<prefix>9" from the resources ("Sprites/digit_" -> "Sprites/digit_7"); the
    // number of digits found.
    int LoadDigits(std::string_view prefix);

    const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    void SetNumber(long long number) { text_ = std::to_string(number); }

    float Height() const { return height_; }
    void SetHeight(float height) { height_ = height; }
    float Spacing() const { return spacing_; }
    void SetSpacing(float spacing) { spacing_ = spacing; }
    void SetAlignment(HAlign h, VAlign v) {
        hAlign_ = h;
        vAlign_ = v;
    }

    // The world rectangle of the row; empty (zero size, at the position) when nothing is drawn.
    Rect WorldRect() const;
    std::optional<Rect> WorldBounds() const override { return WorldRect(); }
    void Draw(Renderer& renderer, const Camera& camera) override;

private:
    DigitSprites digits_;
    std::string text_;
    float height_ = 1;
    float spacing_ = 0;
    HAlign hAlign_ = HAlign::Center;
    VAlign vAlign_ = VAlign::Middle;
};

}  // namespace engine
