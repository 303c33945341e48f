/*
 * Checks which draw commands an image widget produces as a plain rect, rounded rect, sliced
 * border, partial fill or sprite, and how a progress bar drives its foreground image. Widgets are
 * placed on a canvas, a frame is run, and the recorded commands of one kind are compared with
 * worked-out rects. Target rects are y up around the canvas centre, while source rects count
 * picture rows down from the top. The last case draws through SDL's software renderer and checks
 * pixels, clipping included.
 */
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/engine/Resources.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/engine/render/SdlRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ProgressBar.h"
#include "tests/platform/engine/render/RenderTestUtil.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using engine::DrawKind;
using engine::Rect;
using engine::Vec2;

class ImageTest : public uitest::UiFixture {
protected:
    // Copies the matching commands in drawing order, so a result can be indexed by piece and does
    // not change when another frame is run.
    std::vector<engine::DrawCommand> Of(DrawKind kind) const {
        std::vector<engine::DrawCommand> out;
        for (auto& c : renderer->Commands())
            if (c.kind == kind) out.push_back(c);
        return out;
    }
    static engine::Texture Picture(int w, int h) {
        return engine::Texture::FromImage(engine::Image(w, h, {255, 255, 255, 255}), "picture");
    }
};

TEST_F(ImageTest, SlicedImageKeepsItsBordersAndStretchesTheMiddle) {
    auto& image = Make<ui::Image>(MakeCanvas(), "Frame", {}, {200, 100});
    image.SetTexture(Picture(30, 30));
    image.SetType(ui::Image::Type::Sliced);
    image.SetBorder({10, 10, 10, 10});
    RunFrames(1);
    auto draws = Of(DrawKind::Texture);
    ASSERT_EQ(draws.size(), 9u);
    // Bottom row first (y up): the bottom-left corner takes the picture's bottom-left 10 x 10.
    EXPECT_EQ(draws[0].rect, (Rect{-100, -50, 10, 10}));
    EXPECT_EQ(draws[0].source, (Rect{0, 20, 10, 10}));
    // Index 4 is the middle of the three by three pieces. It gets what the borders leave, 200 - 20
    // = 180 by 100 - 20 = 80, stretched from the picture's central 10 x 10.
    EXPECT_EQ(draws[4].rect, (Rect{-90, -40, 180, 80}));
    EXPECT_EQ(draws[4].source, (Rect{10, 10, 10, 10}));
    EXPECT_EQ(draws[8].rect, (Rect{90, 40, 10, 10}));
    EXPECT_EQ(draws[8].source, (Rect{20, 0, 10, 10}));

    // Smaller than its borders: they shrink together.
    image.SetSizeDelta({10, 100});
    RunFrames(1);
    draws = Of(DrawKind::Texture);
    // The left and right borders need 20 units but the rect is only 10 wide, so they are halved
    // from 10 to 5.
    EXPECT_EQ(draws[0].rect.w, 5);
}

TEST_F(ImageTest, EngineSpriteGivesPictureRectBorderAndScale) {
    auto& image = Make<ui::Image>(MakeCanvas(), "Frame", {}, {200, 100});
    // A 30 x 30 part of a larger picture at 200 pixels a unit: two picture pixels per canvas unit.
    const auto sprite =
        engine::Sprite::Create(Picture(64, 64), {2, 4, 30, 30}, {0.5f, 0.5f}, 200, {10, 10, 10, 10});
    image.SetSprite(sprite);
    image.SetType(ui::Image::Type::Sliced);
    // The sprite's 200 pixels a unit reads as 2 on the image, while GetSprite further down still
    // returns the original 200.
    EXPECT_EQ(image.PixelsPerUnit(), 2);
    RunFrames(1);
    auto draws = Of(DrawKind::Texture);
    ASSERT_EQ(draws.size(), 9u);
    EXPECT_EQ(draws[0].rect, (Rect{-100, -50, 5, 5})) << "a 10-pixel border is 5 units";
    // The source stays inside the sprite's part of the picture: x starts at 2, and the bottom 10
    // rows start at 4 + 30 - 10 = 24.
    EXPECT_EQ(draws[0].source, (Rect{2, 24, 10, 10}));
    // Native size is the sprite's rect divided by the scale: 30 / 2 = 15 units each way.
    image.SetNativeSize();
    EXPECT_EQ(image.Size(), Vec2(15, 15));
    EXPECT_EQ(image.GetSprite().Border(), sprite.Border());
    EXPECT_EQ(image.GetSprite().PixelsPerUnit(), 200);
}

