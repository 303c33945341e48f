/*
 * Places a shape from its object's position and world scale and draws it in the component's
 * colour. The filled shapes share WorldRect, which also serves as the bounds, so what is drawn and
 * what is reported agree. A line ignores size and pivot and works from its two end points instead.
 */
#include "platform/engine/ShapeRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"

namespace engine {

void ShapeRenderer::SetGradient(Color from, Color to, GradientDirection direction) {
    from_ = from;
    to_ = to;
    direction_ = direction;
}

void ShapeRenderer::SetLine(Vec2 from, Vec2 to, float width) {
    lineFrom_ = from;
    lineTo_ = to;
    width_ = width;
}

Rect ShapeRenderer::WorldRect() const {
    const GameObject& o = GetGameObject();
    const Vec3 p = o.Position(), s = o.LossyScale();
    if (shape_ == Shape::Line) {
        const Vec2 a{p.x + lineFrom_.x * s.x, p.y + lineFrom_.y * s.y};
        const Vec2 b{p.x + lineTo_.x * s.x, p.y + lineTo_.y * s.y};
        // Half the width is added on every side, and the object's scale doesn't change it. A line
        // from (0, 0) to (1, 0) of width 0.1, unscaled at the origin, gives x -0.05, y -0.05, w
        // 1.1, h 0.1.
        const float m = std::abs(width_) / 2;
        return {std::min(a.x, b.x) - m, std::min(a.y, b.y) - m, std::abs(b.x - a.x) + 2 * m,
                std::abs(b.y - a.y) + 2 * m};
    }
    // These may be negative for a mirrored object, so the edges are sorted below. Size 2, pivot
    // 0.25 and scale -1 at x 0 give edges 0.5 and -1.5, hence x -1.5 and width 2.
    const float w = size_.x * s.x, h = size_.y * s.y;
    const float x0 = p.x - pivot_.x * w, x1 = p.x + (1 - pivot_.x) * w;
    const float y0 = p.y - pivot_.y * h, y1 = p.y + (1 - pivot_.y) * h;
    return {std::min(x0, x1), std::min(y0, y1), std::abs(w), std::abs(h)};
}

void ShapeRenderer::Draw(Renderer& r, const Camera&) {
    const Color c = GetColor();
    const Rect rect = WorldRect();
    switch (shape_) {
        case Shape::Rectangle:
            r.FillRect(rect, c);
            break;
        case Shape::RoundedRectangle: {
            const Vec3 s = GetGameObject().LossyScale();
            // The smaller scale keeps the corners round under uneven scaling.
            r.FillRoundedRect(rect, radius_ * std::min(std::abs(s.x), std::abs(s.y)), c);
            break;
        }
        case Shape::Ellipse:
            r.FillEllipse(rect.Center(), {rect.w / 2, rect.h / 2}, c);
            break;
        case Shape::Gradient: {
            // A mirrored object swaps the ends.
            const Vec3 s = GetGameObject().LossyScale();
            const bool swap = direction_ == GradientDirection::Vertical ? s.y < 0 : s.x < 0;
            const Color a = from_ * c, b = to_ * c;
            r.FillGradient(rect, swap ? b : a, swap ? a : b, direction_);
            break;
        }
        case Shape::Line: {
            const GameObject& o = GetGameObject();
            const Vec3 p = o.Position(), s = o.LossyScale();
            r.DrawLine({p.x + lineFrom_.x * s.x, p.y + lineFrom_.y * s.y},
                       {p.x + lineTo_.x * s.x, p.y + lineTo_.y * s.y}, width_, c);
            break;
        }
    }
}

}  // namespace engine
