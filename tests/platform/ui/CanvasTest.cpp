/*
 * Checks where canvases place their widgets and what they hand to the renderer. The layout tests
 * set a screen size and compare rectangles; the drawing tests run a frame and read back the
 * renderer's command list, telling widgets apart by colour. Canvas units have their origin in the
 * middle of the canvas with y up, and the reference size is 1080 x 1920. On the 540 x 960 screen
 * one unit is therefore half a pixel.
 */
#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using engine::Color;
using engine::DrawKind;
using engine::Rect;
using engine::Vec2;

class CanvasTest : public uitest::UiFixture {
protected:
    // The rectangles filled in the last frame, in draw order.
    std::vector<engine::DrawCommand> Fills() const {
        std::vector<engine::DrawCommand> out;
        // The commands are copied, so a list already taken can still be compared after another
        // frame has been drawn.
        for (auto& c : renderer->Commands())
            if (c.kind == DrawKind::Rect) out.push_back(c);
        return out;
    }
};

// The tolerance absorbs rounding from scales such as 720 / 1080, which a float cannot hold
// exactly.
void ExpectRect(const Rect& r, Rect expected, const char* what) {
    EXPECT_NEAR(r.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(r.y, expected.y, 0.01f) << what;
    EXPECT_NEAR(r.w, expected.w, 0.01f) << what;
    EXPECT_NEAR(r.h, expected.h, 0.01f) << what;
}

TEST_F(CanvasTest, ScaleAndSizeFollowTheScreenByScaleMode) {
    struct Case {
        int w, h;
        ui::Canvas::ScaleMode mode;
        float scale;
        Vec2 size;
    };
    using M = ui::Canvas::ScaleMode;
    // Fit takes the smaller of width / 1080 and height / 1920: for 800 x 600 that is 0.3125 rather
    // than 0.741, and 800 / 0.3125 gives the width of 2560. MatchHeight on 1080 x 2340 uses 2340 /
    // 1920 = 1.21875, which leaves 1080 / 1.21875 = 886.154 units of width.
    const Case cases[] = {
        {540, 960, M::Fit, 0.5f, {1080, 1920}},        // 9:16, half size
        {1080, 2340, M::Fit, 1, {1080, 2340}},         // a taller phone: extra height
        {800, 600, M::Fit, 0.3125f, {2560, 1920}},     // landscape: the reference height fits
        {1080, 2340, M::MatchWidth, 1, {1080, 2340}},  // always 1080 wide
        {1080, 1440, M::MatchWidth, 1, {1080, 1440}},  // ... even when that loses height
        {1080, 2340, M::MatchHeight, 1.21875f, {886.154f, 1920}},
    };
    for (const Case& c : cases) {
        SetScreen(c.w, c.h);
        auto& canvas = MakeCanvas();
        canvas.SetScaleMode(c.mode);
        // No frame runs after SetScaleMode, so scale and size have to follow the new mode at once.
        EXPECT_NEAR(canvas.Scale(), c.scale, 1e-4f) << c.w << "x" << c.h;
        EXPECT_NEAR(canvas.CanvasSize().x, c.size.x, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(canvas.CanvasSize().y, c.size.y, 0.01f) << c.w << "x" << c.h;
        // The canvas is removed and a frame is run before the next screen size, so the cases do
        // not pile up canvases.
        engine::GameObject::Destroy(canvas.GetGameObject());
        RunFrames(1);
    }
}

TEST_F(CanvasTest, AnchoredCornerWidgetKeepsItsCornerOnEveryScreen) {
    for (auto [w, h] :
         {std::pair{540, 960}, std::pair{1080, 2340}, std::pair{720, 1280}, std::pair{1200, 1600}}) {
        SetScreen(w, h);
        auto& canvas = MakeCanvas();
        auto& badge = Make<ui::Image>(canvas, "Badge", {-20, -30}, {200, 100});
        badge.SetAnchor({1, 1});
        badge.SetPivot({1, 1});
        const float s = canvas.Scale();
        // With anchor and pivot both at the top right, the position is the gap to that corner: 20
        // units from the right, 30 from the top. The lower left corner is thus 20 + 200 and 30 +
        // 100 units in. On 540 x 960, at scale 0.5, the rect is {430, 895, 100, 50}.
        ExpectRect(badge.ScreenRect(), {w - 220 * s, h - 130 * s, 200 * s, 100 * s}, "top-right badge");

        auto& bar = Make<ui::Image>(canvas, "Bar");
        // The arguments are the insets from left, bottom, right and top, so the width loses 10 +
        // 30 and the height 20 + 40.
        bar.Stretch(10, 20, 30, 40);
        ExpectRect(bar.ScreenRect(), {10 * s, 20 * s, w - 40 * s, h - 60 * s}, "stretched bar");
        EXPECT_NEAR(bar.Size().x, canvas.CanvasSize().x - 40, 0.01f);

        // The pivot decides which point the anchored position moves.
        auto& centred = Make<ui::Image>(canvas, "Centred", {100, -50}, {60, 40});
        centred.SetPivot({0, 1});
        // The pivot is the widget's top-left corner, so x stays 100 and the bottom edge is 40
        // below -50.
        ExpectRect(centred.CanvasRect(), {100, -90, 60, 40}, "top-left pivot at the centre anchor");
        engine::GameObject::Destroy(canvas.GetGameObject());
        RunFrames(1);
    }
}

TEST_F(CanvasTest, ScalesAndTransparentGroupsCarryThroughTheTree) {
    auto& canvas = MakeCanvas();
    auto& parent = Make<ui::Panel>(canvas, "Parent", {100, 50}, {200, 200});
    parent.GetGameObject().SetLocalScale({2, 2, 1});
    auto& child = Make<ui::Image>(parent, "Child", {10, 10}, {20, 20});
    // The parent's scale doubles the child's offset as well as its size: 100 + 10 * 2 and 50 + 10
    // * 2 give the centre, and half of 40 is taken off each to reach the corner.
    ExpectRect(child.CanvasRect(), {100, 50, 40, 40}, "scaled child");  // centre (120, 70), 40 wide

    // A plain object has its parent's rect: a child anchored to its bottom-left corner sits at the
    // canvas corner, moved by the group's position.
    auto& group = engine::GameObject::Create("Group", &canvas.GetGameObject());
    group.SetLocalPosition({30, 0, 0});
    auto& corner = Make<ui::Image>(group, "Corner", {}, {10, 10});
    corner.SetAnchor({0, 0});
    corner.SetPivot({0, 0});
    // The canvas is 1080 x 1920 around its origin, so its lower left corner is (-540, -960) before
    // the group's 30 is added.
    ExpectRect(corner.CanvasRect(), {-540 + 30, -960, 10, 10}, "corner under a group");
}

TEST_F(CanvasTest, DrawsParentsFirstSiblingsInOrderAndDepthReorders) {
    auto& canvas = MakeCanvas();
    auto& a = Make<ui::Image>(canvas, "A");
    a.SetColor(Color(1, 0, 0));
    auto& aChild = Make<ui::Image>(a, "AChild");
    aChild.SetColor(Color(1, 1, 0));
    auto& b = Make<ui::Image>(canvas, "B");
    b.SetColor(Color(0, 1, 0));
    auto& c = Make<ui::Image>(canvas, "C");
    c.SetColor(Color(0, 0, 1));
    RunFrames(1);
    auto fills = Fills();
    // The tree is walked depth first: A's child comes straight after A and before B, so B covers
    // both.
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[0].color, Color(1, 0, 0));
    EXPECT_EQ(fills[1].color, Color(1, 1, 0));
    EXPECT_EQ(fills[2].color, Color(0, 1, 0));
    EXPECT_EQ(fills[3].color, Color(0, 0, 1));

    a.SetDepth(5);  // now over its siblings, still under nothing of its own
    RunFrames(1);
    // Depth orders siblings under one parent, and a widget's subtree moves with it. AChild kept
    // its own depth, yet it is now drawn last, right after A.
    fills = Fills();
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[0].color, Color(0, 1, 0));
    EXPECT_EQ(fills[1].color, Color(0, 0, 1));
    EXPECT_EQ(fills[2].color, Color(1, 0, 0));
    EXPECT_EQ(fills[3].color, Color(1, 1, 0));
}

