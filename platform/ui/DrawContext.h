#pragma once
// What a widget is given when its canvas draws it. The renderer's view maps canvas units (y up, origin at
// the canvas centre) to pixels, so widgets draw in canvas units.
#include "platform/engine/Math.h"

namespace engine {
class Renderer;
}

namespace ui {

struct DrawContext {
    engine::Renderer& renderer;
    engine::Rect rect;                   // the widget's rect, canvas units
    engine::Vec2 scale;                  // canvas units per unit of the widget's own space (object scales)
    float parentAlpha = 1;               // product of the ancestors' alpha
    float pixelsPerUnit = 1;             // screen pixels per canvas unit
    const engine::Rect* clip = nullptr;  // clip rectangle in effect (canvas units), or none
};

}  // namespace ui
