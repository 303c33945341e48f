/*
 * Draws text through the software renderer and checks the resulting pixels, together with font
 * lookup, measuring, caching and UTF-8 decoding. Most tests measure a string in the text cache,
 * draw it on black with the same style and compare the lit pixels with the measured box. Fonts and
 * cache are reached through their Shared() objects, and the renderer is expected to use the same
 * ones: a font mapped there must affect a later draw. Expected family names refer to real fonts,
 * so those must be installed on the machine that runs the tests.
 */
#include <string>

#include "platform/engine/render/FontLibrary.h"
#include "platform/engine/render/TextCache.h"
#include "platform/engine/render/Utf8Reader.h"
#include "tests/platform/engine/render/RenderTestUtil.h"

namespace {

using namespace engine;
using namespace rendertest;

// Adds a style builder and a one-text frame to the render fixture, which supplies the renderer,
// the frame and the captured log.
class TextTest : public SoftwareRenderFixture {
protected:
    static TextStyle Style(const std::string& font, float size = 32) {
        TextStyle s;
        s.font = font;
        s.size = size;
        return s;
    }
    // Draws one text in the pixel view and answers the frame.
    Image DrawOne(std::string_view text, Vec2 at, const TextStyle& style) {
        // The black clear makes every changed pixel attributable to the text, and the frame is
        // read only after EndFrame.
        renderer->BeginFrame(Color::Black());
        renderer->DrawText(text, at, style);
        renderer->EndFrame();
        return Frame();
    }
};

TEST_F(TextTest, LogicalFontNamesResolveToInstalledFamilies) {
    struct Case {
        const char* name;
        const char* family;
    };
    for (const Case& c :
         {Case{"Fonts/fontLatin", "DejaVu Sans"}, Case{"Fonts/fontJapanese", "Noto Sans CJK JP"},
          Case{"Fonts/fontKorean", "Noto Sans CJK KR"}}) {
        auto face = FontLibrary::Shared().Resolve(c.name);
        // Stops the test here on a null face, because the next check dereferences it.
        ASSERT_TRUE(face) << c.name;
        EXPECT_EQ(face->family, c.family) << c.name;
        EXPECT_TRUE(FontLibrary::Shared().IsInstalled(c.name)) << c.name;
    }
    // A family that is not installed still gives a usable substitute, with a warning.
    EXPECT_TRUE(FontLibrary::Shared().Resolve("No Such Family Xyz"));
    EXPECT_FALSE(FontLibrary::Shared().IsInstalled("No Such Family Xyz"));
    EXPECT_TRUE(LogLines().Contains("is not installed", LogLevel::Warning));
}

// Each script in its own font: glyphs are provided (no missing-glyph boxes) and the text lights pixels
// inside its measured box and nowhere else.
TEST_F(TextTest, LatinJapaneseAndKoreanTextDrawInsideTheirBox) {
    struct Case {
        const char* font;
        const char* text;
    };
    for (const Case& c : {Case{"Fonts/fontLatin", "Hello, tiles!"}, Case{"Fonts/fontJapanese", "こんにちは"},
                          Case{"Fonts/fontKorean", "안녕하세요"}}) {
        SCOPED_TRACE(c.text);
        const TextStyle style = Style(c.font);
        auto face = FontLibrary::Shared().Resolve(c.font);
        ASSERT_TRUE(face);
        // Missing-glyph boxes would light pixels too, so the pixel counts below cannot prove that
        // the font has the characters.
        EXPECT_TRUE(FontLibrary::Shared().HasGlyphs(*face, c.text));
        const Vec2 size = TextCache::Shared().Measure(c.text, style);
        EXPECT_GT(size.x, 60);
        EXPECT_GT(size.y, 25);
        EXPECT_LT(size.y, 60);
        const Image f = DrawOne(c.text, {20, 40}, style);
        // The far corner is the origin plus the measured size cut to whole pixels, so ink in a
        // fractional last column or row would count as outside.
        const Coverage cov = CountChanged(f, BLACK, 20, 40, 20 + int(size.x), 40 + int(size.y));
        EXPECT_GT(cov.inside, 150);
        EXPECT_EQ(cov.outside, 0);
        EXPECT_EQ(f.At(19, 50), BLACK);
    }
}

TEST_F(TextTest, MissingGlyphsFallBackToAFontThatHasThem) {
    auto latin = FontLibrary::Shared().Resolve("Fonts/fontLatin");
    ASSERT_TRUE(latin);
    // Establishes that the Latin font lacks kana; otherwise the fallback expected below would
    // prove nothing.
    EXPECT_FALSE(FontLibrary::Shared().HasGlyphs(*latin, "こんにちは"));
    TextStyle style = Style("Fonts/fontLatin");
    // The string mixes kana and Latin letters, yet one family is reported for the whole text.
    auto text = TextCache::Shared().Get("さくら Song", style);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->family, "Noto Sans CJK JP");
    // Only this flag differs between the two requests, so a cache lookup that ignored it would
    // hand back the Japanese rendering.
    style.fallback = false;
    text = TextCache::Shared().Get("さくら Song", style);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->family, "DejaVu Sans");
}