TEST_F(CanvasTest, AlphaIsInheritedAndInactiveOrDisabledWidgetsAreNotDrawn) {
    auto& canvas = MakeCanvas();
    auto& group = Make<ui::Panel>(canvas, "Group");
    group.SetAlpha(0.5f);
    auto& child = Make<ui::Image>(group, "Child");
    child.SetColor(Color(1, 0, 0, 0.8f));
    child.SetTint(Color(0.5f, 1, 1, 1));
    RunFrames(1);
    auto fills = Fills();
    ASSERT_EQ(fills.size(), 1u);
    // Alpha multiplies down the tree and with the tint: 0.5 * 0.8 * 1 = 0.4. Red is the colour's 1
    // times the tint's 0.5.
    EXPECT_NEAR(fills[0].color.a, 0.4f, 1e-5f);
    EXPECT_NEAR(fills[0].color.r, 0.5f, 1e-5f);
    EXPECT_NEAR(child.FinalAlpha(), 0.4f, 1e-5f);

    // A disabled widget is not drawn, its children are; an inactive object takes its subtree with it.
    auto& grandchild = Make<ui::Image>(child, "Grandchild");
    child.SetEnabled(false);
    RunFrames(1);
    fills = Fills();
    // The one fill left is the grandchild. Its alpha is the group's 0.5; had the disabled child's
    // 0.8 still counted, it would be 0.4.
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_NEAR(fills[0].color.a, 0.5f, 1e-5f) << "the disabled child's alpha no longer applies";
    grandchild.SetColor(Color(0, 1, 0));
    child.GetGameObject().SetActive(false);
    RunFrames(1);
    EXPECT_TRUE(Fills().empty());
    group.SetAlpha(0);
    // The child is made active and enabled again, so the group's alpha of 0 is the only thing left
    // that can hide it.
    child.GetGameObject().SetActive(true);
    child.SetEnabled(true);
    RunFrames(1);
    EXPECT_TRUE(Fills().empty()) << "nothing under a fully transparent parent is drawn";
}

