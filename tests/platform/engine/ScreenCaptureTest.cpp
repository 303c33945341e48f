/*
 * Compares pictures taken through ScreenCapture with the frame the software renderer draws.
 * BuildScreen stacks four sources, two cameras and two pipeline passes, each with a colour and
 * place of its own, so a single pixel tells whether a source was included. The direct captures
 * render on request and stop below the GUI, while CaptureNextFrame queues a callback that gets the
 * finished frame with the GUI in it. Failures come back as a false result with an error text.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/engine/Physics2D.h"
#include "platform/engine/ScreenCapture.h"
#include "platform/engine/ShapeRenderer.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/engine/render/RenderPipeline.h"
#include "platform/engine/render/Renderer.h"
#include "tests/platform/engine/SceneRenderFixture.h"

namespace {

using namespace engine;
using namespace scenetest;

class ScreenCaptureTest : public SceneRenderFixture {
protected:
    // A world camera with a red square, an overlay camera with a green one, a UI pass drawing a blue bar
    // across the top and a GUI pass drawing white in the bottom-left corner.
    void BuildScreen() {
        // Passes draw in pixels counted from the top left, while cameras count world units
        // upwards. So the rectangle at y 180 in the GUI pass is at the bottom, and squares at
        // world y 100 sit at the middle height either way.
        PixelCamera(Color(0.2f, 0.2f, 0.2f), "world");
        AddSquare(60, 100, 40, Color(1, 0, 0), 0);
        auto& overlay = PixelCamera(Color::Black(), "overlay");
        // The higher depth puts this camera after the world camera. It must not clear, or its
        // background would wipe the red square, and its mask limits it to layer 5, where the green
        // square is.
        overlay.SetDepth(1);
        overlay.SetClearFlags(CameraClearFlags::Nothing);
        overlay.SetCullingMask(Physics2D::LayerBit(5));
        AddSquare(140, 100, 40, Color(0, 1, 0), 5);
        RenderPipeline::AddPass(RenderPipeline::UI_BASE_ORDER, "ui", [](Renderer& r) {
            r.FillRect({0, 0, 200, 20}, Color(0, 0, 1));
        });
        RenderPipeline::AddPass(RenderPipeline::GUI_ORDER, "gui", [](Renderer& r) {
            r.FillRect({0, 180, 20, 20}, Color::White());
        });
    }
    // x and y are the centre: 60, 100 with side 40 covers 40..80 by 80..120. The layer decides
    // whether the overlay camera sees the square.
    static void AddSquare(float x, float y, float side, Color color, int layer) {
        auto& o = Object("square", x, y);
        o.SetLayer(layer);
        auto& s = o.AddComponent<ShapeRenderer>();
        s.SetSize({side, side});
        s.SetColor(color);
    }
};

TEST_F(ScreenCaptureTest, ScreenshotHoldsEveryCameraAndTheUiButNotTheGui) {
    BuildScreen();
    const Image& frame = Frame();
    EXPECT_PIXEL(frame, 10, 190, WHITE) << "the GUI is on screen";

    const CaptureResult shot = ScreenCapture::CaptureScreenshot();
    ASSERT_TRUE(shot) << shot.error;
    ASSERT_EQ(shot.image.Width(), SIZE);
    ASSERT_EQ(shot.image.Height(), SIZE);
    EXPECT_PIXEL(shot.image, 60, 100, RED);
    EXPECT_PIXEL(shot.image, 140, 100, GREEN);
    EXPECT_PIXEL(shot.image, 100, 10, BLUE);
    EXPECT_PIXEL(shot.image, 10, 190, (Rgba8{51, 51, 51, 255})) << "the GUI is left out";
    // Apart from the GUI corner, the screenshot is the frame on screen.
    int differing = 0;
    // Each differing pixel adds 1. The 20 x 20 GUI corner is left out, and a tolerance of 2 per
    // comparison absorbs rounding.
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
            differing += !(x < 20 && y >= 180) && !rendertest::Near(shot.image.At(x, y), frame.At(x, y), 2);
    EXPECT_EQ(differing, 0);

    // Cameras only.
    const CaptureResult world = ScreenCapture::CaptureScreenshot(RenderPipeline::UI_BASE_ORDER - 1);
    ASSERT_TRUE(world);
    EXPECT_PIXEL(world.image, 100, 10, (Rgba8{51, 51, 51, 255}));

    // As PNG bytes that decode to the same picture, and as a texture.
    const PngResult png = ScreenCapture::CaptureScreenshotPng();
    ASSERT_TRUE(png) << png.error;
    const ImageResult decoded = ImageCodec::Decode(png.bytes, "screenshot");
    ASSERT_TRUE(decoded) << decoded.error;
    // PNG is lossless, so the pictures must be equal to the byte, with no tolerance.
    EXPECT_EQ(decoded.image, shot.image);
    const Texture texture = ScreenCapture::CaptureScreenshotAsTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture.Pixels(), shot.image);
}

TEST_F(ScreenCaptureTest, CaptureFromInsideAPassSkipsThatPass) {
    BuildScreen();
    std::optional<CaptureResult> inner;
    RenderPipeline::AddPass(RenderPipeline::UI_BASE_ORDER + 1, "share button", [&](Renderer&) {
        // inner stays empty until the capture returns. If the capture ran this pass again, the
        // test would still be true and the calls would nest without end, so the pipeline has to
        // skip the pass that is running.
        if (!inner) inner = ScreenCapture::CaptureScreenshot();
    });
    const Image& frame = Frame();
    ASSERT_TRUE(inner);
    ASSERT_TRUE(*inner) << inner->error;
    EXPECT_PIXEL(inner->image, 60, 100, RED);
    EXPECT_PIXEL(inner->image, 100, 10, BLUE);
    // The frame being drawn went on unharmed.
    EXPECT_PIXEL(frame, 60, 100, RED);
    EXPECT_PIXEL(frame, 140, 100, GREEN);
    EXPECT_PIXEL(frame, 10, 190, WHITE);
}

TEST_F(ScreenCaptureTest, NextFrameIsReadBackAsDrawnGuiIncluded) {
    BuildScreen();
    std::optional<CaptureResult> got;
    // The callback runs later, inside Frame, and writes to got by reference, so got must live
    // until then. The request counts as pending up to that point.
    ScreenCapture::CaptureNextFrame([&](const CaptureResult& r) { got = r; });
    EXPECT_EQ(ScreenCapture::PendingCaptures(), 1u);
    const Image& frame = Frame();
    ASSERT_TRUE(got);
    ASSERT_TRUE(*got) << got->error;
    EXPECT_EQ(got->image, frame);
    EXPECT_EQ(ScreenCapture::PendingCaptures(), 0u);
    // One request, one picture.
    got.reset();
    // Clearing got first makes a second call of the same callback visible.
    Frame();
    EXPECT_FALSE(got);
}

TEST_F(ScreenCaptureTest, WithoutARendererCapturesFail) {
    RenderPipeline::SetRenderer(nullptr);
    EXPECT_EQ(ScreenCapture::CaptureScreenshot().error, "no renderer");
    EXPECT_FALSE(ScreenCapture::CaptureScreenshotAsTexture());
    std::optional<CaptureResult> got;
    ScreenCapture::CaptureNextFrame([&](const CaptureResult& r) { got = r; });
    // Runs plain engine frames, since there is no renderer left to draw a picture with.
    RunFrames(2);
    ASSERT_TRUE(got) << "the request is answered, not left waiting";
    EXPECT_FALSE(*got);
    EXPECT_EQ(ScreenCapture::PendingCaptures(), 0u);
}

}  // namespace
