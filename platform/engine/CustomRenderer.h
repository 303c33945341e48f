#pragma once
// A Drawable whose drawing is a callback: particles, the playfield's meshes, anything drawn anew each
// frame. The callback runs in the camera's pass, in the drawing order of Drawable.h, with the camera's
// view set on the renderer (world units, y up) and the blend mode set; it draws through the renderer
// (meshes, shapes, pictures) and should use GetColor() as its tint so fades reach it. Without bounds it
// is never culled.
#include <functional>
#include <optional>

#include "platform/engine/Drawable.h"

namespace engine {

class CustomRenderer : public Drawable {
public:
    using DrawFn = std::function<void(Renderer& renderer, const Camera& camera, const CustomRenderer& self)>;

    CustomRenderer() = default;
    explicit CustomRenderer(DrawFn draw) : draw_(std::move(draw)) {}

    void SetDraw(DrawFn draw) { draw_ = std::move(draw); }
    bool HasDraw() const { return bool(draw_); }
    // World rectangle for culling; nullopt: never culled.
    void SetBounds(std::optional<Rect> bounds) { bounds_ = bounds; }

    std::optional<Rect> WorldBounds() const override { return bounds_; }
    void Draw(Renderer& renderer, const Camera& camera) override {
        if (draw_) draw_(renderer, camera, *this);
    }

private:
    DrawFn draw_;
    std::optional<Rect> bounds_;
};

}  // namespace engine
