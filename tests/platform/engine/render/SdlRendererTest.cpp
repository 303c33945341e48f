#include <cmath>
#include <numbers>

#include "platform/engine/render/ImageCodec.h"
#include "platform/engine/render/OffscreenTarget.h"
#include "platform/engine/render/SdlRenderer.h"
#include "tests/platform/engine/render/RenderTestUtil.h"

namespace {

using namespace engine;
using namespace rendertest;

class SdlRendererTest : public SoftwareRenderFixture {
protected:
    // World units equal pixels, y up: world (x, y) is pixel (x, SIZE - y).
    void BeginYUp(Color clear = Color::Black()) {
        renderer->BeginFrame(clear);
        renderer->SetTransform(ViewTransform::Ortho({0, 0, float(SIZE), float(SIZE)}, SIZE, SIZE));
    }
    // A picture whose four quadrants are red, green, blue and white (top-left, top-right, bottom-left,
    // bottom-right).
    static Texture Quadrants(int side = 16) {
        Image image(side, side);
        const int h = side / 2;
        image.FillRect(0, 0, h, h, RED);
        image.FillRect(h, 0, h, h, GREEN);
        image.FillRect(0, h, h, h, BLUE);
        image.FillRect(h, h, h, h, WHITE);
        return Texture::FromImage(std::move(image), "quadrants");
    }
};

TEST_F(SdlRendererTest, RectanglesLandWhereTheYUpViewPutsThem) {
    BeginYUp();
    renderer->FillRect({10, 20, 50, 30}, Color(1, 0, 0));          // pixels x 10..59, y 150..179
    renderer->FillRect({100, 150, 40, 40}, Color(0, 0, 1, 0.5f));  // pixels x 100..139, y 10..49
    renderer->EndFrame();
    const Image f = Frame();
    EXPECT_PIXEL(f, 35, 165, RED);
    EXPECT_PIXEL(f, 10, 150, RED);
    EXPECT_PIXEL(f, 59, 179, RED);
    EXPECT_PIXEL(f, 9, 165, BLACK);
    EXPECT_PIXEL(f, 60, 165, BLACK);
    EXPECT_PIXEL(f, 35, 149, BLACK);
    EXPECT_PIXEL(f, 35, 180, BLACK);
    // Half-transparent blue over black.
    EXPECT_PIXEL(f, 120, 30, (Rgba8{0, 0, 128, 255}));
    EXPECT_PIXEL(f, 120, 50, BLACK);
}

TEST_F(SdlRendererTest, RoundedRectangleHasFilledMiddleClearCornersAndSoftArcs) {
    BeginYUp();
    renderer->FillRoundedRect({40, 40, 120, 80}, 20, Color::White());  // pixels x 40..160, y 80..160
    renderer->EndFrame();
    const Image f = Frame();
    EXPECT_PIXEL(f, 100, 120, WHITE);
    EXPECT_PIXEL(f, 41, 120, WHITE);  // left edge, mid-height: straight side, fully covered
    EXPECT_PIXEL(f, 100, 81, WHITE);  // top edge, mid-width
    EXPECT_PIXEL(f, 40, 80, BLACK);   // corner pixels lie outside the arc
    EXPECT_PIXEL(f, 42, 82, BLACK);
    EXPECT_PIXEL(f, 159, 159, BLACK);
    // Outside the sides: the soft rim reaches at most half a pixel out (the software renderer puts
    // triangle corners on whole pixels, so that half pixel shows as one pixel at half strength).
    EXPECT_LE(f.At(39, 120).r, 130);
    EXPECT_LE(f.At(160, 120).r, 130);
    EXPECT_PIXEL(f, 38, 120, BLACK);
    EXPECT_PIXEL(f, 161, 120, BLACK);
    // Along the arc some pixels are partly covered: edges are anti-aliased, not stepped.
    int partial = 0;
    for (int y = 80; y < 100; ++y)
        for (int x = 40; x < 60; ++x) partial += f.At(x, y).r > 20 && f.At(x, y).r < 235;
    EXPECT_GE(partial, 8);
}

TEST_F(SdlRendererTest, CircleCoversItsAreaWithSmoothEdge) {
    BeginYUp();
    const float r = 60;
    renderer->FillCircle({100, 100}, r, Color(0, 1, 0));
    renderer->EndFrame();
    const Image f = Frame();
    EXPECT_PIXEL(f, 100, 100, GREEN);
    EXPECT_PIXEL(f, 100, 100 - 57, GREEN);
    EXPECT_PIXEL(f, 100 + 57, 100, GREEN);
    // The corners of its bounding box stay clear.
    EXPECT_PIXEL(f, 40, 40, BLACK);
    EXPECT_PIXEL(f, 159, 159, BLACK);
    EXPECT_PIXEL(f, 100 + 45, 100 + 45, BLACK);  // 63.6 from the centre
    EXPECT_PIXEL(f, 100, 100 + 62, BLACK);
    // Summed coverage matches the true area within 1%, and the rim has partial pixels.
    double covered = 0;
    int partial = 0;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            covered += f.At(x, y).g / 255.0;
            partial += f.At(x, y).g > 20 && f.At(x, y).g < 235;
        }
    EXPECT_NEAR(covered, std::numbers::pi * r * r, std::numbers::pi * r * r * 0.01);
    EXPECT_GT(partial, 100);
}