TEST_F(TextTest, AlignmentPlacesTheBoxAgainstTheAnchor) {
    TextStyle style = Style("Fonts/fontLatin", 24);
    // Measured before any alignment is set; the expected corners in the table are all derived from
    // this one size.
    const Vec2 size = TextCache::Shared().Measure("Score 128", style);
    struct Case {
        HAlign h;
        VAlign v;
        Vec2 anchor;
        float left, top;  // expected box corner relative to the anchor
    };
    // The offsets are the box corner minus the anchor: zero for left/top, half the size for the
    // centre, the full size for right/bottom. The anchors leave the text room to stay inside the
    // frame.
    for (const Case& c : {Case{HAlign::Left, VAlign::Top, {20, 20}, 0, 0},
                          Case{HAlign::Center, VAlign::Middle, {100, 100}, -size.x / 2, -size.y / 2},
                          Case{HAlign::Right, VAlign::Bottom, {190, 190}, -size.x, -size.y}}) {
        const Vec2 anchor = c.anchor;
        style.hAlign = c.h;
        style.vAlign = c.v;
        const Image f = DrawOne("Score 128", anchor, style);
        const PixelRect box = ChangedBounds(f, BLACK);
        const float left = anchor.x + c.left, top = anchor.y + c.top;
        SCOPED_TRACE(int(c.h));
        // Ink sits inside the box, close to its sides (glyph side bearings are a few pixels).
        EXPECT_GE(box.x, left - 1);
        EXPECT_LE(box.x, left + 4);
        EXPECT_LE(box.x + box.w, left + size.x + 1);
        EXPECT_GE(box.x + box.w, left + size.x - 5);
        EXPECT_GE(box.y, top);
        EXPECT_LE(box.y + box.h, top + size.y + 1);
    }
}

TEST_F(TextTest, WrappingKeepsLinesWithinTheWidth) {
    TextStyle style = Style("Fonts/fontLatin", 20);
    const std::string text = "Tap the black tiles and never the white ones";
    const Vec2 one = TextCache::Shared().Measure(text, style);
    style.wrapWidth = 150;
    const Vec2 wrapped = TextCache::Shared().Measure(text, style);
    // Shows that the sentence is too wide for one line of 150, so the wrapped result really
    // depends on wrapping.
    EXPECT_GT(one.x, 150);
    EXPECT_LE(wrapped.x, 150);
    EXPECT_GE(wrapped.y, one.y * 3);  // at least three lines
    const Image f = DrawOne(text, {10, 10}, style);
    // The right limit of 160 is the x origin 10 plus the wrap width 150.
    const Coverage cov = CountChanged(f, BLACK, 10, 10, 160, 10 + int(wrapped.y));
    EXPECT_GT(cov.inside, 300);
    EXPECT_EQ(cov.outside, 0);
    // Explicit line breaks work without a width.
    style.wrapWidth = 0;
    // The factor stays below 2 because two lines need not measure exactly twice the height of one.
    EXPECT_GT(TextCache::Shared().Measure("one\ntwo", style).y, one.y * 1.8f);
}

TEST_F(TextTest, OutlineAndShadowAreDrawnUnderTheText) {
    TextStyle style = Style("Fonts/fontLatin", 40);
    style.color = Color::White();
    style.outlineWidth = 3;
    style.outlineColor = Color(1, 0, 0);
    style.shadowColor = Color(0, 0, 1);
    style.shadowOffset = {6, 6};
    const Image f = DrawOne("OK", {40, 40}, style);
    int white = 0, red = 0, blue = 0;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            const Rgba8 p = f.At(x, y);
            // Each comparison adds 0 or 1. The tight limits leave out blended edge pixels, so only
            // nearly pure text, outline and shadow colours are counted.
            white += p.r > 240 && p.g > 240 && p.b > 240;
            red += p.r > 240 && p.g < 20 && p.b < 20;
            blue += p.b > 240 && p.r < 20 && p.g < 20;
        }
    EXPECT_GT(white, 100);
    EXPECT_GT(red, 100);
    EXPECT_GT(blue, 50);
    // The shadow lies below and to the right of the text.
    const PixelRect all = ChangedBounds(f, BLACK);
    // The outline may reach 3 pixels left of the origin, plus one pixel of tolerance.
    EXPECT_GE(all.x, 40 - 3 - 1);
    // The ink must pass the measured width by more than 4 pixels, which the shadow's shift of 6
    // brings about. Measuring this style must therefore leave the shadow outside the box.
    EXPECT_GT(all.x + all.w, 40 + int(TextCache::Shared().Measure("OK", style).x) + 4);
}

