#pragma once
// Base of the components cameras draw in the world: sprites, shapes, texts, digit numbers and custom
// meshes. Each has a colour tint with alpha (Tintable, so animations and tweens fade it), a blend mode, a
// sorting layer and a sorting order, and the component's enabled flag.
//
// Order: a camera draws its Drawables by sorting layer, then sorting order (both ascending: higher ones
// on top), then creation order. Only those drawn whose component is enabled, whose object is active in
// the hierarchy and not being destroyed, whose object's layer is in the camera's culling mask, and whose
// WorldBounds (when they have any) meet the camera's view.
//
// Transform: the object's world Position() and LossyScale(); a negative scale mirrors.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Tintable.h"
#include "platform/engine/render/BlendMode.h"

namespace engine {

class Camera;
class Renderer;

class Drawable : public Component, public Tintable {
public:
    ~Drawable() override;

    Color GetColor() const override { return color_; }
    void SetColor(const Color& color) override { color_ = color; }

    int SortingLayer() const { return sortingLayer_; }
    void SetSortingLayer(int layer) { sortingLayer_ = layer; }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    BlendMode GetBlendMode() const { return blend_; }
    void SetBlendMode(BlendMode mode) { blend_ = mode; }
    // Grows with every Drawable made: the last tie-breaker of the drawing order.
    uint64_t CreationOrder() const { return serial_; }

    // The world rectangle it covers, for culling; nullopt: never culled.
    virtual std::optional<Rect> WorldBounds() const { return std::nullopt; }
    // Draws it with the camera's view set on the renderer (world units, y up) and its blend mode set.
    virtual void Draw(Renderer& renderer, const Camera& camera) = 0;

    // Whether a camera with this culling mask draws it (ignoring bounds).
    bool IsDrawnBy(uint32_t cullingMask) const;

    // Drawables that exist, in no particular order.
    static const std::vector<Drawable*>& All();

protected:
    Drawable();

private:
    Color color_ = Color::White();
    int sortingLayer_ = 0;
    int sortingOrder_ = 0;
    BlendMode blend_ = BlendMode::Alpha;
    uint64_t serial_ = 0;
    size_t index_ = 0;  // in All()
};

}  // namespace engine