TEST_F(SdlRendererTest, EllipseUsesBothRadii) {
    BeginYUp();
    renderer->FillEllipse({100, 100}, {80, 30}, Color::White());
    renderer->EndFrame();
    const Image f = Frame();
    EXPECT_PIXEL(f, 100 + 77, 100, WHITE);
    EXPECT_PIXEL(f, 100, 100 - 27, WHITE);
    EXPECT_PIXEL(f, 100, 100 - 40, BLACK);
    EXPECT_PIXEL(f, 100, 100 + 40, BLACK);
}

TEST_F(SdlRendererTest, GradientsRunTopToBottomAndLeftToRight) {
    BeginYUp();
    renderer->FillGradient({0, 100, 100, 100}, Color(1, 0, 0), Color(0, 0, 1), GradientDirection::Vertical);
    renderer->FillGradient({100, 100, 100, 100}, Color(0, 0, 0), Color(1, 1, 1),
                           GradientDirection::Horizontal);
    renderer->EndFrame();
    const Image f = Frame();
    // Vertical: red at the top of the rectangle on screen, blue at its bottom, mixed between.
    EXPECT_GT(f.At(50, 1).r, 240);
    EXPECT_LT(f.At(50, 1).b, 15);
    EXPECT_GT(f.At(50, 98).b, 240);
    EXPECT_NEAR(f.At(50, 50).r, 128, 8);
    EXPECT_NEAR(f.At(50, 50).b, 128, 8);
    for (int y = 1; y < 99; ++y) EXPECT_LE(f.At(50, y + 1).r, f.At(50, y).r) << y;
    // Horizontal: dark at the left, light at the right.
    EXPECT_LT(f.At(101, 50).g, 15);
    EXPECT_GT(f.At(198, 50).g, 240);
    EXPECT_NEAR(f.At(150, 50).g, 128, 8);
    EXPECT_PIXEL(f, 50, 150, BLACK);  // nothing below the gradients
}

TEST_F(SdlRendererTest, TexturedSpriteIsTintedFadedFlippedAndCut) {
    const Texture t = Quadrants();
    renderer->BeginFrame(Color::Black());  // pixel view, y down
    TextureDraw plain;
    plain.dest = {0, 0, 32, 32};
    renderer->DrawTexture(t, plain);
    TextureDraw tinted = plain;
    tinted.dest = {40, 0, 32, 32};
    tinted.tint = Color(1, 1, 1, 0.5f);
    renderer->DrawTexture(t, tinted);
    TextureDraw coloured = plain;
    coloured.dest = {80, 0, 32, 32};
    coloured.tint = Color(0.5f, 1, 0);
    renderer->DrawTexture(t, coloured);
    TextureDraw flipped = plain;
    flipped.dest = {120, 0, 32, 32};
    flipped.flipX = true;
    renderer->DrawTexture(t, flipped);
    TextureDraw cut = plain;
    cut.dest = {160, 0, 32, 32};
    cut.source = {8, 8, 8, 8};  // the white quadrant only
    renderer->DrawTexture(t, cut);
    renderer->EndFrame();
    const Image f = Frame();
    EXPECT_PIXEL(f, 8, 8, RED);
    EXPECT_PIXEL(f, 24, 8, GREEN);
    EXPECT_PIXEL(f, 8, 24, BLUE);
    EXPECT_PIXEL(f, 24, 24, WHITE);
    EXPECT_PIXEL(f, 48, 8, (Rgba8{128, 0, 0, 255}));          // half alpha over black
    EXPECT_PIXEL(f, 112 - 8, 24, (Rgba8{128, 255, 0, 255}));  // white * (0.5, 1, 0)
    EXPECT_PIXEL(f, 88, 8, (Rgba8{128, 0, 0, 255}));
    EXPECT_PIXEL(f, 128, 8, GREEN);  // mirrored: green now on the left
    EXPECT_PIXEL(f, 144, 8, RED);
    EXPECT_PIXEL(f, 164, 4, WHITE);
    EXPECT_PIXEL(f, 188, 28, WHITE);
}

