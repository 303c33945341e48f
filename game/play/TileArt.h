#pragma once
// Pictures of the playfield drawn in code (rasterised vector shapes), made once and shared:
// the rounded tile body (nine-slice), a disc, a soft glow, a diamond and the digit glyphs "0".."9", "+".
// Every sprite's name starts with the character or the part it draws ("7_digit", "+_digit").
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Sprite.h"

namespace Nuvo::Keyrun {

class TileArt {
public:
    // Rounded rectangle with a soft lighter top and a thin top edge; nine-slice borders keep the corners.
    static const engine::Sprite& TileBody();
    // Plain rounded rectangle (fills, the red tile), nine-slice.
    static const engine::Sprite& Rounded();
    static const engine::Sprite& Disc();
    static const engine::Sprite& Glow();
    static const engine::Sprite& Diamond();
    // The glyph of c ('0'..'9', '+'); an invalid sprite for other characters.
    static engine::Sprite Digit(char c);
    // Pixels per world unit of the nine-slice pictures: their borders are this many world units.
    static constexpr float SLICE_BORDER_UNITS = 22;
};

}  // namespace Nuvo::Keyrun