TEST_F(TextTest, RenderedTextIsCachedBoundedAndSizedForTheView) {
    const TextStyle style = Style("Fonts/fontLatin", 20);
    renderer->BeginFrame(Color::Black());
    renderer->DrawText("first", {0, 0}, style);
    renderer->EndFrame();
    // Counts texts rendered anew during that frame, so the identical second frame must report 0.
    EXPECT_EQ(renderer->LastFrameStats().textRasterised, 1);
    renderer->BeginFrame(Color::Black());
    renderer->DrawText("first", {0, 0}, style);
    renderer->EndFrame();
    EXPECT_EQ(renderer->LastFrameStats().textRasterised, 0);

    // A view zoomed twice renders at twice the pixel size, so text stays sharp.
    renderer->BeginFrame(Color::Black());
    renderer->SetTransform({2, 2, 0, 0});
    renderer->DrawText("first", {0, 0}, style);
    renderer->EndFrame();
    EXPECT_EQ(renderer->LastFrameStats().textRasterised, 1);
    auto big = TextCache::Shared().Get("first", style, 2);
    ASSERT_TRUE(big);
    // Style size 20 times view scale 2. The scale has to be part of what the cache tells apart, or
    // the zoomed draw would reuse the 20-pixel rendering.
    EXPECT_EQ(big->pixelSize, 40);
    const Vec2 small = TextCache::Shared().Measure("first", style, 1);
    const Vec2 zoomed = TextCache::Shared().Measure("first", style, 2);
    EXPECT_NEAR(zoomed.x, small.x, small.x * 0.1f);  // world size stays about the same

    TextCache& cache = TextCache::Shared();
    cache.Clear();
    // The huge byte limit keeps the size bound out of play, so only the count of 3 can evict.
    cache.SetLimits(3, 1u << 30);
    for (const char* t : {"a1", "a2", "a3", "a4", "a5"}) cache.Get(t, style);
    EXPECT_EQ(cache.Count(), 3u);
    // The count is taken after the five inserts, so a hit on a5 leaves it unchanged and the
    // evicted a1 raises it by one.
    const uint64_t before = cache.RasterisedCount();
    cache.Get("a5", style);
    EXPECT_EQ(cache.RasterisedCount(), before);
    cache.Get("a1", style);  // evicted earlier: rendered again
    EXPECT_EQ(cache.RasterisedCount(), before + 1);

    cache.SetLimits(100, 1);  // bytes bound: only the newest entry is kept
    // Checked without another Get, so SetLimits itself must evict. One entry survives although it
    // exceeds the one-byte limit.
    EXPECT_EQ(cache.Count(), 1u);
}

TEST_F(TextTest, BadInputDrawsNothingAndNeverCrashes) {
    TextStyle style = Style("Fonts/fontLatin", 20);
    // Broken UTF-8 still renders (replacement characters), empty text is nothing.
    EXPECT_TRUE(TextCache::Shared().Get(std::string("ok\xff\xc3(", 6), style));
    EXPECT_FALSE(TextCache::Shared().Get("", style));
    EXPECT_EQ(TextCache::Shared().Measure("", style), Vec2{});
    // A font file that does not exist: error once, nothing drawn, later draws quiet.
    FontLibrary::Shared().Map("Fonts/broken", "/nonexistent/missing.ttf");
    style.font = "Fonts/broken";
    renderer->BeginFrame(Color::Black());
    renderer->DrawText("hidden", {10, 10}, style);
    renderer->DrawText("hidden", {10, 10}, style);
    renderer->EndFrame();
    // A width of 0 is how an unchanged frame shows up in ChangedBounds.
    EXPECT_EQ(ChangedBounds(Frame(), BLACK).w, 0);
    // Two draws but one log line: the failure has to be remembered, or each frame would repeat the
    // error.
    EXPECT_EQ(LogLines().Count("/nonexistent/missing.ttf"), 1u);
    EXPECT_TRUE(LogLines().Contains("[Render]", LogLevel::Error));
}

TEST(Utf8ReaderTest, DecodesAndReplacesMalformedBytes) {
    struct Case {
        std::string text;
        std::u32string expected;
    };
    // Malformed input gives one U+FFFD per bad byte, not per sequence. C0 AF would otherwise
    // decode to 0x2F and ED A0 80 to the surrogate 0xD800. The valid four-byte case combines
    // 0x1F000, 0x380 and 0x39 into U+1F3B9.
    const Case cases[] = {
        {"aé", U"aé"},
        {"こん", U"こん"},
        {"\xF0\x9F\x8E\xB9", U"\U0001F3B9"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
        {"\xE3\x81", U"\uFFFD\uFFFD"},            // cut short
        {"\x80x", U"\uFFFDx"},
    };
    for (const Case& c : cases) {
        std::u32string got;
        // Ends only if every Next() consumes at least one byte, malformed ones included.
        for (Utf8Reader r(c.text); !r.Done();) got += r.Next();
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

}  // namespace
