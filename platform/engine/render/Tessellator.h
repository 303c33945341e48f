#pragma once
// Turns smooth shapes into triangles with a soft one-pixel rim, so edges look anti-aliased on any back
// end that draws coloured triangles. Works in pixel space (the caller applies the view first).
#include <span>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/render/Vertex.h"

namespace engine {

class Tessellator {
public:
    // Segments for a full turn of an arc of this radius in pixels, so the chord never strays more than
    // a third of a pixel from the true curve.
    static int SegmentsForRadius(float radiusPixels);

    // Outline points of an ellipse (appended to out, no point repeated).
    static void EllipsePath(Vec2 center, Vec2 radii, std::vector<Vec2>& out);
    // Outline of a rectangle (top-left x, y; y down) whose corners are elliptic arcs of radii rx, ry.
    static void RoundedRectPath(const Rect& rect, float rx, float ry, std::vector<Vec2>& out);

    // Fills a convex outline in one colour: an inner polygon shrunk by half of `rim`, and a rim of width
    // `rim` fading from the colour to transparent (rim 0: hard edges). Appends to vertices and indices.
    static void FillConvex(std::span<const Vec2> path, Color color, float rim, std::vector<Vertex>& vertices,
                           std::vector<int>& indices);
};

}  // namespace engine
