/*
 * Drives the EventSystem with simulated touches and checks which widget receives them. MakeButton
 * records each click by name in one shared list, so the tests can check the targets and their
 * order together. Touches are given in screen pixels and widgets in canvas units: on the 540 x 960
 * screen one pixel is two units, with y up in both. The cases cover stacking, blockers, leaving a
 * pressed button, several fingers and a drag that a scroll view takes over.
 */
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollView.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using engine::Color;
using engine::Vec2;

class EventSystemTest : public uitest::UiFixture {
protected:
    // A button on an image, counting its clicks into `clicks` under its name.
    ui::Button& MakeButton(engine::Component& parent, const std::string& name, Vec2 at,
                           Vec2 size = {200, 100}) {
        // The image and the button share one object: the image supplies the rectangle that is hit
        // and the look, the button the click.
        auto& image = Make<ui::Image>(parent, name, at, size);
        auto& button = image.GetGameObject().AddComponent<ui::Button>();
        // The name is captured by value because the parameter may refer to a temporary that is
        // gone by the time of the click.
        button.onClick.Add([this, name] { clicks.push_back(name); });
        return button;
    }
    std::vector<std::string> clicks;
    const Vec2 centre{270, 480};
};

TEST_F(EventSystemTest, TouchGoesToTheTopmostTargetAcrossCanvases) {
    auto& low = MakeCanvas("Low", 0);
    auto& high = MakeCanvas("High", 5);
    MakeButton(high, "high", {0, 0});
    MakeButton(low, "low", {0, 0});
    auto& lowLater = MakeButton(low, "lowLater", {0, 300});
    MakeButton(low, "lowEarlier", {0, 300});          // a later sibling is drawn over lowLater...
    lowLater.GetComponent<ui::Image>()->SetDepth(1);  // ... until lowLater's depth lifts it
    // A label over a button is not a raycast target and does not take its touches.
    auto& label = Make<ui::Label>(high, "Caption", {0, 0}, {200, 100});
    label.SetText("caption");

    Tap(centre);
    // 150 pixels up are 300 units, where lowLater and lowEarlier cover each other.
    Tap(centre + Vec2{0, 150});  // 300 units up
    Tap({5, 5});                 // nothing there
    EXPECT_EQ(clicks, (std::vector<std::string>{"high", "lowLater"}));

    // The first child of the upper canvas is the button; the caption is its later sibling and lies
    // on top, yet the raycast passes through it.
    EXPECT_EQ(ui::EventSystem::Get().Raycast(centre),
              high.GetGameObject().Children()[0]->GetComponent<ui::Image>());
    EXPECT_TRUE(ui::EventSystem::Get().IsPointerOverUI(centre));
    EXPECT_FALSE(ui::EventSystem::Get().IsPointerOverUI({5, 5}));

    high.GetGameObject().SetActive(false);
    Tap(centre);
    EXPECT_EQ(clicks.back(), "low") << "with the top canvas gone the one below gets the touch";
}

TEST_F(EventSystemTest, BlockerSwallowsTouchesBelowItAndReportsThem) {
    auto& screen = MakeCanvas("Screen", 0);
    MakeButton(screen, "under", {0, 0});
    MakeButton(screen, "side", {0, -700});
    auto& popups = MakeCanvas("Popups", 10);
    // Centred at 200 with height 1000, the shield spans -300 to 700 and the full width. It covers
    // "under" at 0 but not "side" at -700, which is 350 pixels below the centre.
    auto& shield = Make<ui::Image>(popups, "Shield", {0, 200}, {1080, 1000});
    shield.SetColor(Color(0, 0, 0, 0.6f));
    shield.SetBlocker(true);
    MakeButton(popups, "ok", {0, 300});

    Tap(centre);
    EXPECT_TRUE(clicks.empty()) << "the button under the shield got the touch";
    Tap(centre + Vec2{0, 150});
    Tap(centre - Vec2{0, 350});  // below the shield's rect
    EXPECT_EQ(clicks, (std::vector<std::string>{"ok", "side"}));

    auto& es = ui::EventSystem::Get();
    EXPECT_TRUE(es.IsBlocked(centre));
    EXPECT_TRUE(es.IsBlocked(centre + Vec2{0, 150})) << "a popup button above the shield is still over it";
    EXPECT_FALSE(es.IsBlocked(centre - Vec2{0, 350}));
    EXPECT_TRUE(es.IsPointerOverUI(centre - Vec2{0, 350})) << "over a button, but nothing blocks there";
    // This point is (950 - 480) * 2 = 940 units up, above the shield's upper edge at 700.
    EXPECT_FALSE(es.IsBlocked({5, 950}));

    shield.GetGameObject().SetActive(false);
    // No frame runs in between, so an inactive blocker has to stop blocking at once.
    EXPECT_FALSE(es.IsBlocked(centre));
    Tap(centre);
    EXPECT_EQ(clicks.back(), "under");
}

TEST_F(EventSystemTest, ClickNeedsTheReleaseOverTheButton) {
    auto& canvas = MakeCanvas();
    auto& button = MakeButton(canvas, "b", {0, 0});
    auto* image = button.GetComponent<ui::Image>();
    // 200 pixels are 400 units, well past the button's right edge at 100 units. The later return
    // to 10 pixels, 20 units, is inside it again.
    const Vec2 off = centre + Vec2{200, 0};

    Press(centre);
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(image->Tint(), button.PressedColor());
    MoveTo(off);
    EXPECT_FALSE(button.IsPressed()) << "the pressed look goes while the finger is off";
    EXPECT_EQ(image->Tint(), button.NormalColor());
    Release(off);
    EXPECT_TRUE(clicks.empty()) << "dragged off and released outside: no click";

    Press(centre);
    MoveTo(off);
    MoveTo(centre + Vec2{10, 0});
    EXPECT_TRUE(button.IsPressed());
    Release(centre + Vec2{10, 0});
    EXPECT_EQ(clicks.size(), 1u) << "back over the button before the release: a click";
    EXPECT_EQ(image->Tint(), button.NormalColor());

    Press(centre);
    // An injected event takes effect when the next frame is run. The cancel has to drop the
    // pressed state just as a release does, but without the click.
    engine::Input::InjectTouchCancel(1);
    RunFrames(1);
    EXPECT_EQ(clicks.size(), 1u) << "a cancelled touch clicks nothing";
    EXPECT_FALSE(button.IsPressed());
}

