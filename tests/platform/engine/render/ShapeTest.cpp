/*
 * Checks shape masks and fill geometry against exact formulas. The mask tests turn alpha into area
 * through CoveredArea, compare it with the analytic value, then probe single pixels for full and
 * zero coverage. The tessellator test measures how far each vertex lies from the shape's centre,
 * so the winding of the path cannot hide a rim on the wrong side.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/engine/render/ShapeMask.h"
#include "platform/engine/render/Tessellator.h"

namespace {

using namespace engine;

double CoveredArea(const Image& mask) {
    double sum = 0;
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x) sum += mask.At(x, y).a / 255.0;
    return sum;
}

TEST(ShapeMaskTest, EllipseMaskCoversTheTrueAreaWithSoftEdges) {
    for (float r : {3.f, 10.25f, 60.f}) {
        const Image m = ShapeMask::Ellipse(r, r, r + 0.5f, r + 0.25f);
        // The half pixel of slack matters for small radii: at r = 3 the area is 28.3 and 2% is
        // only about 0.57.
        EXPECT_NEAR(CoveredArea(m), std::numbers::pi * r * r, std::numbers::pi * r * r * 0.02 + 0.5) << r;
        EXPECT_EQ(m.At(int(r), int(r)).a, 255);
        EXPECT_EQ(m.At(0, 0).a, 0);
    }
    const Image wide = ShapeMask::Ellipse(40, 10, 40, 10);
    EXPECT_EQ(wide.Width(), 80);
    EXPECT_EQ(wide.Height(), 20);
    EXPECT_NEAR(CoveredArea(wide), std::numbers::pi * 400, std::numbers::pi * 400 * 0.02);
}

TEST(ShapeMaskTest, RoundedCornerIsAQuarterCircleWithStraightSidesBeyondIt) {
    const float r = 12.5f;
    const Image m = ShapeMask::RoundedCorner(r, r);
    ASSERT_EQ(m.Width(), 13);
    // The box minus the quarter circle's outside: r^2 - (r^2 - pi r^2 / 4), plus the half column past it.
    const double expected = std::numbers::pi * r * r / 4 + (13 - r) * 13 * 2 - (13 - r) * (13 - r);
    // The quarter disc gives about 122.7 and the L-shaped strip 12.75, its shared corner counted
    // once, so about 135.5.
    EXPECT_NEAR(CoveredArea(m), expected, expected * 0.02);
    EXPECT_EQ(m.At(0, 0).a, 0);
    EXPECT_EQ(m.At(12, 12).a, 255);
    EXPECT_EQ(m.At(12, 0).a, 255);  // the top side, past the arc
}

// The soft rim must lie outside the inner polygon whichever way the outline winds.
TEST(TessellatorTest, RimFacesOutwardForBothWindings) {
    std::vector<Vec2> path;
    Tessellator::EllipsePath({50, 50}, {20, 20}, path);
    for (bool reversed : {false, true}) {
        std::vector<Vec2> p = path;
        if (reversed) std::reverse(p.begin(), p.end());
        std::vector<Vertex> v;
        std::vector<int> idx;
        Tessellator::FillConvex(p, Color::White(), 1, v, idx);
        // Vertices come in pairs per path point: even index inner and opaque, odd index outer and
        // transparent.
        ASSERT_EQ(v.size(), p.size() * 2);
        for (size_t i = 0; i < p.size(); ++i) {
            const float inner = (v[2 * i].position - Vec2{50, 50}).Length();
            const float outer = (v[2 * i + 1].position - Vec2{50, 50}).Length();
            EXPECT_NEAR(inner, 19.5f, 0.05f);
            EXPECT_NEAR(outer, 20.5f, 0.05f);
            EXPECT_FLOAT_EQ(v[2 * i].color.a, 1);
            EXPECT_FLOAT_EQ(v[2 * i + 1].color.a, 0);
        }
        // The inner polygon takes n - 2 triangles; each edge's rim quad takes two more, or six
        // indices.
        EXPECT_EQ(idx.size(), (p.size() - 2) * 3 + p.size() * 6);
    }
}

}  // namespace
