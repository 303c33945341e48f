/*
 * Checks a renderer that records drawing calls instead of painting them. Each test makes its calls
 * between BeginFrame and EndFrame, then looks at the command list, the counts per kind or
 * LastFrameStats. Transform and blend mode get no entry of their own: a recorded draw carries the
 * values in force when it was made. An offscreen pass swaps in a size and transform of its own and
 * must put the frame's back when it ends.
 */
#include <gtest/gtest.h>

#include "platform/engine/render/NullRenderer.h"
#include "platform/engine/render/OffscreenTarget.h"

namespace {

using namespace engine;

TEST(NullRendererTest, RecordsEachCallWithItsParametersAndState) {
    NullRenderer r(400, 800);
    const Texture tile = Texture::FromImage(Image(4, 4), "tile");
    r.BeginFrame(Color::Black());
    EXPECT_EQ(r.Viewport(), (PixelRect{0, 0, 400, 800}));
    // The scale is 400 / 1088 = 800 / 2176, about 0.368, so the 272-wide rectangles below would be
    // 100 pixels wide on screen; the list keeps them in world units.
    const ViewTransform view = ViewTransform::Ortho({0, 0, 1088, 2176}, 400, 800);
    r.SetTransform(view);
    r.FillRect({0, 0, 272, 480}, Color(0, 0, 0, 0.1f));
    r.FillRoundedRect({272, 0, 272, 480}, 20, Color::White());
    r.SetBlendMode(BlendMode::Additive);
    TextureDraw glow;
    glow.dest = {10, 20, 30, 40};
    glow.source = {1, 1, 2, 2};
    glow.rotation = 45;
    glow.tint = Color(1, 1, 1, 0.5f);
    glow.flipY = true;
    r.DrawTexture(tile, glow);
    r.SetBlendMode(BlendMode::Alpha);
    r.FillCircle({5, 6}, 7, Color(1, 0, 0));
    r.FillGradient({0, 0, 10, 10}, Color::White(), Color::Black(), GradientDirection::Horizontal);
    r.DrawLine({0, 0}, {1, 1}, 3, Color::White());
    TextStyle style;
    style.size = 48;
    style.hAlign = HAlign::Center;
    r.DrawText("+12", {40, 480}, style);
    r.SetClip(PixelRect{1, 2, 3, 4});
    r.SetClip(std::nullopt);
    r.EndFrame();

    const auto& c = r.Commands();
    // Seven draws and two clip changes. The drawCalls figure checked below leaves the clips out
    // and is 7.
    ASSERT_EQ(c.size(), 9u);
    EXPECT_EQ(c[0].kind, DrawKind::Rect);
    EXPECT_EQ(c[0].rect, (Rect{0, 0, 272, 480}));
    EXPECT_FLOAT_EQ(c[0].color.a, 0.1f);
    EXPECT_EQ(c[0].transform, view);
    EXPECT_EQ(c[1].kind, DrawKind::RoundedRect);
    // What value holds depends on the kind: the corner radius here, the rotation for the texture
    // below.
    EXPECT_FLOAT_EQ(c[1].value, 20);
    EXPECT_EQ(c[2].kind, DrawKind::Texture);
    EXPECT_EQ(c[2].texture, tile);
    EXPECT_EQ(c[2].texture.Name(), "tile");
    EXPECT_EQ(c[2].rect, glow.dest);
    EXPECT_EQ(c[2].source, glow.source);
    EXPECT_FLOAT_EQ(c[2].value, 45);
    EXPECT_TRUE(c[2].flipY);
    EXPECT_FALSE(c[2].flipX);
    EXPECT_EQ(c[2].blend, BlendMode::Additive);
    EXPECT_EQ(c[3].kind, DrawKind::Ellipse);
    EXPECT_EQ(c[3].blend, BlendMode::Alpha);
    // A circle is recorded as an ellipse, with its radius 7 as both radii.
    EXPECT_EQ(c[3].b, (Vec2{7, 7}));
    EXPECT_EQ(c[4].kind, DrawKind::Gradient);
    EXPECT_FALSE(c[4].vertical);
    EXPECT_EQ(c[5].kind, DrawKind::Line);
    EXPECT_EQ(c[6].kind, DrawKind::Text);
    ASSERT_TRUE(c[6].style);
    EXPECT_EQ(c[6].style->hAlign, HAlign::Center);
    EXPECT_EQ(r.FindText("+12"), &c[6]);
    EXPECT_EQ(r.FindText("+13"), nullptr);
    EXPECT_EQ(c[7].kind, DrawKind::Clip);
    EXPECT_TRUE(c[7].hasClip);
    EXPECT_EQ(c[7].pixels, (PixelRect{1, 2, 3, 4}));
    EXPECT_FALSE(c[8].hasClip);
    EXPECT_EQ(r.LastFrameStats().drawCalls, 7);
    EXPECT_EQ(r.Count(DrawKind::Texture), 1u);

    // A new frame starts a new list and resets the state.
    r.BeginFrame(Color::White());
    EXPECT_TRUE(r.Commands().empty());
    EXPECT_EQ(r.Transform(), ViewTransform::Identity());
    EXPECT_EQ(r.GetBlendMode(), BlendMode::Alpha);
    EXPECT_EQ(r.FramesBegun(), 2);
}

TEST(NullRendererTest, OffscreenPassGivesAPictureOfItsSizeAndRestoresState) {
    NullRenderer r(100, 200);
    r.BeginFrame(Color::Black());
    r.SetTransform({2, -2, 0, 200});
    OffscreenTarget shot(30, 20);
    ASSERT_TRUE(r.BeginOffscreen(shot, Color(0, 0, 1)));
    EXPECT_EQ(r.Width(), 30);
    EXPECT_EQ(r.Transform(), ViewTransform::Identity());
    EXPECT_FALSE(r.BeginOffscreen(shot, Color::Clear()));
    r.FillRect({0, 0, 5, 5}, Color::White());
    ASSERT_TRUE(r.EndOffscreen(shot));
    EXPECT_FALSE(r.EndOffscreen(shot));
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Transform(), (ViewTransform{2, -2, 0, 200}));
    r.EndFrame();
    ASSERT_TRUE(shot.HasPixels());
    EXPECT_EQ(shot.Pixels().Width(), 30);
    EXPECT_EQ(shot.Pixels().Height(), 20);
    // Pixel (3, 3) lies inside the white 5 x 5 rectangle yet has the clear colour: the pass yields
    // a picture filled with that colour, and the draws leave no mark on it.
    EXPECT_EQ(shot.Pixels().At(3, 3), (Rgba8{0, 0, 255, 255}));
    // The refused second begin and second end add no entry, so both counts stay at 1.
    EXPECT_EQ(r.Count(DrawKind::BeginOffscreen), 1u);
    EXPECT_EQ(r.Count(DrawKind::EndOffscreen), 1u);
    const PngResult png = shot.EncodePng();
    EXPECT_TRUE(png.Ok());
}

TEST(NullRendererTest, WithRecordingOffCallsAreOnlyCounted) {
    NullRenderer r;
    r.SetRecording(false);
    r.BeginFrame(Color::Black());
    for (int i = 0; i < 10; ++i) r.FillRect({0, 0, 1, 1}, Color::White());
    r.EndFrame();
    EXPECT_TRUE(r.Commands().empty());
    EXPECT_EQ(r.LastFrameStats().drawCalls, 10);
}

}  // namespace
