/*
 * Checks orthographic cameras, from the mapping between screen and world to the pixels they draw.
 * The mapping tests need no renderer, while the others place coloured squares, render a frame and
 * probe single pixels. Enabled cameras take part in the render pipeline as passes, ordered by
 * depth, and each applies its own viewport, culling mask and clear mode. World and screen y run
 * upwards but picture rows run downwards, which matters for every pixel probe given in picture
 * coordinates.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Camera.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/ShapeRenderer.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/engine/render/NullRenderer.h"
#include "platform/engine/render/OffscreenTarget.h"
#include "platform/engine/render/RenderPipeline.h"
#include "tests/platform/engine/SceneRenderFixture.h"

namespace {

using namespace engine;
using namespace scenetest;

using CameraMappingTest = testsupport::WorldFixture;

// The position is the centre, so a side of 40 at x = 100 covers 80 to 120. The object lives in the
// world, and the returned reference is to its component.
ShapeRenderer& Square(const std::string& name, float x, float y, float side, Color color, int layer = 0) {
    auto& o = GameObject::Create(name);
    o.SetPosition({x, y, 0});
    o.SetLayer(layer);
    auto& s = o.AddComponent<ShapeRenderer>();
    s.SetSize({side, side});
    s.SetColor(color);
    return s;
}

TEST_F(CameraMappingTest, ScreenAndWorldPointsMapThroughTheViewport) {
    Camera::SetScreenSize(Vec2{540, 960});
    auto& o = GameObject::Create("camera");
    o.SetPosition({10, 20, -10});
    auto& cam = o.AddComponent<Camera>();
    cam.SetOrthographicSize(5);  // 10 units tall; 5.625 wide on a 9:16 screen

    struct Case {
        Rect viewport;
        Vec2 screen;
        Vec2 world;
    };
    // Half the width is 5 * 540 / 960 = 2.8125. The lower-right quarter spans pixels x 270 to 540
    // and y 0 to 480 and has the same aspect, so its corner {270, 0} maps to the same world point
    // as the corner of the full screen.
    const Case cases[] = {
        {{0, 0, 1, 1}, {270, 480}, {10, 20}},            // centre
        {{0, 0, 1, 1}, {0, 0}, {10 - 2.8125f, 15}},      // bottom-left corner of the screen
        {{0, 0, 1, 1}, {540, 960}, {10 + 2.8125f, 25}},  // top-right
        {{0.5f, 0, 0.5f, 0.5f}, {405, 240}, {10, 20}},   // centre of the lower-right quarter
        {{0.5f, 0, 0.5f, 0.5f}, {270, 0}, {10 - 2.8125f, 15}},
        {{0, 0.5f, 1, 0.5f}, {270, 960}, {10 + 0, 25}},  // a wide strip: aspect 540 / 480
    };
    for (const Case& c : cases) {
        cam.SetViewportRect(c.viewport);
        const Vec2 w = cam.ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-3f) << c.viewport.x << "," << c.viewport.y << " " << c.screen.x;
        EXPECT_NEAR(w.y, c.world.y, 1e-3f) << c.viewport.x << "," << c.viewport.y << " " << c.screen.y;
        // The way back must return the starting pixel. The tolerance is now in pixels, of which 96
        // make one world unit in the full viewport.
        const Vec2 back = cam.WorldToScreenPoint(w);
        EXPECT_NEAR(back.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(back.y, c.screen.y, 1e-2f);
    }
    cam.SetViewportRect({0, 0.5f, 1, 0.5f});
    EXPECT_NEAR(cam.Aspect(), 540.f / 480.f, 1e-5f);
    // The height stays 10 units whatever the viewport; only the width follows the aspect, here 10
    // * 1.125 = 11.25.
    EXPECT_NEAR(cam.ViewRect().w, 10 * 540.f / 480.f, 1e-4f);

    // z passes through; the camera follows its object.
    o.SetPosition({0, 0, -10});
    // With the full viewport {270, 480} is the centre again, so the result is the camera's new x
    // and y, with z still 3 and not shifted by the camera's -10.
    cam.SetViewportRect({0, 0, 1, 1});
    const Vec3 p = cam.ScreenToWorldPoint(Vec3{270, 480, 3});
    EXPECT_EQ(p, (Vec3{0, 0, 3}));
}

TEST_F(CameraMappingTest, MainIsTheEnabledCameraTaggedMainElseTheFirstEnabled) {
    EXPECT_EQ(Camera::Main(), nullptr);
    auto& a = GameObject::Create("a").AddComponent<Camera>();
    auto& b = GameObject::Create("b").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &a);
    b.SetMainTagged(true);
    EXPECT_EQ(Camera::Main(), &b);
    // A tag counts only while its camera is enabled, so the choice falls back to the untagged one.
    b.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &a);
    // A camera on an inactive object is passed over just like a disabled one.
    a.GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    // The tag outlived being disabled and works again without being set anew.
    b.SetEnabled(true);
    EXPECT_EQ(Camera::Main(), &b);
    // No frame runs between this call and the check, so the camera must drop out as soon as its
    // destruction is requested.
    GameObject::Destroy(b.GetGameObject());
    EXPECT_EQ(Camera::Main(), nullptr) << "a camera being destroyed is not the main one";
}

class CameraRenderTest : public SceneRenderFixture {};

TEST_F(CameraRenderTest, ClearsItsBackgroundAndDrawsWhatItSees) {
    auto& cam = PixelCamera(Color(0, 0, 1));
    Square("red", 100, 100, 40, Color(1, 0, 0));
    Frame();
    EXPECT_WORLD(100, 100, RED);
    // The square covers 80 to 120: 81 lies just inside its edge and 78 just outside.
    EXPECT_WORLD(81, 81, RED);
    EXPECT_WORLD(78, 100, BLUE);
    EXPECT_WORLD(5, 195, BLUE);
    // Clearing the background is not counted as a draw.
    EXPECT_EQ(cam.LastDrawCount(), 1);

    // Moving the camera moves the view: the square is now left of centre.
    cam.GetGameObject().SetPosition({150, 100, -10});
    Frame();
    // EXPECT_WORLD keeps using the coordinates of the unmoved view. The square still stands at x =
    // 100, but the camera moved 50 to the right, so it shows up at 50.
    EXPECT_WORLD(50, 100, RED);
    EXPECT_WORLD(100, 100, BLUE);
}

TEST_F(CameraRenderTest, OverlayCameraThatClearsNothingDrawsOverTheOneBelow) {
    auto& below = PixelCamera(Color(1, 0, 0), "below");
    // The lower camera leaves out layer 5, so the green square can only come from the overlay.
    below.SetCullingMask(Physics2D::LayerBit(0));
    auto& overlay = PixelCamera(Color(0, 0, 1), "overlay");
    overlay.SetDepth(5);
    overlay.SetCullingMask(Physics2D::LayerBit(5));
    overlay.SetClearFlags(CameraClearFlags::Nothing);
    Square("hud", 100, 100, 20, Color(0, 1, 0), 5);
    Frame();
    EXPECT_WORLD(100, 100, GREEN);
    EXPECT_WORLD(20, 20, RED) << "the overlay left the lower camera's picture";

    // The same overlay clearing to its colour hides everything below.
    overlay.SetClearFlags(CameraClearFlags::SolidColor);
    Frame();
    EXPECT_WORLD(100, 100, GREEN);
    EXPECT_WORLD(20, 20, BLUE);

    // Depth decides which camera draws last.
    overlay.SetDepth(-5);
    // Now the overlay draws first, and the lower camera's red clear covers both its blue
    // background and its square.
    Frame();
    EXPECT_WORLD(20, 20, RED);
    EXPECT_WORLD(100, 100, RED) << "the overlay drew first and was painted over";
}

TEST_F(CameraRenderTest, ViewportLimitsTheDrawingToItsPartOfTheScreen) {
    // Shows up where no camera draws, which makes the three empty quarters recognisable.
    RenderPipeline::SetBackground(Color::Black());
    auto& cam = PixelCamera(Color(0, 0, 1));
    cam.SetViewportRect({0, 0, 0.5f, 0.5f});  // the bottom-left quarter: pixels x 0..99, y 100..199
    // The view keeps its height: 200 units over 100 pixels, centred on the camera.
    Square("centre", 100, 100, 20, Color(1, 1, 1));
    const Image& f = Frame();
    EXPECT_PIXEL(f, 50, 150, WHITE);
    // At two units per pixel the square of 20 is 10 pixels wide, about 45 to 55, so 57 already
    // shows the background.
    EXPECT_PIXEL(f, 50 + 7, 150, (Rgba8{0, 0, 255, 255}));
    EXPECT_PIXEL(f, 10, 190, (Rgba8{0, 0, 255, 255}));
    EXPECT_PIXEL(f, 150, 150, BLACK);
    EXPECT_PIXEL(f, 50, 50, BLACK);
    EXPECT_PIXEL(f, 150, 50, BLACK);
    // Screen points map through the viewport too.
    const Vec2 w = cam.ScreenToWorldPoint(Vec2{50, 50});
    EXPECT_NEAR(w.x, 100, 1e-3f);
    EXPECT_NEAR(w.y, 100, 1e-3f);
}

TEST_F(CameraRenderTest, CullingMaskPicksLayersPerCamera) {
    auto& left = PixelCamera(Color::Black(), "left");
    left.SetViewportRect({0, 0, 0.5f, 1});
    left.SetCullingMask(Physics2D::LayerBit(0) | Physics2D::LayerBit(11));
    auto& right = PixelCamera(Color::Black(), "right");
    right.SetViewportRect({0.5f, 0, 0.5f, 1});
    right.SetCullingMask(Physics2D::LayerBit(12));
    // World y 150 lands in picture row 50 and y 50 in row 150, because rows count from the top.
    Square("tile", 100, 150, 40, Color(1, 0, 0), 11);
    Square("background", 100, 50, 40, Color(0, 1, 0), 12);
    const Image& f = Frame();
    // Each half shows the whole 100-unit-wide view around x = 100, squeezed to 100 pixels.
    EXPECT_PIXEL(f, 50, 50, RED);
    EXPECT_PIXEL(f, 50, 150, BLACK) << "layer 12 is not in the left camera's mask";
    EXPECT_PIXEL(f, 150, 150, GREEN);
    EXPECT_PIXEL(f, 150, 50, BLACK) << "layer 11 is not in the right camera's mask";
    EXPECT_EQ(left.LastDrawCount(), 1);
    EXPECT_EQ(right.LastDrawCount(), 1);
}

TEST_F(CameraRenderTest, ThingsOutsideTheViewAreNotDrawn) {
    auto& cam = PixelCamera();
    Square("inside", 100, 100, 10, Color::White());
    Square("edge", 205, 100, 10, Color::White());  // reaches x = 200, the view's edge
    Square("outside", 300, 100, 10, Color::White());
    Square("far", 100, -400, 10, Color::White());
    Frame();
    // The inside square and the one that merely touches the edge count; the other two are skipped
    // before drawing.
    EXPECT_EQ(cam.LastDrawCount(), 2);
}

TEST_F(CameraRenderTest, DisabledOrDestroyedCamerasStopDrawing) {
    auto& cam = PixelCamera(Color(1, 0, 0));
    // Taken with the camera already present, so its own pass is included and must vanish when it
    // is disabled.
    const size_t passes = RenderPipeline::PassCount();
    Frame();
    EXPECT_WORLD(100, 100, RED);
    cam.SetEnabled(false);
    EXPECT_EQ(RenderPipeline::PassCount(), passes - 1);
    RenderPipeline::SetBackground(Color(0, 1, 0));
    Frame();
    EXPECT_WORLD(100, 100, GREEN);
    // Enabled again first, so that the lower pass count below is due to the destruction and not to
    // the earlier disabling.
    cam.SetEnabled(true);
    GameObject::Destroy(cam.GetGameObject());
    // Lets the requested destruction be carried out before the passes are counted.
    RunFrames(1);
    EXPECT_EQ(RenderPipeline::PassCount(), passes - 1);
    Frame();
    EXPECT_WORLD(100, 100, GREEN);
}

TEST_F(CameraRenderTest, CaptureRendersTheCameraAloneIntoAPicture) {
    auto& cam = PixelCamera(Color(0, 0, 1));
    Square("red", 100, 100, 100, Color(1, 0, 0));
    const CaptureResult c = cam.Capture(100, 100);  // half size: the square covers 25..75
    ASSERT_TRUE(c) << c.error;
    ASSERT_EQ(c.image.Width(), 100);
    ASSERT_EQ(c.image.Height(), 100);
    EXPECT_PIXEL(c.image, 50, 50, RED);
    EXPECT_PIXEL(c.image, 30, 70, RED);
    EXPECT_PIXEL(c.image, 20, 50, BLUE);
    EXPECT_PIXEL(c.image, 50, 80, BLUE);

    const PngResult png = cam.CapturePng(100, 100);
    ASSERT_TRUE(png) << png.error;
    const ImageResult decoded = ImageCodec::Decode(png.bytes, "capture");
    ASSERT_TRUE(decoded) << decoded.error;
    // PNG is lossless, so the decoded picture must match the direct capture pixel for pixel.
    EXPECT_EQ(decoded.image, c.image);

    // A wider picture keeps the height and shows more to the sides.
    const CaptureResult wide = cam.Capture(200, 100);
    ASSERT_TRUE(wide);
    EXPECT_PIXEL(wide.image, 100, 50, RED);
    EXPECT_PIXEL(wide.image, 60, 50, BLUE);
}

TEST_F(CameraRenderTest, CaptureFailsCleanlyWithoutARendererOrSize) {
    auto& cam = PixelCamera();
    // A width of zero is refused even though a renderer is present.
    EXPECT_FALSE(cam.Capture(0, 10));
    RenderPipeline::SetRenderer(nullptr);
    const CaptureResult c = cam.Capture(10, 10);
    EXPECT_FALSE(c);
    EXPECT_EQ(c.error, "no renderer");
    EXPECT_FALSE(cam.CapturePng(10, 10));
}

TEST_F(CameraRenderTest, TargetTextureTakesTheDrawingOffTheScreen) {
    RenderPipeline::SetBackground(Color(0, 1, 0));
    auto& cam = PixelCamera(Color(0, 0, 1));
    Square("red", 100, 100, 100, Color(1, 0, 0));
    // The 200-unit view on 50 pixels makes 4 units per pixel, so the square covers about 12 to 37.
    // The test shares ownership to read the pixels after the frame.
    auto target = std::make_shared<OffscreenTarget>(50, 50);
    cam.SetTargetTexture(target);
    Frame();
    EXPECT_WORLD(100, 100, GREEN) << "drawn into the target, not the screen";
    ASSERT_TRUE(target->HasPixels());
    EXPECT_PIXEL(target->Pixels(), 25, 25, RED);
    EXPECT_PIXEL(target->Pixels(), 5, 5, BLUE);
    // While the target is set, screen points are the target's pixels.
    EXPECT_EQ(cam.ScreenSize(), (Vec2{50, 50}));

    cam.SetTargetTexture(nullptr);
    Frame();
    EXPECT_WORLD(100, 100, RED);
}

TEST_F(CameraRenderTest, StateOfTheRendererIsRestoredAfterTheCamera) {
    // Records its commands instead of producing pixels, which lets the test look at their order
    // and arguments.
    auto recorder = std::make_shared<NullRenderer>(200, 200);
    RenderPipeline::SetRenderer(recorder);
    auto& cam = PixelCamera();
    cam.SetViewportRect({0.25f, 0.25f, 0.5f, 0.5f});
    bool checked = false;
    // The state is examined inside a later pass, where a viewport or transform left over from the
    // camera would spoil the drawing. The flag proves that the pass ran, since otherwise its
    // checks would be skipped silently.
    RenderPipeline::AddPass(100, "after", [&](Renderer& r) {
        checked = true;
        EXPECT_EQ(r.Viewport(), (PixelRect{0, 0, 200, 200}));
        EXPECT_EQ(r.Transform(), ViewTransform::Identity());
    });
    RenderPipeline::RenderFrame();
    EXPECT_TRUE(checked);
    // The camera set its viewport (x 50..149, y 50..149) and cleared it.
    ASSERT_GE(recorder->Commands().size(), 2u);
    EXPECT_EQ(recorder->Commands()[0].kind, DrawKind::Viewport);
    // A quarter of 200 is 50 and half of it is 100. The viewport must come before the rectangle
    // that clears, or the clear would not be confined to it.
    EXPECT_EQ(recorder->Commands()[0].pixels, (PixelRect{50, 50, 100, 100}));
    EXPECT_EQ(recorder->Commands()[1].kind, DrawKind::Rect);
}

}  // namespace
