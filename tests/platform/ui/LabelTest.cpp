/*
 * Checks how a label measures, resizes, shrinks, draws and translates its text. Measurements are
 * up to date as soon as a setter returns, so those tests read sizes directly and run a frame only
 * to look at the draw command. Glyph widths depend on the font, so sizes are mostly compared as
 * ratios and bounds. The reference font and the language are static settings shared by labels, and
 * changing either updates labels that already exist.
 */
#include "platform/ui/Label.h"

#include <algorithm>

#include "platform/engine/render/TextCache.h"
#include "platform/engine/render/TextStyle.h"
#include "platform/ui/Localization.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using engine::Vec2;

class LabelTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = &MakeCanvas();
    }
    // The label sits at the canvas centre and keeps the default font size, which the expectations
    // below take to be 40.
    ui::Label& MakeLabel(const std::string& text, Vec2 size = {400, 60}) {
        auto& l = Make<ui::Label>(*canvas, "Label", {}, size);
        l.SetText(text);
        return l;
    }
    ui::Canvas* canvas = nullptr;
};

TEST_F(LabelTest, PreferredSizeFollowsTextFontAndSizeAtOnce) {
    auto& label = MakeLabel("12");
    const Vec2 small = label.PreferredSize();
    EXPECT_GT(small.x, 0);
    EXPECT_GT(small.y, 0);
    label.SetText("12 345 678 901");
    const Vec2 longer = label.PreferredSize();
    // Fourteen characters against two would be about seven times as wide; four leaves room for
    // narrow spaces.
    EXPECT_GT(longer.x, small.x * 4);
    EXPECT_NEAR(longer.y, small.y, 1);
    label.SetFontSize(80);
    const Vec2 bigger = label.PreferredSize();
    // The font size goes from 40 to 80, so both ratios should be near 2. The tolerance covers
    // glyph metrics that do not scale exactly.
    EXPECT_NEAR(bigger.x / longer.x, 2, 0.15);
    EXPECT_NEAR(bigger.y / longer.y, 2, 0.15);
    label.SetText("");
    // Empty text measures zero in height too, not one line's height.
    EXPECT_EQ(label.PreferredSize(), Vec2(0, 0));

    // Resizing labels take the new size before SetText returns.
    label.SetOverflow(ui::Label::Overflow::ResizeFreely);
    label.SetFontSize(40);
    label.SetText("7");
    const Vec2 one = label.Size();
    EXPECT_EQ(one, label.PreferredSize());
    label.SetText("7777777");
    EXPECT_GT(label.Size().x, one.x * 5);
    EXPECT_EQ(label.Size(), label.PreferredSize());
}

TEST_F(LabelTest, WrappingLabelGrowsInHeightAndShrinkingLabelDrawsSmaller) {
    auto& wrapped = MakeLabel("", {300, 60});
    wrapped.SetWrap(true);
    wrapped.SetOverflow(ui::Label::Overflow::ResizeHeight);
    // The text is set after wrapping and overflow, so this one call has to wrap it to 300 units
    // and grow the rect's height.
    wrapped.SetText("one two three four five six seven eight nine ten");
    EXPECT_EQ(wrapped.Size().x, 300);
    EXPECT_GT(wrapped.Size().y, 3 * 40) << "several lines";
    EXPECT_LE(wrapped.PreferredSize().x, 300);

    auto& shrunk = MakeLabel("a rather long caption for a small box", {200, 60});
    shrunk.SetOverflow(ui::Label::Overflow::Shrink);
    EXPECT_LT(shrunk.DrawnFontSize(), 40);
    // Without wrapping the size shrinks in proportion to the width. PreferredSize still reports
    // the full-size text, so a preferred width of 500 in this 200-wide box would give 40 x 200 /
    // 500 = 16.
    EXPECT_NEAR(shrunk.DrawnFontSize() / 40, 200 / shrunk.PreferredSize().x, 1e-4);
}

// A wrapping label that does not fit is drawn at the largest size whose own wrapping fits: smaller text
// takes fewer lines, so scaling the full-size lines down would leave it far too small.
TEST_F(LabelTest, AWrappingLabelShrinksOnlyAsFarAsItsRewrappedLinesNeed) {
    const struct {
        const char* text;
        Vec2 box;
    } cases[] = {
        {"one two three four five six", {400, 60}},              // two lines at full size, one fits
        {"\xE7\xB6\x9A\xE3\x81\x91\xE3\x81\xBE\xE3\x81\x99\xE3\x81\x8B\xE7\xB6\x9A\xE3\x81\x91\xE3\x81\xBE\xE3\x81\x99\xE3\x81\x8B", {300, 60}},
        {"one two three four five six seven eight nine ten eleven twelve", {300, 130}},  // several lines
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto& label = MakeLabel("", c.box);
        label.SetWrap(true);
        label.SetOverflow(ui::Label::Overflow::Shrink);
        label.SetText(c.text);
        const Vec2 full = label.PreferredSize();
        ASSERT_GT(full.y, c.box.y) << "does not fit at full size";
        // The size reached by scaling the full-size lines as a block. Lines of 380 x 100 in a 400
        // x 60 box would give 40 x 0.6 = 24, and the label has to beat this by more than 2.
        const float scaledDown = 40 * std::min(c.box.x / full.x, c.box.y / full.y);
        const float drawn = label.DrawnFontSize();
        EXPECT_GT(drawn, scaledDown + 2) << "larger than the full-size lines scaled down";
        EXPECT_LE(drawn, 40);
        // Measures the text independently of the label, wrapped at the box width in the label's
        // own font, so the chosen size is tested against real line breaks.
        const auto measured = [&](float size) {
            engine::TextStyle s;
            s.font = label.EffectiveFont();
            s.size = size;
            s.wrapWidth = c.box.x;
            return engine::TextCache::Shared().Measure(c.text, s, 1);
        };
        const Vec2 at = measured(drawn);
        EXPECT_LE(at.x, c.box.x);
        EXPECT_LE(at.y, c.box.y);
        // The label need not hit the exact limit: its size may be up to 1.5 below the largest that
        // fits.
        const Vec2 larger = measured(drawn + 1.5f);
        EXPECT_TRUE(larger.x > c.box.x || larger.y > c.box.y) << "the largest size that fits";
        // A wider rect is measured again.
        label.SetSizeDelta({c.box.x * 3, c.box.y});
        // Three times the width at the same height needs fewer lines, so an unchanged size would
        // mean an old measurement was reused.
        EXPECT_GT(label.DrawnFontSize(), drawn);
    }
}