TEST_F(SdlRendererTest, SpriteStaysUprightInAYUpViewAndTurnsCounterClockwise) {
    const Texture t = Quadrants();
    BeginYUp();
    TextureDraw upright;
    upright.dest = {20, 140, 40, 40};  // pixels x 20..60, y 20..60
    renderer->DrawTexture(t, upright);
    TextureDraw turned = upright;
    turned.dest = {120, 140, 40, 40};  // pixels x 120..160, y 20..60
    turned.rotation = 90;              // a quarter turn counter-clockwise on screen
    renderer->DrawTexture(t, turned);
    renderer->EndFrame();
    const Image f = Frame();
    EXPECT_PIXEL(f, 30, 30, RED);  // the picture's top-left quadrant is at the top-left on screen
    EXPECT_PIXEL(f, 50, 50, WHITE);
    // Counter-clockwise: the top-right (green) quadrant moves to the top-left, red to the bottom-left.
    EXPECT_PIXEL(f, 130, 30, GREEN);
    EXPECT_PIXEL(f, 130, 50, RED);
    EXPECT_PIXEL(f, 150, 50, BLUE);
}

TEST_F(SdlRendererTest, AdditiveBlendAddsLightAlphaBlendCovers) {
    renderer->BeginFrame(Color(0, 0, 1));
    renderer->SetBlendMode(BlendMode::Additive);
    renderer->FillRect({0, 0, 50, 50}, Color(1, 0, 0));
    renderer->FillCircle({125, 25}, 20, Color(1, 0, 0, 0.5f));
    renderer->SetBlendMode(BlendMode::Alpha);
    renderer->FillRect({50, 0, 50, 50}, Color(1, 0, 0));
    const Texture glow = Texture::FromImage(Image(4, 4, Rgba8{0, 255, 0, 255}), "glow");
    renderer->SetBlendMode(BlendMode::Additive);
    TextureDraw d;
    d.dest = {0, 100, 50, 50};
    renderer->DrawTexture(glow, d);
    renderer->EndFrame();
    const Image f = Frame();
    EXPECT_PIXEL(f, 25, 25, (Rgba8{255, 0, 255, 255}));
    EXPECT_PIXEL(f, 75, 25, RED);
    EXPECT_PIXEL(f, 125, 25, (Rgba8{128, 0, 255, 255}));
    EXPECT_PIXEL(f, 25, 125, (Rgba8{0, 255, 255, 255}));
}

TEST_F(SdlRendererTest, ViewportMovesTheOriginAndClipCutsDrawing) {
    renderer->BeginFrame(Color::Black());
    renderer->SetViewport({100, 100, 100, 100});
    renderer->FillRect({0, 0, 10, 10}, Color(1, 0, 0));  // at pixel 100,100
    renderer->SetViewport({0, 0, SIZE, SIZE});
    renderer->SetClip(PixelRect{0, 0, 50, 200});
    renderer->FillRect({0, 0, 100, 50}, Color(0, 1, 0));  // only x < 50 survives
    renderer->SetClip(PixelRect{300, 300, 10, 10});       // off the target: nothing survives
    renderer->FillRect({0, 60, 100, 10}, Color::White());
    renderer->SetClip(std::nullopt);
    renderer->FillRect({0, 80, 10, 10}, Color(0, 0, 1));
    renderer->EndFrame();
    const Image f = Frame();
    EXPECT_PIXEL(f, 105, 105, RED);
    EXPECT_PIXEL(f, 99, 99, BLACK);
    EXPECT_PIXEL(f, 110, 110, BLACK);
    EXPECT_PIXEL(f, 25, 25, GREEN);
    EXPECT_PIXEL(f, 75, 25, BLACK);
    EXPECT_PIXEL(f, 25, 65, BLACK);
    EXPECT_PIXEL(f, 5, 85, BLUE);
}

TEST_F(SdlRendererTest, LinesAndMeshes) {
    renderer->BeginFrame(Color::Black());
    renderer->DrawLine({10, 20}, {190, 20}, 0, Color::White());   // one pixel
    renderer->DrawLine({10, 60}, {190, 60}, 10, Color(1, 0, 0));  // y 55..65
    const Vertex tri[3] = {
        {{20, 100}, Color(0, 1, 0), {}}, {{180, 100}, Color(0, 1, 0), {}}, {{100, 180}, Color(0, 1, 0), {}}};
    const int good[3] = {0, 1, 2};
    renderer->DrawMesh(Texture(), tri, good);
    const int bad[6] = {0, 1, 7, -1, 2, 1};  // out-of-range indices: dropped, never read
    renderer->DrawMesh(Texture(), tri, bad);
    renderer->EndFrame();
    const Image f = Frame();
    EXPECT_PIXEL(f, 100, 20, WHITE);
    EXPECT_PIXEL(f, 100, 22, BLACK);
    EXPECT_PIXEL(f, 100, 60, RED);
    EXPECT_PIXEL(f, 100, 57, RED);
    EXPECT_PIXEL(f, 100, 68, BLACK);
    EXPECT_PIXEL(f, 100, 120, GREEN);
    EXPECT_PIXEL(f, 30, 170, BLACK);
}

