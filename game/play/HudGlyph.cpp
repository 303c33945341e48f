/*
 * Draws small vector marks by scaling a unit outline to the widget's rect and filling it as a fan
 * of triangles. Draw takes the points from Outline and the fan's start from FanCentre, lays a
 * slightly grown copy in the outline colour first and the gradient shape over it, then adds the
 * crown's details and the shine. The stop square takes a shorter way and is one rounded rect.
 */
#include "game/play/HudGlyph.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/render/Renderer.h"

namespace Nuvo::Keyrun {

using engine::Color;
using engine::Vec2;

namespace {

Color Mul(Color a, Color b) { return a * b; }

// A fan of triangles from `centre` over the closed outline `points` (all in canvas units), the colour
// running from `top` at the rect's top to `bottom` at its bottom.
void FillFan(engine::Renderer& renderer, const std::vector<Vec2>& points, Vec2 centre, const engine::Rect& rect,
             Color top, Color bottom) {
    if (points.size() < 3) return;
    auto colourAt = [&](Vec2 p) {
        // 0 at the rect's top and 1 at its bottom, y pointing up: with y = 0 and h = 100, a point
        // at 75 gives 0.25. The clamp serves points outside the rect, and a rect without height
        // takes the top colour.
        const float t = rect.h > 0 ? engine::Clamp01((rect.y + rect.h - p.y) / rect.h) : 0.f;
        return engine::Lerp(top, bottom, t);
    };
    std::vector<engine::Vertex> vertices;
    vertices.reserve(points.size() + 1);
    vertices.push_back({centre, colourAt(centre), {}});
    for (Vec2 p : points) vertices.push_back({p, colourAt(p), {}});
    std::vector<int> indices;
    indices.reserve(points.size() * 3);
    const int n = int(points.size());
    for (int i = 0; i < n; ++i) {
        indices.push_back(0);
        indices.push_back(1 + i);
        // The modulo closes the outline: with the star's 10 points the last triangle is 0, 10, 1.
        indices.push_back(1 + (i + 1) % n);
    }
    renderer.DrawMesh(engine::Texture{}, vertices, indices);
}

}  // namespace

HudGlyph::Style HudGlyph::Gold() {
    return {Color::FromBytes(255, 236, 140), Color::FromBytes(245, 166, 35), Color::FromBytes(168, 96, 10), 0.09f,
            true};
}

HudGlyph::Style HudGlyph::Unlit() {
    return {Color::FromBytes(246, 248, 252), Color::FromBytes(214, 220, 232), Color::FromBytes(176, 186, 206), 0.08f,
            false};
}

HudGlyph::Style HudGlyph::Gem() {
    return {Color::FromBytes(160, 245, 255), Color::FromBytes(40, 130, 235), Color::FromBytes(20, 70, 160), 0.08f,
            true};
}

HudGlyph::Style HudGlyph::Plain(Color color) { return {color, color, Color::Clear(), 0, false}; }

HudGlyph::HudGlyph() { SetRaycastTarget(false); }

std::vector<Vec2> HudGlyph::Outline(Shape shape) {
    switch (shape) {
        case Shape::Star: {
            std::vector<Vec2> p;
            constexpr float PI = std::numbers::pi_v<float>;
            for (int i = 0; i < 10; ++i) {
                const float r = i % 2 == 0 ? 1.f : 0.42f;
                // Starts straight up and turns 36 degrees a step, so even steps are tips at radius
                // 1 and odd ones notches at 0.42. The first tip ends at y = 1.02 - 0.05 = 0.97.
                const float a = PI / 2 + float(i) * PI / 5;
                p.push_back({r * std::cos(a), r * std::sin(a) * 1.02f - 0.05f});
            }
            return p;
        }
        case Shape::Crown:
            return {{-0.82f, -0.7f}, {0.82f, -0.7f}, {0.98f, 0.55f}, {0.45f, 0.02f}, {0.f, 0.8f},
                    {-0.45f, 0.02f}, {-0.98f, 0.55f}};
        case Shape::Gem:
            return {{-0.55f, 0.72f}, {0.55f, 0.72f}, {0.98f, 0.22f}, {0.f, -0.92f}, {-0.98f, 0.22f}};
        case Shape::Stop:
            return {{-0.8f, -0.8f}, {0.8f, -0.8f}, {0.8f, 0.8f}, {-0.8f, 0.8f}};
    }
    return {};
}

Vec2 HudGlyph::FanCentre(Shape shape) {
    switch (shape) {
        case Shape::Crown: return {0, -0.3f};
        case Shape::Gem: return {0, 0.2f};
        default: return {0, 0};
    }
}

void HudGlyph::Draw(ui::DrawContext& ctx) {
    const Color tint = DrawColor(ctx);
    if (tint.a <= 0) return;
    const engine::Rect& r = ctx.rect;
    const Vec2 c = r.Center();
    const float hw = r.w / 2, hh = r.h / 2;
    auto toCanvas = [&](Vec2 u) { return Vec2{c.x + u.x * hw, c.y + u.y * hh}; };
    auto& renderer = ctx.renderer;

    if (shape_ == Shape::Stop) {
        // Measured on the shorter side, so the mark stays square in any rect: 100 by 60 gives a
        // side of 48. Only the style's top colour is used here.
        const float side = std::min(r.w, r.h) * 0.8f;
        const engine::Rect square{c.x - side / 2, c.y - side / 2, side, side};
        renderer.FillRoundedRect(square, side * 0.18f, Mul(style_.top, tint));
        return;
    }

    const std::vector<Vec2> unit = Outline(shape_);
    const Vec2 fanUnit = FanCentre(shape_);
    std::vector<Vec2> points;
    points.reserve(unit.size());
    for (Vec2 u : unit) points.push_back(toCanvas(u));
    const Vec2 fan = toCanvas(fanUnit);

    if (style_.outline.a > 0 && style_.outlineWidth > 0) {
        const float width = style_.outlineWidth * std::min(hw, hh);
        std::vector<Vec2> grown;
        grown.reserve(points.size());
        for (Vec2 p : points) {
            Vec2 d = p - fan;
            const float len = d.Length();
            // Moves each point away from the fan's start by a fixed width. A gem in an 84 by 84
            // rect has half sides of 42, so 0.08 gives 3.36 units. A point on the start itself
            // stays put, which avoids a division by zero.
            grown.push_back(len > 0 ? p + d * (width / len) : p);
        }
        const Color o = Mul(style_.outline, tint);
        // Drawn before the fill, which then covers all but the rim.
        FillFan(renderer, grown, fan, r, o, o);
    }
    FillFan(renderer, points, fan, r, Mul(style_.top, tint), Mul(style_.bottom, tint));

    if (shape_ == Shape::Crown) {
        // Jewels on the three tips and a band across the base.
        const float jewel = std::min(hw, hh) * 0.13f;
        const Color jewelColour = Mul(engine::Lerp(style_.top, Color::White(), 0.6f), tint);
        // These are the crown's upper points from Outline; change both together or the jewels
        // leave the tips.
        for (Vec2 tip : {Vec2{-0.98f, 0.55f}, Vec2{0.f, 0.8f}, Vec2{0.98f, 0.55f}})
            renderer.FillCircle(toCanvas(tip), jewel, jewelColour);
        const Vec2 a = toCanvas({-0.78f, -0.42f}), b = toCanvas({0.78f, -0.42f});
        renderer.DrawLine(a, b, std::max(1.f, hh * 0.1f), Mul(style_.outline.WithAlpha(style_.outline.a * 0.6f), tint));
    }
    if (style_.shine) {
        const Vec2 at = toCanvas(shape_ == Shape::Gem ? Vec2{-0.35f, 0.45f} : Vec2{-0.22f, 0.28f});
        renderer.FillEllipse(at, {hw * 0.2f, hh * 0.12f}, Mul(Color(1, 1, 1, 0.6f), tint));
    }
}

}  // namespace Nuvo::Keyrun