TEST_F(LabelTest, DrawsAtItsAlignmentPointWithItsStyle) {
    auto& label = MakeLabel("Score", {400, 100});
    label.SetAnchoredPosition({100, 200});
    label.SetAlignment(engine::HAlign::Left, engine::VAlign::Top);
    label.SetColor(engine::Color(1, 0, 0, 0.5f));
    label.SetOutline(3, engine::Color::Black());
    label.GetGameObject().SetLocalScale({2, 2, 1});
    RunFrames(1);
    const engine::DrawCommand* text = renderer->FindText("Score");
    ASSERT_NE(text, nullptr);
    // The pivot is the centre, at (100, 200). Half of 400 x 100 is 200 x 50, doubled by the scale
    // to 400 x 100, which puts the corner at (-300, 300).
    EXPECT_EQ(text->a, Vec2(100 - 400, 200 + 100)) << "the rect's top-left corner, scaled about the pivot";
    ASSERT_TRUE(text->style);
    // The object's scale is carried into the style: font size 40 becomes 80 and the outline 3
    // becomes 6.
    EXPECT_EQ(text->style->size, 80);
    EXPECT_EQ(text->style->outlineWidth, 6);
    EXPECT_EQ(text->style->hAlign, engine::HAlign::Left);
    EXPECT_EQ(text->style->vAlign, engine::VAlign::Top);
    EXPECT_EQ(text->style->color, engine::Color(1, 0, 0, 0.5f));
    EXPECT_EQ(text->style->font, "Fonts/fontLatin");
}

TEST_F(LabelTest, LabelsWithoutAFontFollowTheReferenceFont) {
    auto& shared = MakeLabel("日本");
    auto& own = MakeLabel("Latin");
    // A font set on the label itself takes priority, so the change of reference font below must
    // leave this label alone.
    own.SetFont("Fonts/fontLatin");
    shared.SetOverflow(ui::Label::Overflow::ResizeFreely);
    ui::Label::SetReferenceFont("Fonts/fontJapanese");
    EXPECT_EQ(shared.EffectiveFont(), "Fonts/fontJapanese");
    EXPECT_EQ(own.EffectiveFont(), "Fonts/fontLatin");
    // Changing the reference font also resizes labels that follow it, before any frame runs.
    EXPECT_EQ(shared.Size(), shared.PreferredSize()) << "measured again in the new font";
    RunFrames(1);
    EXPECT_EQ(renderer->FindText("日本")->style->font, "Fonts/fontJapanese");
}

TEST_F(LabelTest, LocalizedLabelFollowsTheLanguageWhileEnabled) {
    ASSERT_TRUE(ui::Localization::Load("KEY,English,French\nhello,Hello,Bonjour\nbye,Bye,Au revoir\n"));
    auto& label = MakeLabel("");
    label.SetLocalizationKey("hello");
    // The key is looked up at once, in English, as no language has been chosen yet.
    EXPECT_EQ(label.Text(), "Hello");
    auto& hidden = MakeLabel("");
    hidden.SetLocalizationKey("bye");
    hidden.GetGameObject().SetActive(false);

    ui::Localization::SetLanguage("French");
    EXPECT_EQ(label.Text(), "Bonjour");
    EXPECT_EQ(hidden.Text(), "Bye") << "not refreshed while disabled";
    hidden.GetGameObject().SetActive(true);
    EXPECT_EQ(hidden.Text(), "Au revoir") << "read again when enabled";

    // Setting plain text drops the key, so the next language change cannot overwrite it. The other
    // label keeps its key and, active again, follows the change.
    label.SetText("typed");
    EXPECT_TRUE(label.LocalizationKey().empty());
    ui::Localization::SetLanguage("English");
    EXPECT_EQ(label.Text(), "typed");
    EXPECT_EQ(hidden.Text(), "Bye");
}

TEST_F(LabelTest, LocalizedFormatIsFilledAgainAfterALanguageChange) {
    ASSERT_TRUE(ui::Localization::Load("KEY,English,Japanese\nunlock,Unlocks at level {0},レベル{0}で解放\n"));
    auto& label = MakeLabel("");
    // The arguments are stored with the key, so a language change can fill {0} in the new template
    // without the caller passing them again.
    label.SetLocalizationKey("unlock", {"4"});
    EXPECT_EQ(label.Text(), "Unlocks at level 4");
    ui::Localization::SetLanguage("Japanese");
    EXPECT_EQ(label.Text(), "レベル4で解放");
    // The same key with new arguments is filled in again, using the language now in effect.
    label.SetLocalizationKey("unlock", {"7"});
    EXPECT_EQ(label.Text(), "レベル7で解放");
    label.SetText("plain");
    // Plain text clears the stored arguments along with the key.
    EXPECT_TRUE(label.LocalizationArgs().empty());
    ui::Localization::SetLanguage("English");
    EXPECT_EQ(label.Text(), "plain");
}

}  // namespace