TEST_F(CanvasTest, ClippingPanelClipsAndSkipsChildrenOutsideIt) {
    auto& canvas = MakeCanvas();
    auto& panel = Make<ui::Panel>(canvas, "Panel", {}, {400, 400});
    panel.SetClipping(true);
    auto& inside = Make<ui::Image>(panel, "Inside", {0, 100}, {100, 100});
    inside.SetColor(Color(1, 0, 0));
    // The panel reaches from -200 to 200 and this image from 350 to 450, so they do not touch. The
    // image at 100 covers 50 to 150 and lies wholly inside.
    auto& outside = Make<ui::Image>(panel, "Outside", {0, 400}, {100, 100});
    outside.SetColor(Color(0, 1, 0));
    auto& after = Make<ui::Image>(canvas, "After", {0, 600}, {100, 100});
    after.SetColor(Color(0, 0, 1));
    RunFrames(1);

    const auto& cmds = renderer->Commands();
    std::vector<const engine::DrawCommand*> clips;
    // Switching the clip off is a Clip command too, without hasClip, so only those that set a
    // rectangle are collected.
    for (auto& c : cmds)
        if (c.kind == DrawKind::Clip && c.hasClip) clips.push_back(&c);
    ASSERT_EQ(clips.size(), 1u);
    // 400 units at half a pixel each, centred on the 540 x 960 screen (pixels, y down).
    EXPECT_EQ(clips[0]->pixels, (engine::PixelRect{170, 380, 200, 200}));

    auto fills = Fills();
    ASSERT_EQ(fills.size(), 2u) << "the child outside the panel is not drawn at all";
    EXPECT_EQ(fills[0].color, Color(1, 0, 0));
    EXPECT_EQ(fills[1].color, Color(0, 0, 1));
    // The clip is on around the panel's subtree only: clip, inside child, clip off, the later sibling.
    std::vector<std::string> sequence;
    for (auto& c : cmds) {
        if (c.kind == DrawKind::Clip) sequence.push_back(c.hasClip ? "clip" : "noclip");
        if (c.kind == DrawKind::Rect) sequence.push_back(c.color == Color(1, 0, 0) ? "inside" : "after");
    }
    // The list also fixes that the frame starts and ends with the clip off, so no clip leaks from
    // one frame into the next.
    const std::vector<std::string> expected{"noclip", "clip", "inside", "noclip", "after", "noclip"};
    EXPECT_EQ(sequence, expected);
}

TEST_F(CanvasTest, CanvasesDrawInSortingOrderAndStopWhenDisabled) {
    // The upper canvas is made first, so creation order alone would draw the two the wrong way
    // round.
    auto& top = MakeCanvas("Top", 10);
    Make<ui::Image>(top, "TopImage").SetColor(Color(0, 0, 1));
    auto& bottom = MakeCanvas("Bottom", 0);
    Make<ui::Image>(bottom, "BottomImage").SetColor(Color(1, 0, 0));
    RunFrames(1);
    auto fills = Fills();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].color, Color(1, 0, 0));
    EXPECT_EQ(fills[1].color, Color(0, 0, 1));

    // 20 is above the other canvas's 10, so the two swap places in the next frame.
    bottom.SetSortingOrder(20);
    RunFrames(1);
    fills = Fills();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].color, Color(0, 0, 1));

    top.GetGameObject().SetActive(false);
    RunFrames(1);
    EXPECT_EQ(Fills().size(), 1u);
    // An inactive canvas also leaves the list that Canvases returns, not just the drawing.
    EXPECT_EQ(ui::Canvas::Canvases().size(), 1u);
}

}  // namespace
