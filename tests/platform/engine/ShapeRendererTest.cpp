/*
 * Draws one shape at a time on black and samples pixels just inside and just outside its outline.
 * Positions are world coordinates with y pointing up, which the camera made in SetUp maps one to
 * one onto pixels. Changes to a shape show at the next Frame, so each change is followed by a new
 * one before sampling.
 */
#include <gtest/gtest.h>

#include "platform/engine/ShapeRenderer.h"
#include "tests/platform/engine/SceneRenderFixture.h"

namespace {

using namespace engine;
using namespace scenetest;
using Shape = ShapeRenderer::Shape;

class ShapeRendererTest : public SceneRenderFixture {
protected:
    void SetUp() override {
        // Has to run before the camera is made, because it resets the world and installs the
        // render target.
        SceneRenderFixture::SetUp();
        PixelCamera();
    }
    static ShapeRenderer& Add(Shape shape, float x, float y, Vec2 size, Color color) {
        auto& s = Object("shape", x, y).AddComponent<ShapeRenderer>(shape);
        s.SetSize(size);
        s.SetColor(color);
        return s;
    }
};

TEST_F(ShapeRendererTest, RoundedRectangleFillsItsBoxButNotItsCorners) {
    auto& tile = Add(Shape::RoundedRectangle, 100, 100, {80, 120}, Color(0, 1, 0));  // 60..140 x 40..160
    // The arc at the lower left has its centre at (80, 60). The sample at (61, 41) has its middle
    // 18.5 away on both axes, about 26 in all and more than 20, so it stays black although it is
    // inside the box.
    tile.SetCornerRadius(20);
    Frame();
    EXPECT_WORLD(100, 100, GREEN);
    EXPECT_WORLD(61, 100, GREEN);
    EXPECT_WORLD(100, 158, GREEN);
    EXPECT_WORLD(61, 41, BLACK);
    EXPECT_WORLD(138, 158, BLACK);
    EXPECT_WORLD(56, 100, BLACK);
    // The radius scales with the object.
    tile.GetGameObject().SetLocalScale({0.5f, 0.5f, 1});  // 80..120 x 70..130, radius 10
    Frame();
    EXPECT_WORLD(100, 100, GREEN);
    EXPECT_WORLD(81, 71, BLACK);
    EXPECT_WORLD(85, 100, GREEN);
    EXPECT_WORLD(76, 100, BLACK);
}

TEST_F(ShapeRendererTest, EllipseFillsTheInscribedEllipse) {
    // The half axes are 60 and 30. For (45, 125) the sum (54.5/60)² + (25.5/30)² is about 1.55,
    // above 1 and so outside.
    Add(Shape::Ellipse, 100, 100, {120, 60}, Color(1, 0, 0));
    Frame();
    EXPECT_WORLD(100, 100, RED);
    EXPECT_WORLD(45, 100, RED);
    EXPECT_WORLD(100, 127, RED);
    EXPECT_WORLD(45, 125, BLACK) << "the box's corner is outside";
    EXPECT_WORLD(100, 133, BLACK);
}

TEST_F(ShapeRendererTest, GradientRunsFromTopToBottomAndFadesWithTheTint) {
    auto& g = Add(Shape::Gradient, 100, 100, {100, 100}, Color::White());
    g.SetGradient(Color(1, 0, 0), Color(0, 0, 1));
    Frame();
    // The box spans 50..150, so the outer samples lie 1.5 units from its ends: about 1.5% of the
    // other colour, or 4 of 255.
    const Rgba8 top = World(100, 148), bottom = World(100, 52), middle = World(100, 100);
    EXPECT_GT(top.r, 240);
    EXPECT_LT(top.b, 15);
    EXPECT_GT(bottom.b, 240);
    EXPECT_LT(bottom.r, 15);
    EXPECT_NEAR(middle.r, 128, 8);
    EXPECT_NEAR(middle.b, 128, 8);
    g.SetAlpha(0.5f);
    Frame();
    // Half of about 251 red over black is near 126, within the allowed 6 of 128.
    EXPECT_NEAR(World(100, 148).r, 128, 6);
}

TEST_F(ShapeRendererTest, LineJoinsItsPointsRelativeToTheObject) {
    // The empty size does no harm, as a line takes its extent from its two points and its width.
    auto& line = Add(Shape::Line, 50, 50, {}, Color::White());
    line.SetLine({0, 0}, {100, 100}, 6);
    Frame();
    EXPECT_WORLD(100, 100, WHITE);
    EXPECT_WORLD(75, 75, WHITE);
    EXPECT_WORLD(100, 80, BLACK);
    EXPECT_WORLD(30, 30, BLACK);
    // The line runs from (50, 50) to (150, 150) in the world. Half the width of 6 is added on each
    // side, giving 47..153, a side of 106.
    const Rect box = line.WorldRect();
    EXPECT_EQ(box, (Rect{47, 47, 106, 106}));
}

TEST_F(ShapeRendererTest, RectangleUsesItsPivot) {
    auto& r = Add(Shape::Rectangle, 100, 100, {40, 20}, Color(0, 0, 1));
    // Pivot (1, 0) is the lower-right corner, so the box reaches left and up from the object's
    // position.
    r.SetPivot({1, 0});  // 60..100 x 100..120
    Frame();
    EXPECT_WORLD(62, 102, BLUE);
    EXPECT_WORLD(98, 118, BLUE);
    EXPECT_WORLD(102, 110, BLACK);
    EXPECT_WORLD(80, 98, BLACK);
}

}  // namespace