TEST_F(EventSystemTest, DisabledButtonSwallowsPressesAndTwoFingersPressTwoButtons) {
    auto& canvas = MakeCanvas();
    auto& panel = Make<ui::Image>(canvas, "Panel", {}, {1080, 1920});
    // An image has an onClick of its own, so the panel can take clicks without a Button component.
    panel.onClick.Add([this] { clicks.push_back("panel"); });
    auto& off = MakeButton(panel, "off", {0, 0});
    off.SetInteractable(false);
    EXPECT_EQ(off.GetComponent<ui::Image>()->Tint(), off.DisabledColor());
    Tap(centre);
    EXPECT_TRUE(clicks.empty()) << "a button that is not interactable keeps the press from its parent";
    // Only the Button component is switched off; its object and image stay active. The press
    // therefore goes on up the tree to the panel, which is the button's parent.
    off.SetEnabled(false);
    Tap(centre);
    EXPECT_EQ(clicks, (std::vector<std::string>{"panel"})) << "a disabled component lets it through";

    clicks.clear();
    off.SetEnabled(true);
    off.SetInteractable(true);
    MakeButton(panel, "second", {0, 400});
    // Both fingers go down in the same frame on different buttons; the second, 200 pixels up, hits
    // the button at 400 units.
    engine::Input::InjectTouchBegin(1, centre);
    engine::Input::InjectTouchBegin(2, centre + Vec2{0, 200});
    RunFrames(1);
    engine::Input::InjectTouchEnd(2, centre + Vec2{0, 200});
    RunFrames(1);
    engine::Input::InjectTouchEnd(1, centre);
    RunFrames(1);
    // The clicks come in the order of release, not of pressing: finger 2 was lifted first.
    EXPECT_EQ(clicks, (std::vector<std::string>{"second", "off"}));
}

TEST_F(EventSystemTest, DragPastTheThresholdGoesToTheScrollViewNotTheButton) {
    auto& canvas = MakeCanvas();
    auto& view = Make<ui::ScrollView>(canvas, "View", {}, {800, 1200});
    auto& content = Make<ui::Panel>(view, "Content", {}, {800, 3000});
    // With anchor and pivot at the top centre, position 0 aligns the content's top edge with the
    // view's. The content is 3000 units high in a view of 1200, so there is room to scroll.
    content.SetAnchor({0.5f, 1});
    content.SetPivot({0.5f, 1});
    content.SetAnchoredPosition({0, 0});
    auto& button = MakeButton(content, "row", {0, -500});
    button.GetComponent<ui::Image>()->SetAnchor({0.5f, 1});  // 500 below the content's top
    // Read from the image's actual rectangle, because the new anchor has moved the row away from
    // the middle.
    const Vec2 at = CentreOf(*button.GetComponent<ui::Image>());
    const float threshold = ui::EventSystem::Get().DragThreshold();
    EXPECT_NEAR(threshold, 12, 1e-4f);  // 1.25 % of 960

    // A little jitter under the threshold is still a tap.
    Press(at);
    // Half the threshold is 6 pixels: the finger does move, but no drag starts and the content
    // stays where it is.
    MoveTo(at + Vec2{0, threshold * 0.5f});
    Release(at + Vec2{0, threshold * 0.5f});
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(view.ContentPosition().y, 0);

    Press(at);
    // 40 pixels exceed the threshold of 12, so the scroll view takes over the touch and the button
    // loses it for good. The distance covered up to here does not scroll the content; only the
    // movement from 40 to 100 does.
    MoveTo(at + Vec2{0, 40});
    EXPECT_EQ(ui::EventSystem::Get().DragTarget(1), &view);
    EXPECT_FALSE(button.IsPressed()) << "the drag released the button";
    MoveTo(at + Vec2{0, 100});
    EXPECT_NEAR(view.ContentPosition().y, 120, 0.01f) << "60 pixels after the drag began, at 2 units a pixel";
    Release(at + Vec2{0, 100});
    EXPECT_EQ(clicks.size(), 1u) << "a drag is not a click";
}

TEST_F(EventSystemTest, SpriteSwapButtonShowsItsPressedAndDisabledPictures) {
    auto& canvas = MakeCanvas();
    auto& button = MakeButton(canvas, "b", {0, 0});
    auto* image = button.GetComponent<ui::Image>();
    image->SetSprite("ui/button");  // no such picture here: the names are what is checked
    // The button now changes the image's sprite name and leaves its tint alone, which is why the
    // tint has to be plain white.
    button.SetTransition(ui::Button::Transition::SpriteSwap);
    button.SetSprites("", "ui/button_down", "ui/button_off");
    EXPECT_EQ(image->Tint(), Color::White()) << "no colour tint with sprite swap";
    Press(centre);
    EXPECT_EQ(image->SpriteName(), "ui/button_down");
    Release(centre);
    // On release the image goes back to the sprite it had before the button was pressed.
    EXPECT_EQ(image->SpriteName(), "ui/button");
    button.SetInteractable(false);
    EXPECT_EQ(image->SpriteName(), "ui/button_off");
}

}  // namespace
