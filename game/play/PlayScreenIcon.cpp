/*
 * Draws one of five line icons, scaled to fit whatever rect the widget has. Draw sets up a
 * coordinate space centred on the rect, then builds each shape from two helpers: a straight stroke
 * with round ends, and an arc made of such strokes. The headphone cups are the exception, filled
 * directly as rounded rectangles. Shape and stroke width are read afresh at each draw, so a change
 * shows the next time the widget is drawn.
 */
#include "game/play/PlayScreenIcon.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/render/Renderer.h"
#include "platform/ui/DrawContext.h"

namespace Nuvo::Keyrun {

namespace {

using engine::Vec2;

constexpr float PI = 3.14159265f;

}  // namespace

void PlayScreenIcon::Draw(ui::DrawContext& ctx) {
    const engine::Color color = DrawColor(ctx);
    if (color.a <= 0) return;
    const engine::Rect& r = ctx.rect;
    const Vec2 c = r.Center();
    const float half = std::min(r.w, r.h) / 2;
    // The stroke fraction applies to the smaller side, which is twice half: in a 56 by 56 rect the
    // default 0.11 gives 6.16 units.
    const float width = stroke_ * half * 2;
    auto& renderer = ctx.renderer;
    // Unit coordinates: -1..1 across the smaller side, y up.
    auto at = [&](float x, float y) { return Vec2{c.x + x * half, c.y + y * half}; };
    // The discs at both ends round the caps and also fill the notch where two strokes meet at an
    // angle, so joined lines need no separate corner piece.
    auto line = [&](float x0, float y0, float x1, float y1) {
        renderer.DrawLine(at(x0, y0), at(x1, y1), width, color);
        const Vec2 radii{width / 2, width / 2};
        renderer.FillEllipse(at(x0, y0), radii, color);
        renderer.FillEllipse(at(x1, y1), radii, color);
    };
    // Angles are in radians, counter-clockwise from the right. Neighbouring segments compute their
    // shared point from the same fraction, so the arc has no gaps.
    auto arc = [&](float cx, float cy, float radius, float from, float to, int steps) {
        for (int i = 0; i < steps; ++i) {
            const float a0 = from + (to - from) * float(i) / float(steps);
            const float a1 = from + (to - from) * float(i + 1) / float(steps);
            line(cx + radius * std::cos(a0), cy + radius * std::sin(a0), cx + radius * std::cos(a1),
                 cy + radius * std::sin(a1));
        }
    };

    switch (shape_) {
        case Shape::Home:
            line(-0.85f, 0.05f, 0, 0.8f);
            line(0, 0.8f, 0.85f, 0.05f);
            line(-0.6f, -0.1f, -0.6f, -0.8f);
            line(-0.6f, -0.8f, 0.6f, -0.8f);
            line(0.6f, -0.8f, 0.6f, -0.1f);
            line(-0.18f, -0.8f, -0.18f, -0.35f);
            line(-0.18f, -0.35f, 0.18f, -0.35f);
            line(0.18f, -0.35f, 0.18f, -0.8f);
            break;
        case Shape::Listen: {
            // Headphones: the band and two ear cups.
            arc(0, 0, 0.72f, 0.15f * PI, 0.85f * PI, 10);
            // These short arcs carry the band down to the horizontal at x = -0.72 and 0.72. With
            // the default stroke their round ends reach y = -0.11, below the cups' top edge at
            // -0.04, so band and cups join.
            arc(0, 0, 0.72f, 0.85f * PI, PI, 2);
            arc(0, 0, 0.72f, 0, 0.15f * PI, 2);
            const float cupW = 0.34f * half, cupH = 0.78f * half;
            renderer.FillRoundedRect({c.x - 0.86f * half, c.y - 0.82f * half, cupW, cupH}, cupW * 0.4f, color);
            renderer.FillRoundedRect({c.x + 0.52f * half, c.y - 0.82f * half, cupW, cupH}, cupW * 0.4f, color);
            break;
        }
        case Shape::Retry: {
            // Runs from 54 to 342 degrees in 16 steps of 18, leaving a 72 degree opening at the
            // right for the arrow head.
            arc(0, 0, 0.68f, 0.3f * PI, 1.9f * PI, 16);
            // Arrow head at the arc's start.
            const Vec2 tip{0.68f * std::cos(0.3f * PI), 0.68f * std::sin(0.3f * PI)};
            // The tip is near (0.40, 0.55); the two barbs go to about (0.38, 0.97) and (0.80,
            // 0.63), outside the circle, so the head stays clear of the arc.
            line(tip.x, tip.y, tip.x - 0.02f, tip.y + 0.42f);
            line(tip.x, tip.y, tip.x + 0.4f, tip.y + 0.08f);
            break;
        }
        case Shape::Back:
            line(0.3f, 0.7f, -0.4f, 0);
            line(-0.4f, 0, 0.3f, -0.7f);
            break;
        case Shape::Close:
            line(-0.6f, -0.6f, 0.6f, 0.6f);
            line(-0.6f, 0.6f, 0.6f, -0.6f);
            break;
    }
}

}  // namespace Nuvo::Keyrun