TEST_F(ImageTest, FilledImagesDrawTheFilledPart) {
    auto& canvas = MakeCanvas();
    auto& bar = Make<ui::Image>(canvas, "Bar", {}, {400, 40});
    bar.SetTexture(Picture(100, 10));
    bar.SetType(ui::Image::Type::Filled);
    // A quarter cuts the target and the source alike, 400 to 100 units and 100 to 25 pixels, so
    // the picture is revealed rather than squeezed.
    bar.SetFillAmount(0.25f);
    RunFrames(1);
    auto draws = Of(DrawKind::Texture);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].rect, (Rect{-200, -20, 100, 40}));
    EXPECT_EQ(draws[0].source, (Rect{0, 0, 25, 10}));

    bar.SetFillMethod(ui::Image::FillMethod::Vertical);
    bar.SetFillAmount(0.5f);
    RunFrames(1);
    draws = Of(DrawKind::Texture);
    EXPECT_EQ(draws[0].rect, (Rect{-200, -20, 400, 20})) << "from the bottom";
    EXPECT_EQ(draws[0].source, (Rect{0, 5, 100, 5})) << "the picture's bottom rows";

    // A radial fill draws a fan whose rim runs along the rect: a quarter from the top is the centre,
    // the top's middle, the top-right corner and the right side's middle.
    auto& clock = Make<ui::Image>(canvas, "Clock", {0, 500}, {200, 200});
    clock.SetType(ui::Image::Type::Filled);
    clock.SetFillMethod(ui::Image::FillMethod::Radial360);
    clock.SetFillAmount(0.25f);
    RunFrames(1);
    auto meshes = Of(DrawKind::Mesh);
    ASSERT_EQ(meshes.size(), 1u);
    // Centre plus three rim points make two triangles, hence 4 vertices and 6 indices. The bar
    // still draws as a texture, so filtering on meshes leaves just the clock.
    EXPECT_EQ(meshes[0].count, 4);
    EXPECT_EQ(meshes[0].indexCount, 6);
    clock.SetFillAmount(1);
    RunFrames(1);
    // At a full turn the start and end points coincide at the top's middle but both are kept, so
    // the count is 1 + 1 + 4 + 1 = 7.
    EXPECT_EQ(Of(DrawKind::Mesh)[0].count, 7) << "centre, start, four corners, end";
    // An empty fill emits no mesh at all, not one without area.
    clock.SetFillAmount(0);
    RunFrames(1);
    EXPECT_TRUE(Of(DrawKind::Mesh).empty());
}

TEST_F(ImageTest, PlainImagesFillTheirRectAndSpritesComeFromTheResources) {
    auto& canvas = MakeCanvas();
    auto& plain = Make<ui::Image>(canvas, "Plain", {}, {100, 100});
    plain.SetColor(engine::Color(0, 1, 0));
    auto& round = Make<ui::Image>(canvas, "Round", {0, 300}, {100, 100});
    round.SetCornerRadius(20);
    RunFrames(1);
    EXPECT_EQ(Of(DrawKind::Rect).size(), 1u);
    ASSERT_EQ(Of(DrawKind::RoundedRect).size(), 1u);
    EXPECT_EQ(Of(DrawKind::RoundedRect)[0].value, 20);

    const std::string folder = DataDir() + "/assets/ui";
    std::filesystem::create_directories(folder);
    auto png = engine::ImageCodec::EncodePng(engine::Image(8, 4, {255, 0, 0, 255}));
    ASSERT_TRUE(png);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // SetSprite reads the file.
    std::ofstream(folder + "/dot.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.bytes.data()),
               static_cast<std::streamsize>(png.bytes.size()));
    engine::Resources::SetSearchPaths({DataDir() + "/assets"});
    ASSERT_TRUE(plain.SetSprite("ui/dot"));
    // Half a picture pixel per unit doubles the size: 8 x 4 pixels become 16 x 8 units.
    plain.SetPixelsPerUnit(0.5f);
    plain.SetNativeSize();
    EXPECT_EQ(plain.Size(), Vec2(16, 8));
    auto& other = Make<ui::Image>(canvas, "Other");
    ASSERT_TRUE(other.SetSprite("ui/dot"));
    EXPECT_EQ(other.GetTexture(), plain.GetTexture()) << "loaded once, shared";
    EXPECT_FALSE(other.SetSprite("ui/missing"));
    RunFrames(1);
    EXPECT_EQ(Of(DrawKind::Texture).size(), 1u);
}

