#pragma once
// How a text is drawn: font, size, colour, alignment, wrapping, outline and shadow. Lengths are in world
// units of the view the text is drawn in; the renderer rasterises at the matching pixel size, so text
// stays sharp at any zoom.
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/render/Align.h"

namespace engine {

struct TextStyle {
    // A logical font name ("Fonts/fontLatin", "Fonts/fontJapanese", "Fonts/fontKorean"), a fontconfig
    // pattern ("DejaVu Sans:bold") or a path to a font file.
    std::string font = "Fonts/fontLatin";
    float size = 32;  // em size
    Color color = Color::White();
    bool bold = false;
    bool italic = false;
    // Placement of the text's box against the draw position.
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    // Lines break at spaces to fit this width; 0 breaks only at '\n'. Lines align by hAlign.
    float wrapWidth = 0;
    // An outline of this width around each glyph, drawn under the text; 0 for none.
    float outlineWidth = 0;
    Color outlineColor = Color::Black();
    // A copy of the text (with its outline) drawn under it at this offset (x right, y down on screen);
    // drawn only when shadowColor is not fully transparent.
    Vec2 shadowOffset{2, 2};
    Color shadowColor = Color::Clear();
    // When the font lacks glyphs of the text, the first fallback font that has all of them is used.
    bool fallback = true;

    bool operator==(const TextStyle&) const = default;
};

}  // namespace engine
