#pragma once
// Draws a shape in the world in its colour (Drawable.h gives the order and culling rules): pictures
// drawn in code, such as tiles, glows and bars.
//
// Rectangle, RoundedRectangle, Ellipse and Gradient fill a rectangle of Size() world units times the
// object's world scale, its pivot (centre by default) on the object's position; an ellipse fills that
// rectangle's inscribed ellipse. The corner radius is in world units before the scale. A gradient runs
// between its two colours (each multiplied by the tint, so fades apply). A line joins two points given
// relative to the object (scaled by it), Width() world units wide.
#include <optional>

#include "platform/engine/Drawable.h"
#include "platform/engine/render/Renderer.h"

namespace engine {

class ShapeRenderer : public Drawable {
public:
    enum class Shape { Rectangle, RoundedRectangle, Ellipse, Gradient, Line };

    ShapeRenderer() = default;
    explicit ShapeRenderer(Shape shape) : shape_(shape) {}

    Shape GetShape() const { return shape_; }
    void SetShape(Shape shape) { shape_ = shape; }
    Vec2 Size() const { return size_; }
    void SetSize(Vec2 size) { size_ = size; }
    Vec2 Pivot() const { return pivot_; }
    void SetPivot(Vec2 pivot) { pivot_ = pivot; }
    float CornerRadius() const { return radius_; }
    void SetCornerRadius(float radius) { radius_ = radius; }

    void SetGradient(Color from, Color to, GradientDirection direction = GradientDirection::Vertical);
    Color GradientFrom() const { return from_; }
    Color GradientTo() const { return to_; }

    void SetLine(Vec2 from, Vec2 to, float width);
    Vec2 LineFrom() const { return lineFrom_; }
    Vec2 LineTo() const { return lineTo_; }
    float Width() const { return width_; }

    // The world rectangle of the shape (a line's box, widened by its width).
    Rect WorldRect() const;
    std::optional<Rect> WorldBounds() const override { return WorldRect(); }
    void Draw(Renderer& renderer, const Camera& camera) override;

private:
    Shape shape_ = Shape::Rectangle;
    Vec2 size_{1, 1};
    Vec2 pivot_{0.5f, 0.5f};
    float radius_ = 0;
    Color from_ = Color::White(), to_ = Color::Black();
    GradientDirection direction_ = GradientDirection::Vertical;
    Vec2 lineFrom_{0, 0}, lineTo_{1, 0};
    float width_ = 0.1f;
};

}  // namespace engine