TEST_F(ImageTest, ProgressBarStretchesItsForegroundOrFillsIt) {
    auto& canvas = MakeCanvas();
    auto& bar = Make<ui::ProgressBar>(canvas, "Bar", {}, {400, 40});
    auto& fg = Make<ui::Image>(bar, "Fill", {}, {0, 0});
    bar.SetForeground(&fg);
    bar.SetValue(0.3f);
    // The new width is there at once, without running a frame: 0.3 of 400 is 120, starting at the
    // bar's left edge, -200.
    EXPECT_NEAR(fg.CanvasRect().w, 120, 0.01f);
    EXPECT_NEAR(fg.CanvasRect().x, -200, 0.01f);
    // With a filled foreground the value goes to its fill amount instead of its width. The type is
    // changed before SetValue so that the next value takes this path.
    fg.SetType(ui::Image::Type::Filled);
    bar.SetValue(0.6f);
    EXPECT_EQ(fg.FillAmount(), 0.6f);
    // Values above 1 are clamped to 1.
    bar.SetValue(7);
    EXPECT_EQ(bar.Value(), 1);
}

// One real frame through SDL's software renderer: a red image clipped by a panel, on black.
TEST_F(ImageTest, SoftwareRendererDrawsTheCanvasWithClipping) {
    rendertest::StartSdl();
    std::shared_ptr<engine::SdlRenderer> sdl = engine::SdlRenderer::CreateSoftware(180, 320);
    ASSERT_NE(sdl, nullptr);
    // The renderer goes in before the canvas is made, because the scale is checked straight after
    // creation: 180 / 1080 is one sixth.
    engine::RenderPipeline::SetRenderer(sdl);
    auto& canvas = MakeCanvas();  // 1080 x 1920 units on 180 x 320 pixels: six units a pixel
    EXPECT_NEAR(canvas.Scale(), 1.f / 6, 1e-6f);
    // 300 units are 50 pixels, so the panel covers x 65 to 115 and y 135 to 185 around the centre
    // (90, 160). The 600-unit image would reach 25 pixels past it on each side without clipping.
    auto& panel = Make<ui::Panel>(canvas, "Panel", {}, {300, 300});
    panel.SetClipping(true);
    auto& red = Make<ui::Image>(panel, "Red", {}, {600, 600});
    red.SetColor(engine::Color(1, 0, 0));
    auto& corner = Make<ui::Image>(canvas, "Corner", {0, 0}, {60, 60});
    // Anchor and pivot are both the top-left corner, so the 60-unit square covers pixels 0 to 9
    // each way: (5, 5) is blue and (12, 12) is still black.
    corner.SetAnchor({0, 1});
    corner.SetPivot({0, 1});
    corner.SetColor(engine::Color(0, 0, 1));
    RunFrames(1);
    engine::Image frame;
    ASSERT_TRUE(sdl->ReadPixels(frame));
    EXPECT_PIXEL(frame, 90, 160, rendertest::RED);
    EXPECT_PIXEL(frame, 90 + 20, 160, rendertest::RED);
    EXPECT_PIXEL(frame, 90 + 30, 160, rendertest::BLACK) << "outside the panel, inside the image";
    EXPECT_PIXEL(frame, 90, 160 - 30, rendertest::BLACK);
    EXPECT_PIXEL(frame, 5, 5, rendertest::BLUE) << "the top-left corner is at the top-left pixels";
    EXPECT_PIXEL(frame, 12, 12, rendertest::BLACK);
    // Counts the whole clipped square, so a clip edge that is off by one pixel fails here even if
    // the single samples pass.
    const auto changed = rendertest::CountChanged(frame, rendertest::BLACK, 65, 135, 115, 185);
    EXPECT_EQ(changed.inside, 50 * 50);
    engine::RenderPipeline::SetRenderer(nullptr);
}

}  // namespace
