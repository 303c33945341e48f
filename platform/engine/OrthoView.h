#pragma once
// What an orthographic 2D camera sees: a world rectangle centred on `center`, 2 x halfHeight tall and as
// wide as the screen's aspect makes it, filling a screen of screenSize pixels. Screen positions are in
// the Input convention (pixels, origin bottom-left, y up), so a touch maps straight to the world.
// The renderer's ViewTransform::Ortho(WorldRect(), width, height) draws the same mapping.
#include "platform/engine/Math.h"

namespace engine {

struct OrthoView {
    Vec2 center;
    float halfHeight = 5;
    Vec2 screenSize{540, 960};

    float Aspect() const { return screenSize.y > 0 ? screenSize.x / screenSize.y : 1.f; }
    float HalfWidth() const { return halfHeight * Aspect(); }
    // The visible world rectangle (lower-left corner, y up).
    Rect WorldRect() const {
        return {center.x - HalfWidth(), center.y - halfHeight, 2 * HalfWidth(), 2 * halfHeight};
    }
};

// Screen pixels (y up) to world units and back.
Vec2 ScreenToWorld(const OrthoView& view, Vec2 screen);
Vec2 WorldToScreen(const OrthoView& view, Vec2 world);
// Screen pixels to the 0..1 square of the view (0, 0 bottom-left) and back.
Vec2 ScreenToViewport(const OrthoView& view, Vec2 screen);
Vec2 ViewportToScreen(const OrthoView& view, Vec2 viewport);
Vec2 ViewportToWorld(const OrthoView& view, Vec2 viewport);
Vec2 WorldToViewport(const OrthoView& view, Vec2 world);

}  // namespace engine
