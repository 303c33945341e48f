/*
 * Turns curved outlines into point lists and fills convex ones with triangles whose edges can fade
 * out. EllipsePath and RoundedRectPath ask SegmentsForRadius how finely to divide a curve, then
 * append points to the caller's list. FillConvex takes such a list and appends vertices and
 * indices, so several shapes can share one mesh. Outlines are implicitly closed: the last point
 * joins the first. No state is kept between calls.
 */
#include "platform/engine/render/Tessellator.h"

#include <cmath>
#include <numbers>

namespace engine {

// Half a segment's angle is acos(1 - error / radius), where the chord's middle lies MAX_ERROR
// inside the arc; pi divided by it gives the count. For radius 100, acos(0.997) is about 0.0775,
// and pi over that is about 40.5, so 41 segments.
int Tessellator::SegmentsForRadius(float radiusPixels) {
    constexpr float MAX_ERROR = 0.3f;
    // The negated test also catches NaN. Very small radii must stop here because they would push
    // the acos argument below -1.
    if (!(radiusPixels > MAX_ERROR)) return 8;
    const float step = std::acos(1.f - MAX_ERROR / radiusPixels);
    const int n = int(std::ceil(std::numbers::pi_v<float> / step));
    return std::clamp(n, 8, 512);
}

void Tessellator::EllipsePath(Vec2 center, Vec2 radii, std::vector<Vec2>& out) {
    const int n = SegmentsForRadius(std::max(radii.x, radii.y));
    const float step = 2 * std::numbers::pi_v<float> / float(n);
    for (int i = 0; i < n; ++i) {
        const float a = step * float(i);
        out.push_back({center.x + radii.x * std::cos(a), center.y + radii.y * std::sin(a)});
    }
}

void Tessellator::RoundedRectPath(const Rect& r, float rx, float ry, std::vector<Vec2>& out) {
    rx = std::clamp(rx, 0.f, r.w / 2);
    ry = std::clamp(ry, 0.f, r.h / 2);
    if (rx <= 0 || ry <= 0) {
        out.insert(out.end(), {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}});
        return;
    }
    // A quarter of the full-turn count per corner; each corner runs from one side's end to the next.
    const int quarter = std::max(2, SegmentsForRadius(std::max(rx, ry)) / 4);
    const float half = std::numbers::pi_v<float> / 2;
    const Vec2 centers[4] = {{r.x + r.w - rx, r.y + ry},
                             {r.x + r.w - rx, r.y + r.h - ry},
                             {r.x + rx, r.y + r.h - ry},
                             {r.x + rx, r.y + ry}};
    // Angles in y-down pixels: -90 deg is straight up. Corners in order top-right, bottom-right,
    // bottom-left, top-left.
    for (int c = 0; c < 4; ++c) {
        const float start = -half + half * float(c);
        for (int i = 0; i <= quarter; ++i) {
            const float a = start + half * float(i) / float(quarter);
            out.push_back({centers[c].x + rx * std::cos(a), centers[c].y + ry * std::sin(a)});
        }
    }
}

void Tessellator::FillConvex(std::span<const Vec2> path, Color color, float rim,
                             std::vector<Vertex>& vertices, std::vector<int>& indices) {
    const int n = int(path.size());
    if (n < 3) return;
    const int base = int(vertices.size());
    if (rim <= 0) {
        for (const Vec2& p : path) vertices.push_back({p, color, {}});
        // A fan from the first point covers the shape exactly only because the path is convex.
        for (int i = 2; i < n; ++i) indices.insert(indices.end(), {base, base + i - 1, base + i});
        return;
    }
    // Outward normals must point away from the interior whichever way the path winds.
    float area2 = 0;
    // Shoelace sum: twice the signed area, whose sign tells the winding.
    for (int i = 0; i < n; ++i) {
        const Vec2 a = path[i], b = path[(i + 1) % n];
        area2 += a.x * b.y - b.x * a.y;
    }
    const float sign = area2 >= 0 ? 1.f : -1.f;
    auto edgeNormal = [&](int i) {
        const Vec2 a = path[i], b = path[(i + 1) % n];
        Vec2 d = b - a;
        const float len = d.Length();
        if (len <= 1e-6f) return Vec2{};
        d = d * (1.f / len);
        return Vec2{d.y * sign, -d.x * sign};
    };
    const Color clear = color.WithAlpha(0);
    const float half = rim * 0.5f;
    Vec2 prev = edgeNormal(n - 1);
    for (int i = 0; i < n; ++i) {
        const Vec2 next = edgeNormal(i);
        Vec2 m = (prev + next) * 0.5f;
        // Mitre: stretch the averaged normal so both edges move by the same distance, within reason.
        const float d2 = m.x * m.x + m.y * m.y;
        // At a square corner, normals (0, -1) and (1, 0) average to (0.5, -0.5); d2 is 0.5, so
        // doubling gives (1, -1), one unit for each edge. The cap of 16 limits a sharp spike to 4
        // times half.
        if (d2 > 1e-6f) m = m * std::min(1.f / d2, 16.f);
        // Inner vertices sit at even offsets from base, each followed by its outer partner; the
        // index arithmetic below relies on this pairing.
        vertices.push_back({path[i] - m * half, color, {}});
        vertices.push_back({path[i] + m * half, clear, {}});
        prev = next;
    }
    for (int i = 2; i < n; ++i) indices.insert(indices.end(), {base, base + 2 * (i - 1), base + 2 * i});
    for (int i = 0; i < n; ++i) {
        const int j = (i + n - 1) % n;
        const int ii = base + 2 * i, io = ii + 1, ji = base + 2 * j, jo = ji + 1;
        indices.insert(indices.end(), {ii, ji, jo, jo, io, ii});
    }
}

}  // namespace engine
