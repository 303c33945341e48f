/*
 * Drives a three-mark row through lighting, layout and fading, and reads the outcome from the
 * marks and the widget as well as from LitCount. SetUp gives each test a new view, and the small
 * helpers look through it. Time moves only when a test calls RunFrames, so a check right after a
 * call sees its immediate effect, and fade checks depend on the frames run before them.
 */
#include "game/play/RecordView.h"

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using Nuvo::Keyrun::RecordView;

class RecordViewTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        view = &RecordView::Create(MakeCanvas(), RecordView::Mark::Star, 3, 100);
    }
    ui::Toggle& Mark(int i) const { return *view->recordItem[size_t(i)].Get(); }
    // This is the mark's own active flag, so it can be true while the view itself is still hidden,
    // as it is in the tests that never call SetVisible.
    bool Shown(int i) const { return Mark(i).GetGameObject().ActiveSelf(); }
    float X(int i) const { return Mark(i).GetGameObject().LocalPosition().x; }
    float Alpha() const { return view->widget->GetAlpha(); }
    bool Active() const { return view->GetGameObject().ActiveSelf(); }
    RecordView* view = nullptr;
};

TEST_F(RecordViewTest, StartsHiddenWithThreeUnlitMarks) {
    ASSERT_EQ(view->recordItem.size(), 3u);
    EXPECT_FALSE(Active());
    EXPECT_EQ(Alpha(), 0);
    EXPECT_EQ(view->LitCount(), 0);
}

TEST_F(RecordViewTest, ShowNumRecordLightsMarksBelowTheNumberAndLaysTheRowOut) {
    struct Case {
        int num;
        bool hideInactive;
        bool on[3];
        bool shown[3];
    };
    // The cases share one view, so each must also undo the last: {3, true} has to bring back the
    // marks that {0, true} hid.
    const Case cases[] = {
        {2, false, {true, true, false}, {true, true, true}},
        {1, true, {true, false, false}, {true, false, false}},
        {0, true, {false, false, false}, {false, false, false}},
        {3, true, {true, true, true}, {true, true, true}},
        {0, false, {false, false, false}, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.num << (c.hideInactive ? " hiding" : " keeping") << " unlit");
        view->ShowNumRecord(c.num, c.hideInactive);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Mark(i).IsOn(), c.on[i]) << i;
            EXPECT_EQ(Shown(i), c.shown[i]) << i;
        }
    }
    // Laid out at once: three cells 100 apart, centred; a lone mark in the middle.
    view->ShowNumRecord(3, false);
    // A mark sits at (i - (n - 1) / 2) * 100 for n shown marks: with three, mark 0 is at (0 - 1) *
    // 100 = -100.
    EXPECT_FLOAT_EQ(X(0), -100);
    EXPECT_FLOAT_EQ(X(2), 100);
    view->ShowNumRecord(1, true);
    EXPECT_FLOAT_EQ(X(0), 0);
}

TEST_F(RecordViewTest, MoreMarksThanTheRowHoldsOrNegativeChangeNothing) {
    // Starting from 2 tells a refused number from a clamped one, which would leave 3 or 0 lit.
    // Both refused calls ask for hiding, so mark 2 still showing proves that the flag was ignored
    // too.
    view->ShowNumRecord(2, false);
    view->ShowNumRecord(4, true);
    view->ShowNumRecord(-1, true);
    EXPECT_EQ(view->LitCount(), 2);
    EXPECT_TRUE(Shown(2));
}

TEST_F(RecordViewTest, SetVisibleAtOnceOrFading) {
    view->SetVisible(true, 0);
    EXPECT_TRUE(Active());
    EXPECT_EQ(Alpha(), 1);
    view->SetVisible(false, 0);
    EXPECT_FALSE(Active());
    EXPECT_EQ(Alpha(), 0);

    // Fading in: active at once, the alpha climbing linearly.
    view->SetVisible(true, 0.5f);
    EXPECT_TRUE(Active());
    // Five frames of 0.05 s are 0.25 s, half of the fade.
    RunFrames(5, 0.05);
    EXPECT_NEAR(Alpha(), 0.5f, 0.01f);
    RunFrames(5, 0.05);
    EXPECT_FLOAT_EQ(Alpha(), 1);

    // Fading out: still active until the end.
    view->SetVisible(false, 0.5f);
    // 0.4 s of 0.5 leaves the alpha near 0.2; three more frames reach 0.55 s, past the end.
    RunFrames(8, 0.05);
    EXPECT_TRUE(Active());
    EXPECT_GT(Alpha(), 0);
    RunFrames(3, 0.05);
    EXPECT_FALSE(Active());
    EXPECT_EQ(Alpha(), 0);
}

TEST_F(RecordViewTest, NewSetVisibleReplacesAFadeStillRunning) {
    view->SetVisible(true, 0);
    view->SetVisible(false, 0.5f);
    RunFrames(4, 0.05);
    view->SetVisible(true, 0);
    // One second outlasts the 0.3 s the old fade had left.
    RunFrames(20, 0.05);
    EXPECT_TRUE(Active()) << "the old fade-out does not hide it at its end";
    EXPECT_EQ(Alpha(), 1);
}

TEST_F(RecordViewTest, FindsItsWidgetAtStartWhenNoneIsSet) {
    auto& canvas = MakeCanvas("Other");
    auto& row = Make<ui::Widget>(canvas, "Row");
    auto& bare = row.GetGameObject().AddComponent<RecordView>();
    EXPECT_FALSE(bare.widget);
    RunFrames(1);
    EXPECT_EQ(bare.widget.Get(), &row);

    // Also when asked to fade before it started.
    auto& late = Make<ui::Widget>(canvas, "Late");
    auto& lateView = late.GetGameObject().AddComponent<RecordView>();
    // No frame has run since the component was added, so this call has to find the widget itself.
    lateView.SetVisible(false, 0);
    EXPECT_EQ(late.GetAlpha(), 0);
}

}  // namespace
