#pragma once
// One textured quad: which part of the picture, where in the world, turned, tinted and mirrored.
#include "platform/engine/Math.h"

namespace engine {

struct TextureDraw {
    // World rectangle the picture fills (x, y is the lower-left corner in a y-up view). The picture is
    // always shown upright on screen, whichever way the view's axes point.
    Rect dest;
    // Part of the picture in its own pixels (x, y top-left); zero width or height means the whole picture.
    Rect source;
    // Degrees, turning the world x axis toward the world y axis (counter-clockwise in a y-up view), about
    // the pivot: a point of dest as fractions of its size from its lower-left corner (in a y-up view).
    float rotation = 0;
    Vec2 pivot{0.5f, 0.5f};
    // Multiplies the picture's colour and alpha.
    Color tint = Color::White();
    bool flipX = false;
    bool flipY = false;
};

}  // namespace engine
