#include <cmath>
#include <vector>

#include "platform/ui/Panel.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/ScrollView.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using engine::Vec2;

// A 800 x 1200 view at the centre of a 540 x 960 screen (2 units a pixel) over content 3000 tall: the
// content scrolls from 0 (top at the view's top) to 1800 (bottom at the view's bottom).
class ScrollViewTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto& canvas = MakeCanvas();
        view = &Make<ui::ScrollView>(canvas, "View", {}, {800, 1200});
        content = &Make<ui::Panel>(*view, "Content", {}, {800, 3000});
        content->SetAnchor({0.5f, 1});
        content->SetPivot({0.5f, 1});
        content->SetAnchoredPosition({0, 0});
        view->onStopped.Add([this] { ++stopped; });
    }
    float Y() const { return view->ContentPosition().y; }
    // Runs frames until the content stops moving by itself.
    void Settle(int maxFrames = 600) {
        RunUntil(
            [this] {
                return !view->IsSpringing() && view->Velocity().y == 0 && view->Velocity().x == 0 &&
                       view->ClampToBounds(view->ContentPosition()).y == Y();
            },
            maxFrames);
    }

    ui::ScrollView* view = nullptr;
    ui::Panel* content = nullptr;
    int stopped = 0;
    const Vec2 centre{270, 480};
};

TEST_F(ScrollViewTest, DragMovesTheContentAndMomentumCarriesItOnThenStops) {
    std::vector<float> scrolled;
    view->onScroll.Add([&](Vec2 p) { scrolled.push_back(p.y); });
    // Past the 12-pixel threshold first, then 200 pixels (400 units) over ten frames.
    Drag(centre, centre + Vec2{0, 20}, 1);
    for (int i = 1; i <= 10; ++i) MoveTo(centre + Vec2{0, 20 + 20.f * i});
    EXPECT_NEAR(Y(), 400, 0.01f);
    EXPECT_TRUE(view->IsDragging());
    EXPECT_GT(view->Velocity().y, 1500) << "about 2400 units a second";
    Release(centre + Vec2{0, 220});
    EXPECT_FALSE(view->IsDragging());
    const float released = Y();
    EXPECT_GT(released, 400) << "the content goes on after the finger lifts";

    float last = released;
    bool slowing = true;
    float lastStep = 1e9f;
    for (int i = 0; i < 120; ++i) {
        RunFrames(1);
        const float step = Y() - last;
        slowing = slowing && step >= 0 && step <= lastStep + 1e-3f;
        lastStep = step;
        last = Y();
    }
    Settle();
    EXPECT_TRUE(slowing) << "momentum only ever slows down";
    EXPECT_GT(Y(), 1000) << "a quick flick travels well past the drag";
    EXPECT_LE(Y(), 1800);
    EXPECT_EQ(view->Velocity().y, 0);
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(scrolled.empty());
    EXPECT_FLOAT_EQ(scrolled.back(), Y());
}

TEST_F(ScrollViewTest, ElasticBoundsRubberBandAndSpringBack) {
    // Pulling down at the top: the content follows less than the finger.
    Drag(centre, centre - Vec2{0, 20}, 1);
    MoveTo(centre - Vec2{0, 220});  // 200 pixels = 400 units past the top
    const float over = -(1 - 1 / (400 * 0.55f / 1200 + 1)) * 1200;
    EXPECT_NEAR(Y(), over, 0.05f);
    Release(centre - Vec2{0, 220});
    RunFrames(30);  // half a second: the 0.1 s elasticity has settled
    EXPECT_NEAR(Y(), 0, 1e-3f);
    EXPECT_EQ(view->Velocity().y, 0);

    // Put past the end from code: it comes back to the end.
    view->SetContentPosition({0, 2500});
    RunFrames(30);
    EXPECT_NEAR(Y(), 1800, 1e-3f);

    // Clamped: a pull past the top stays at the top.
    view->SetMovement(ui::ScrollView::Movement::Clamped);
    view->SetContentPosition({0, 0});
    Drag(centre, centre - Vec2{0, 20}, 1);
    MoveTo(centre - Vec2{0, 220});
    EXPECT_NEAR(Y(), 0, 1e-3f);
    Release(centre - Vec2{0, 220});
}

