#pragma once
// The 2D view: world units to pixels of the viewport, a scale and a translation per axis.
// A negative scaleY makes the world y axis point up (Ortho does that); the identity transform draws in
// viewport pixels with y down.
#include <algorithm>
#include <cmath>

#include "platform/engine/Math.h"

namespace engine {

struct ViewTransform {
    float scaleX = 1, scaleY = 1;
    float offsetX = 0, offsetY = 0;

    static constexpr ViewTransform Identity() { return {}; }

    // Maps the world rectangle `view` (lower-left corner x, y; y up) onto a viewport of width x height
    // pixels: the world's lower-left corner lands on the viewport's bottom-left pixel corner.
    static constexpr ViewTransform Ortho(const Rect& view, float width, float height) {
        ViewTransform t;
        t.scaleX = view.w != 0 ? width / view.w : 1;
        t.scaleY = view.h != 0 ? -height / view.h : -1;
        t.offsetX = -view.x * t.scaleX;
        t.offsetY = height - view.y * t.scaleY;
        return t;
    }

    constexpr Vec2 Apply(Vec2 p) const { return {p.x * scaleX + offsetX, p.y * scaleY + offsetY}; }
    // The pixel rectangle covered by a world rectangle (x, y top-left in pixels, w and h positive).
    Rect Apply(const Rect& r) const {
        const Vec2 a = Apply(Vec2{r.x, r.y});
        const Vec2 b = Apply(Vec2{r.x + r.w, r.y + r.h});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    constexpr Vec2 Inverse(Vec2 px) const {
        return {(px.x - offsetX) / (scaleX != 0 ? scaleX : 1), (px.y - offsetY) / (scaleY != 0 ? scaleY : 1)};
    }
    // True when the world y axis points up on screen.
    constexpr bool YUp() const { return scaleY < 0; }
    // Pixels per world unit along each axis (always positive).
    float PixelsPerUnitX() const { return std::abs(scaleX); }
    float PixelsPerUnitY() const { return std::abs(scaleY); }

    constexpr bool operator==(const ViewTransform&) const = default;
};

}  // namespace engine
