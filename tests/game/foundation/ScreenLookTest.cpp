// The screen look kit: which builders take touches, how their labels fit text, keyed and localized
// texts, and the scrolling row list.
#include "game/foundation/ScreenLook.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/ui/Localization.h"
#include "platform/ui/RecycledList.h"
#include "platform/ui/ScrollView.h"
#include "tests/support/WorldFixture.h"

namespace {

namespace look = Nuvo::Keyrun::ScreenLook;
using engine::Color;

// Gives each test a fresh root object, under which the builders place their widgets.
class ScreenLookTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        root = &engine::GameObject::Create("Root");
    }
    engine::GameObject* root = nullptr;
};

TEST_F(ScreenLookTest, BoxesTakeNoTouchesButFacesDo) {
    // The arguments after the parent are size, position, colour and corner radius: a box of 200 by
    // 100 at (10, -20) with corners of radius 12.
    auto& box = look::Box("Box", *root, {200, 100}, {10, -20}, look::CYAN, 12);
    EXPECT_FALSE(box.RaycastTarget());
    EXPECT_FLOAT_EQ(box.CornerRadius(), 12);
    EXPECT_EQ(box.GetColor(), look::CYAN);
    EXPECT_EQ(box.SizeDelta().x, 200);
    EXPECT_EQ(box.AnchoredPosition().y, -20);
    EXPECT_EQ(box.GetGameObject().Parent(), root);

    auto& face = look::Face("Face", *root, {200, 100}, {0, 0}, look::CARD, 50);
    EXPECT_TRUE(face.RaycastTarget()) << "button faces are hit by touches";
}

TEST_F(ScreenLookTest, LabelsKeepTheirOverflowUnlessTheyFitOrWrap) {
    // The last argument asks for bold type. Such a label may run over its 300 by 60 box, since
    // nothing shrinks or wraps it.
    auto& plain = look::Text("Plain", *root, "Score", 40, {300, 60}, {0, 0}, look::INK, true);
    EXPECT_EQ(plain.Text(), "Score");
    EXPECT_TRUE(plain.Bold());
    EXPECT_FALSE(plain.RaycastTarget());
    EXPECT_EQ(plain.GetOverflow(), ui::Label::Overflow::Overflow);

    // A title too long for the box is made smaller and stays on one line, which is why Wrap is
    // false here while the overflow is Shrink.
    auto& fit = look::FitText("Fit", *root, "A long song title", 44, {300, 60}, {0, 0}, look::INK,
                              engine::HAlign::Left);
    EXPECT_EQ(fit.GetOverflow(), ui::Label::Overflow::Shrink);
    EXPECT_EQ(fit.HAlignment(), engine::HAlign::Left);
    EXPECT_FALSE(fit.Wrap());

    // This builder takes no text, so the label starts empty and its caller fills it later. It
    // breaks lines and also shrinks what still does not fit.
    auto& wrap = look::WrapText("Wrap", *root, 46, {700, 130}, {0, 0}, look::SLATE);
    EXPECT_TRUE(wrap.Wrap());
    EXPECT_EQ(wrap.GetOverflow(), ui::Label::Overflow::Shrink);
    EXPECT_TRUE(wrap.Text().empty());
}

TEST_F(ScreenLookTest, KeyedLabelsShowTheTableTextOnlyWhenTheKeyExists) {
    // The first line names the columns and the second is the only entry, so "btn_none" is a key
    // the table lacks.
    ASSERT_TRUE(ui::Localization::Load("Key,English\nbtn_retry,Try again\n"));
    auto& known = look::Keyed(look::Text("Known", *root, "Retry", 40, {300, 60}, {0, 0}, look::INK), "btn_retry");
    auto& unknown = look::Keyed(look::Text("Unknown", *root, "Menu", 40, {300, 60}, {0, 0}, look::INK), "btn_none");
    RunFrames(1);
    EXPECT_EQ(known.LocalizationKey(), "btn_retry");
    EXPECT_EQ(known.Text(), "Try again");
    // The missing key is not kept on the label, which leaves the text from the builder in place.
    EXPECT_TRUE(unknown.LocalizationKey().empty());
    EXPECT_EQ(unknown.Text(), "Menu") << "the given text stays";
}

TEST_F(ScreenLookTest, LocalizedFallsBackWhenTheTableLacksTheKey) {
    ASSERT_TRUE(ui::Localization::Load("Key,English\nbtn_retry,Try again\n"));
    // The table wins over the fallback: the result is "Try again" although "Retry" was passed.
    EXPECT_EQ(look::Localized("btn_retry", "Retry"), "Try again");
    EXPECT_EQ(look::Localized("btn_none", "Menu"), "Menu");
}

// Counts the rows built so far. It lives outside the fixture because CountedRow is a free function
// that gets nothing but the content object, so a test that uses it has to set it back to 0 first.
int madeRows = 0;
// Raises the counter before naming the row, so the names start at "Row1".
engine::GameObject& CountedRow(engine::GameObject& content) {
    ++madeRows;
    return look::Group("Row" + std::to_string(madeRows), content, {300, 80}, {0, 0});
}

TEST_F(ScreenLookTest, RecycledRowsPremakeRowsAndKeepMakingThemOnTheScrollingContent) {
    madeRows = 0;
    auto& viewport = engine::GameObject::Create("List", root);
    const look::ScrollList parts = look::VerticalScroll(viewport);
    // With items 100 high, four of them fill this height of 400.
    parts.scroll.SetSizeDelta({300, 400});
    EXPECT_EQ(parts.scroll.Content(), &parts.content);
    EXPECT_EQ(parts.scroll.GetDirection(), ui::ScrollView::Direction::Vertical);
    EXPECT_TRUE(parts.scroll.RaycastTarget()) << "empty parts of the list take drags";
    EXPECT_FALSE(parts.contentWidget.RaycastTarget());
    // Both anchors lie on the top edge and the pivot is at the top centre, so the content spans
    // the width of the viewport and grows downwards from its top.
    EXPECT_EQ(parts.contentWidget.AnchorMin(), (engine::Vec2{0, 1}));
    EXPECT_EQ(parts.contentWidget.AnchorMax(), (engine::Vec2{1, 1}));
    EXPECT_EQ(parts.contentWidget.Pivot(), (engine::Vec2{0.5f, 1}));

    // Each item takes 100 along the list, whatever height the builder gives its row, and three
    // rows are built before any item count is known.
    auto& list = look::RecycledRows(parts, 100, 3, CountedRow);
    EXPECT_EQ(madeRows, 3);
    EXPECT_EQ(parts.content.Children().size(), 3u);
    EXPECT_EQ(list.GetScrollView(), &parts.scroll);
    EXPECT_FLOAT_EQ(list.ItemSize(), 100);
    // The list component sits on the content object itself, next to the rows as its children.
    EXPECT_EQ(&list.GetGameObject(), &parts.content);

    // Six rows serve twenty items, since rows are reused while scrolling. Three exist already, so
    // UpdateRows has to build three more and the counter ends at 6, not 20.
    list.SetRowCount(6);
    list.SetItemCount(20);
    list.UpdateRows();
    RunFrames(1);
    EXPECT_EQ(list.RowCount(), 6);
    EXPECT_EQ(madeRows, 6) << "the list makes the rows it lacks with the same builder";
    for (int slot = 0; slot < list.RowCount(); ++slot) EXPECT_EQ(list.Row(slot)->Parent(), &parts.content);
}

}  // namespace
