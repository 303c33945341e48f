/*
 * Converts points between screen pixels, the view's 0..1 square and world units. The direct screen
 * and world conversions chain two steps through the square.
 */
#include "platform/engine/OrthoView.h"

namespace engine {

Vec2 ScreenToViewport(const OrthoView& view, Vec2 screen) {
    // A screen axis of size 0 gives 0 instead of dividing by zero. On a 540 x 960 screen, pixel
    // (270, 240) becomes (0.5, 0.25).
    return {view.screenSize.x != 0 ? screen.x / view.screenSize.x : 0.f,
            view.screenSize.y != 0 ? screen.y / view.screenSize.y : 0.f};
}

Vec2 ViewportToScreen(const OrthoView& view, Vec2 viewport) {
    return {viewport.x * view.screenSize.x, viewport.y * view.screenSize.y};
}

Vec2 ViewportToWorld(const OrthoView& view, Vec2 viewport) {
    const Rect r = view.WorldRect();
    return {r.x + viewport.x * r.w, r.y + viewport.y * r.h};
}

Vec2 WorldToViewport(const OrthoView& view, Vec2 world) {
    const Rect r = view.WorldRect();
    return {r.w != 0 ? (world.x - r.x) / r.w : 0.f, r.h != 0 ? (world.y - r.y) / r.h : 0.f};
}

Vec2 ScreenToWorld(const OrthoView& view, Vec2 screen) {
    return ViewportToWorld(view, ScreenToViewport(view, screen));
}

Vec2 WorldToScreen(const OrthoView& view, Vec2 world) {
    return ViewportToScreen(view, WorldToViewport(view, world));
}

}  // namespace engine