TEST_F(ScrollViewTest, SpringToReachesItsTargetAndADragStopsIt) {
    int finished = 0;
    view->SpringTo({0, 900}, 10, [&] { ++finished; });
    RunFrames(1);
    const float first = Y();
    EXPECT_NEAR(first, 900 * (1 - std::exp(-10.f / 60)), 0.1f);
    float last = first;
    bool increasing = true;
    RunUntil([&] {
        increasing = increasing && Y() >= last;
        last = Y();
        return !view->IsSpringing();
    });
    EXPECT_TRUE(increasing);
    EXPECT_EQ(Y(), 900);
    EXPECT_EQ(finished, 1);
    RunFrames(10);
    EXPECT_EQ(Y(), 900) << "it stays where the spring left it";

    view->SpringTo({0, 5000});
    EXPECT_EQ(view->SpringTarget().y, 1800) << "the target is kept within the bounds";
    RunFrames(3);
    EXPECT_TRUE(view->IsSpringing());
    Drag(centre, centre + Vec2{0, 40}, 2);
    EXPECT_FALSE(view->IsSpringing()) << "a drag takes over from the spring";
    Release(centre + Vec2{0, 40});
}

TEST_F(ScrollViewTest, NormalisedPositionAndScrollBar) {
    auto& bar = Make<ui::ProgressBar>(*view->GetGameObject().Parent()->GetComponent<ui::Canvas>(), "Bar",
                                      {450, 0}, {20, 1200});
    bar.SetDirection(ui::ProgressBar::Direction::TopToBottom);
    view->SetScrollBar(&bar);
    EXPECT_NEAR(bar.ThumbSize(), 0.4f, 1e-5f);
    EXPECT_EQ(bar.Value(), 0);

    view->SetNormalizedPosition({0, 0.5f});
    EXPECT_NEAR(Y(), 900, 0.01f);
    EXPECT_NEAR(view->NormalizedPosition().y, 0.5f, 1e-5f);
    EXPECT_NEAR(bar.Value(), 0.5f, 1e-5f);
    view->SetNormalizedPosition({0, 1});
    EXPECT_NEAR(Y(), 1800, 0.01f);
    // The thumb sits at the end: from 60 % down to the bottom.
    const engine::Rect thumb = bar.FilledFraction();
    EXPECT_NEAR(thumb.y, 0, 1e-5f);
    EXPECT_NEAR(thumb.h, 0.4f, 1e-5f);

    // Content smaller than the view rests at the start.
    content->SetSizeDelta({800, 500});
    RunFrames(60);
    EXPECT_NEAR(Y(), 0, 1e-3f);
    EXPECT_EQ(view->NormalizedPosition().y, 0);
}

TEST_F(ScrollViewTest, HorizontalViewMovesLeftAndIgnoresVerticalDrags) {
    view->SetDirection(ui::ScrollView::Direction::Horizontal);
    content->SetAnchor({0, 0.5f});
    content->SetPivot({0, 0.5f});
    content->SetSizeDelta({2000, 1200});
    content->SetAnchoredPosition({0, 0});
    Drag(centre, centre + Vec2{-20, 0}, 1);
    MoveTo(centre + Vec2{-120, 100});
    EXPECT_NEAR(view->ContentPosition().x, -200, 0.01f);
    EXPECT_EQ(view->ContentPosition().y, 0);
    EXPECT_NEAR(view->NormalizedPosition().x, 200.f / 1200, 1e-4f);
    Release(centre + Vec2{-120, 100});
}

TEST_F(ScrollViewTest, MouseWheelScrollsWithinTheBounds) {
    view->SetScrollSensitivity(100);
    engine::Input::InjectMouseMove(centre);
    engine::Input::InjectScroll({0, -3});  // three notches toward the user: down the list
    RunFrames(1);
    EXPECT_NEAR(Y(), 300, 0.01f);
    engine::Input::InjectScroll({0, 10});
    RunFrames(1);
    EXPECT_NEAR(Y(), 0, 0.01f) << "kept at the top";
    engine::Input::InjectMouseMove({5, 5});  // outside the view
    engine::Input::InjectScroll({0, -3});
    RunFrames(1);
    EXPECT_NEAR(Y(), 0, 0.01f);
}

}  // namespace