TEST_F(SdlRendererTest, DeviceCopiesAreMadeOnFirstDrawUpdatedAndReleased) {
    Texture t = Texture::FromImage(Image(8, 8, RED), "changing");
    EXPECT_EQ(renderer->DeviceTextureCount(), 0u);
    TextureDraw d;
    d.dest = {0, 0, 8, 8};
    renderer->BeginFrame(Color::Black());
    renderer->DrawTexture(t, d);
    renderer->EndFrame();
    EXPECT_EQ(renderer->DeviceTextureCount(), 1u);
    EXPECT_EQ(renderer->LastFrameStats().textureUploads, 1);
    EXPECT_PIXEL(Frame(), 4, 4, RED);

    renderer->BeginFrame(Color::Black());
    renderer->DrawTexture(t, d);
    renderer->EndFrame();
    EXPECT_EQ(renderer->LastFrameStats().textureUploads, 0);

    t.Update(Image(16, 16, BLUE));  // new size too
    renderer->BeginFrame(Color::Black());
    d.dest = {0, 0, 16, 16};
    renderer->DrawTexture(t, d);
    renderer->EndFrame();
    EXPECT_EQ(renderer->LastFrameStats().textureUploads, 1);
    EXPECT_PIXEL(Frame(), 12, 12, BLUE);

    t = Texture();
    renderer->BeginFrame(Color::Black());
    renderer->EndFrame();
    EXPECT_EQ(renderer->DeviceTextureCount(), 0u);
}

TEST_F(SdlRendererTest, OffscreenPassCapturesItsOwnPictureAndLeavesTheFrameAlone) {
    BeginYUp(Color(0, 0, 1));
    renderer->FillRect({0, 0, 20, 20}, Color(1, 0, 0));  // bottom-left of the screen
    const ViewTransform screenView = renderer->Transform();
    renderer->SetClip(PixelRect{0, 0, 100, 200});

    OffscreenTarget target(64, 32);
    ASSERT_TRUE(renderer->BeginOffscreen(target, Color(0, 0, 0, 0)));
    EXPECT_EQ(renderer->Width(), 64);
    EXPECT_EQ(renderer->Height(), 32);
    EXPECT_FALSE(renderer->BeginOffscreen(target, Color::Clear()));  // no nesting
    renderer->FillRect({8, 8, 16, 16}, Color(0, 1, 0));
    renderer->FillCircle({48, 16}, 10, Color::White());
    ASSERT_TRUE(renderer->EndOffscreen(target));
    EXPECT_EQ(renderer->Transform(), screenView);
    renderer->FillRect({150, 150, 20, 20}, Color::White());  // still clipped away (x >= 100)
    renderer->EndFrame();

    ASSERT_TRUE(target.HasPixels());
    const Image& shot = target.Pixels();
    ASSERT_EQ(shot.Width(), 64);
    ASSERT_EQ(shot.Height(), 32);
    EXPECT_PIXEL(shot, 16, 16, GREEN);
    EXPECT_PIXEL(shot, 48, 16, WHITE);
    EXPECT_EQ(shot.At(2, 2).a, 0);  // cleared to transparent
    const Image screen = Frame();
    EXPECT_PIXEL(screen, 10, 190, RED);
    EXPECT_PIXEL(screen, 16, 16, BLUE);  // the offscreen drawing did not reach the screen
    EXPECT_PIXEL(screen, 160, 40, BLUE);

    // The PNG of the capture decodes back to the same pixels.
    const PngResult png = target.EncodePng();
    ASSERT_TRUE(png.Ok()) << png.error;
    const ImageResult back = ImageCodec::Decode(png.bytes, "capture.png");
    ASSERT_TRUE(back.Ok()) << back.error;
    EXPECT_EQ(back.image, shot);
}

TEST_F(SdlRendererTest, ReadPixelsMatchesTheSurface) {
    renderer->BeginFrame(Color(0, 0, 0, 1));
    renderer->FillCircle({60, 70}, 30, Color(1, 0.5f, 0.25f));
    renderer->EndFrame();
    const Image f = Frame();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(renderer->Surface(), SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(s, nullptr);
    int differ = 0;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            differ += !(f.At(x, y) == Rgba8{p[0], p[1], p[2], p[3]});
        }
    SDL_FreeSurface(s);
    EXPECT_EQ(differ, 0);
}

}  // namespace
