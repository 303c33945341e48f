#pragma once
// Numbers drawn with pictures of their characters ("0".."9", and any others such as '+' or ','): each
// character's picture is scaled to the row's height keeping its aspect ratio, with a fixed gap between
// characters. Characters without a picture are skipped.
#include <array>
#include <string>
#include <string_view>

#include "platform/engine/Math.h"
#include "platform/engine/render/Align.h"
#include "platform/engine/render/Texture.h"

namespace engine {

class Renderer;

class DigitSprites {
public:
    DigitSprites() = default;
    // Pictures of 0..9, in order.
    explicit DigitSprites(const std::array<Texture, 10>& digits);

    void Set(char c, Texture texture);
    const Texture& Get(char c) const { return glyphs_[uint8_t(c)]; }
    bool Has(char c) const { return glyphs_[uint8_t(c)].Valid(); }
    // Gap between characters, in world units.
    void SetSpacing(float spacing) { spacing_ = spacing; }
    float Spacing() const { return spacing_; }

    // Width and height of the row for a text at this height (world units).
    Vec2 Measure(std::string_view text, float height) const;
    // Draws the row with its box placed against `position` by the alignment (as seen on screen).
    void Draw(Renderer& renderer, std::string_view text, Vec2 position, float height,
              HAlign hAlign = HAlign::Left, VAlign vAlign = VAlign::Top, Color tint = Color::White()) const;
    void Draw(Renderer& renderer, long long number, Vec2 position, float height, HAlign hAlign = HAlign::Left,
              VAlign vAlign = VAlign::Top, Color tint = Color::White()) const {
        Draw(renderer, std::to_string(number), position, height, hAlign, vAlign, tint);
    }

private:
    float GlyphWidth(char c, float height) const;
    std::array<Texture, 256> glyphs_;
    float spacing_ = 0;
};

}  // namespace engine
