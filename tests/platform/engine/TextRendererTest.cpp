/*
 * Draws text through the real renderer into a software target and judges the result by its pixels.
 * Each test places a label, renders a frame and measures the area that differs from the black
 * background. Where pixels cannot tell enough, the tests also look at the effective style or at
 * the rendered text held by the shared cache. The camera set up beforehand maps one world unit to
 * one pixel, so sizes and positions can be compared directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Reset.h"
#include "platform/engine/TextRenderer.h"
#include "platform/engine/render/TextCache.h"
#include "tests/platform/engine/SceneRenderFixture.h"

namespace {

using namespace engine;
using namespace scenetest;

class TextRendererTest : public SceneRenderFixture {
protected:
    void SetUp() override {
        SceneRenderFixture::SetUp();
        // The base set-up has to run first, because the camera is placed in the world it prepares.
        PixelCamera();
    }
    // Returns a reference to a component that belongs to the new object, so it must not be used
    // after the world is reset. Text is centred on (x, y) unless the test changes the alignment.
    static TextRenderer& Add(const std::string& text, const std::string& font, float x, float y, float size) {
        auto& t = Object("label", x, y).AddComponent<TextRenderer>(text);
        t.SetFont(font);
        t.SetFontSize(size);
        t.SetAlignment(HAlign::Center, VAlign::Middle);
        return t;
    }
};

// Text of each script sits centred on its object, in its own font (no fallback boxes), in its colour.
TEST_F(TextRendererTest, LatinJapaneseAndKoreanTextDrawWhereTheObjectIs) {
    struct Case {
        const char* text;
        const char* font;
        const char* family;
    };
    const Case cases[] = {
        {"Hello", "Fonts/fontLatin", "DejaVu Sans"},
        {"こんにちは", "Fonts/fontJapanese", "Noto Sans CJK JP"},
        {"안녕하세요", "Fonts/fontKorean", "Noto Sans CJK KR"},
        // Korean asked of the Latin font falls back to a font that has it.
        {"안녕하세요", "Fonts/fontLatin", "Noto Sans CJK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + c.font);
        ResetWorld();
        // Each case gets an empty world and a new target, so glyphs of the previous case cannot
        // widen the measured box. The camera is set up again for the same reason.
        target = std::make_unique<testsupport::SoftwareRenderTarget>(SIZE, SIZE);
        PixelCamera();
        auto& t = Add(c.text, c.font, 120, 60, 30);
        t.SetColor(Color(1, 0, 0));
        const Image& f = Frame();
        const PixelRect box = rendertest::ChangedBounds(f, BLACK);
        ASSERT_GT(box.w, 60);
        EXPECT_LE(box.w, 180);
        EXPECT_GE(box.h, 15);
        EXPECT_LE(box.h, 40);
        // Centred on world (120, 60): pixel (120, 140).
        EXPECT_NEAR(box.x + box.w / 2.f, 120, 4);
        // World y grows upwards and pixel y downwards, so world 60 lands on row 140 and world 180,
        // used in the next test, on row 20. The wider tolerance allows for glyphs that do not fill
        // the line height evenly.
        EXPECT_NEAR(box.y + box.h / 2.f, 140, 6);
        // Fully covered glyph pixels are the text's colour.
        int red = 0;
        for (int y = box.y; y < box.y + box.h; ++y)
            for (int x = box.x; x < box.x + box.w; ++x) red += rendertest::Near(f.At(x, y), RED, 10);
        // Smoothed glyph edges blend with black and miss the tolerance of 10, so a minimum count
        // is asked for and not the whole box.
        EXPECT_GT(red, 30);
        // Asking the cache with the same text and effective style gives the font family that was
        // really used, which the pixels alone do not show.
        auto rendered = TextCache::Shared().Get(c.text, t.EffectiveStyle(), 1);
        ASSERT_TRUE(rendered);
        // A substring match lets the fallback row accept any regional variant of the family, while
        // the other rows name one.
        EXPECT_NE(rendered->family.find(c.family), std::string::npos) << rendered->family;
    }
}

TEST_F(TextRendererTest, AlignmentScaleAndWrapAreInWorldUnits) {
    auto& t = Add("Score", "Fonts/fontLatin", 20, 180, 20);
    t.SetAlignment(HAlign::Left, VAlign::Top);
    Frame();
    PixelRect box = rendertest::ChangedBounds(target->Pixels(), BLACK);
    EXPECT_NEAR(box.x, 20, 3);
    EXPECT_NEAR(box.y, 20, 6);
    // Kept as the unscaled width that the doubled one is compared with.
    const int width = box.w;

    t.GetGameObject().SetLocalScale({2, 2, 1});
    Frame();
    box = rendertest::ChangedBounds(target->Pixels(), BLACK);
    EXPECT_NEAR(box.w, 2 * width, 6);

    // The scale goes back to 1 first, so that the wrap width of 60 world units is also 60 pixels;
    // the limit of 62 leaves two for glyph edges.
    t.GetGameObject().SetLocalScale({1, 1, 1});
    t.SetText("one two three four");
    t.SetWrapWidth(60);
    Frame();
    box = rendertest::ChangedBounds(target->Pixels(), BLACK);
    EXPECT_LE(box.w, 62);
    EXPECT_GT(box.h, 40) << "wrapped onto several lines";
}

// At alpha 0 not one pixel may change, which would fail if outline or shadow kept its own opacity.
// At 0.5 their alpha of 1 is multiplied by the tint's, giving 0.5 each.
TEST_F(TextRendererTest, FadingTheTintFadesOutlineAndShadowToo) {
    auto& t = Add("Fade", "Fonts/fontLatin", 100, 100, 40);
    t.SetOutline(2, Color(0, 0, 1));
    t.SetShadow({4, 4}, Color(0, 1, 0));
    Frame();
    EXPECT_GT(rendertest::CountChanged(target->Pixels(), BLACK, 0, 0, SIZE, SIZE).inside, 100);
    t.SetAlpha(0);
    Frame();
    EXPECT_EQ(rendertest::CountChanged(target->Pixels(), BLACK, 0, 0, SIZE, SIZE).inside, 0);
    t.SetAlpha(0.5f);
    const TextStyle s = t.EffectiveStyle();
    EXPECT_FLOAT_EQ(s.outlineColor.a, 0.5f);
    EXPECT_FLOAT_EQ(s.shadowColor.a, 0.5f);
    EXPECT_EQ(s.color, Color(1, 1, 1, 0.5f));
}

}  // namespace
