/*
 * Draws one of the menu's symbols in a single colour, built from overlapping primitives rather
 * than a picture. Every shape is laid out on a grid of -1 to 1 with y pointing up, and small
 * helpers scale that grid to the widget's rectangle and hand the pieces to the renderer. The
 * drawing reads only the rectangle, the colour and the chosen shape, so an icon keeps its
 * proportions at whatever size it is given.
 */
#include "game/screens/MenuIcon.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/render/Vertex.h"
#include "platform/ui/DrawContext.h"

namespace Nuvo::Keyrun {

namespace {

using engine::Vec2;

constexpr float PI = 3.14159265f;

}  // namespace

void MenuIcon::Draw(ui::DrawContext& ctx) {
    const engine::Color color = DrawColor(ctx);
    if (color.a <= 0) return;
    const engine::Rect& r = ctx.rect;
    const Vec2 c = r.Center();
    // The shorter side sets the scale, so the icon stays square and centred: a 60 by 40 rectangle
    // gives 20, and x = 0.5 lands 10 units right of the centre.
    const float half = std::min(r.w, r.h) / 2;
    auto& renderer = ctx.renderer;
    auto at = [&](float x, float y) { return Vec2{c.x + x * half, c.y + y * half}; };
    const float stroke = 0.14f * half;
    // Ends are grid coordinates but `width` is already scaled, hence the factor `half` at the
    // calls. The discs round the ends and fill the notches where segments meet at an angle.
    auto line = [&](float x0, float y0, float x1, float y1, float width) {
        renderer.DrawLine(at(x0, y0), at(x1, y1), width, color);
        renderer.FillEllipse(at(x0, y0), {width / 2, width / 2}, color);
        renderer.FillEllipse(at(x1, y1), {width / 2, width / 2}, color);
    };
    auto circle = [&](float x, float y, float radius) { renderer.FillCircle(at(x, y), radius * half, color); };
    auto polygon = [&](const std::vector<Vec2>& points) {
        std::vector<engine::Vertex> vertices;
        std::vector<int> indices;
        for (const Vec2& p : points) vertices.push_back({at(p.x, p.y), color, {0, 0}});
        // A fan from the first point: six points give four triangles. A dented outline works only
        // if its first point sees all the others, so the heart starts at its bottom tip.
        for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
        renderer.DrawMesh(engine::Texture(), vertices, indices);
    };
    auto rect = [&](float x0, float y0, float x1, float y1, float radius) {
        renderer.FillRoundedRect({c.x + x0 * half, c.y + y0 * half, (x1 - x0) * half, (y1 - y0) * half},
                                 radius * half, color);
    };

    switch (shape_) {
        case Shape::Heart:
            circle(-0.42f, 0.32f, 0.46f);
            circle(0.42f, 0.32f, 0.46f);
            // The lobes cross on the centre line from about y 0.13 up, so the dip at 0.22 lies
            // inside them and leaves no gap.
            polygon({{0, -0.86f}, {-0.86f, 0.14f}, {-0.5f, 0.1f}, {0, 0.22f}, {0.5f, 0.1f}, {0.86f, 0.14f}});
            break;
        case Shape::Home:
            polygon({{0, 0.9f}, {-0.92f, 0.05f}, {0.92f, 0.05f}});
            rect(-0.64f, -0.82f, 0.64f, 0.12f, 0.08f);
            break;
        case Shape::Globe: {
            const float radius = 0.82f;
            std::vector<Vec2> ring;
            // 33 points for 32 segments: the last repeats the first and closes the ring.
            for (int i = 0; i <= 32; ++i) {
                const float a = 2 * PI * float(i) / 32;
                ring.push_back({radius * std::cos(a), radius * std::sin(a)});
            }
            for (size_t i = 0; i + 1 < ring.size(); ++i)
                line(ring[i].x, ring[i].y, ring[i + 1].x, ring[i + 1].y, stroke);
            for (int i = 0; i < 16; ++i) {
                // The angle runs from -90 to 90 degrees, where the cosine is not negative, so this
                // traces the right meridian; negating x mirrors it.
                const float a0 = PI * (-0.5f + float(i) / 16), a1 = PI * (-0.5f + float(i + 1) / 16);
                line(0.38f * std::cos(a0), radius * std::sin(a0), 0.38f * std::cos(a1), radius * std::sin(a1), stroke);
                line(-0.38f * std::cos(a0), radius * std::sin(a0), -0.38f * std::cos(a1), radius * std::sin(a1), stroke);
            }
            line(-radius, 0, radius, 0, stroke);
            line(-0.7f, 0.42f, 0.7f, 0.42f, stroke * 0.8f);
            line(-0.7f, -0.42f, 0.7f, -0.42f, stroke * 0.8f);
            break;
        }
        case Shape::Notes:
            // Two beamed eighth notes.
            renderer.FillEllipse(at(-0.5f, -0.58f), {0.3f * half, 0.22f * half}, color);
            renderer.FillEllipse(at(0.48f, -0.42f), {0.3f * half, 0.22f * half}, color);
            line(-0.24f, -0.55f, -0.24f, 0.62f, stroke);
            line(0.74f, -0.39f, 0.74f, 0.78f, stroke);
            // The stems end halfway up the beam's sides, at 0.62 and 0.78.
            polygon({{-0.24f, 0.5f}, {0.74f, 0.66f}, {0.74f, 0.9f}, {-0.24f, 0.74f}});
            break;
        case Shape::Trophy:
            polygon({{-0.62f, 0.82f}, {0.62f, 0.82f}, {0.5f, 0.05f}, {0.22f, -0.2f}, {-0.22f, -0.2f}, {-0.5f, 0.05f}});
            line(-0.62f, 0.62f, -0.86f, 0.5f, stroke);
            line(-0.86f, 0.5f, -0.5f, 0.12f, stroke);
            line(0.62f, 0.62f, 0.86f, 0.5f, stroke);
            line(0.86f, 0.5f, 0.5f, 0.12f, stroke);
            rect(-0.1f, -0.58f, 0.1f, -0.15f, 0);
            rect(-0.46f, -0.88f, 0.46f, -0.58f, 0.08f);
            break;
        case Shape::Gear: {
            for (int i = 0; i < 8; ++i) {
                const float a = 2 * PI * float(i) / 8;
                // Teeth reach 0.95 with their round ends; starting them nearer the centre would
                // fill the hole, whose radius is about 0.31.
                line(0.45f * std::cos(a), 0.45f * std::sin(a), 0.8f * std::cos(a), 0.8f * std::sin(a), 0.3f * half);
            }
            // A thick ring: the gear's body with its hole.
            for (int i = 0; i < 24; ++i) {
                const float a0 = 2 * PI * float(i) / 24, a1 = 2 * PI * float(i + 1) / 24;
                line(0.46f * std::cos(a0), 0.46f * std::sin(a0), 0.46f * std::cos(a1), 0.46f * std::sin(a1),
                     0.3f * half);
            }
            break;
        }
        case Shape::Plus:
            line(-0.55f, 0, 0.55f, 0, 0.3f * half);
            line(0, -0.55f, 0, 0.55f, 0.3f * half);
            break;
    }
}

}  // namespace Nuvo::Keyrun
