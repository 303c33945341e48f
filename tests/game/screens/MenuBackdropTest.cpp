// The menu decorations in the booted game: where they sit and what each does on its screen.
#include "game/screens/MenuBackdrop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/screens/AutoScroll.h"
#include "game/screens/GhostMoveControll.h"
#include "game/screens/HideObjectInPlatform.h"
#include "game/screens/MainMenuController.h"
#include "game/screens/MainMenuState.h"
#include "game/screens/ParallaxBackground.h"
#include "game/screens/ParallaxHelper.h"
#include "game/screens/SceneManager.h"
#include "game/screens/StartBanner.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScrollView.h"
#include "tests/game/screens/StartupWorld.h"
#include "tests/support/SoftwareRenderTarget.h"

namespace {

using engine::GameObject;
using Nuvo::Keyrun::MainMenuController;
using Nuvo::Keyrun::ParallaxBackground;
using Nuvo::Keyrun::ParallaxHelper;
using Nuvo::Keyrun::SceneManager;
using ProjectConstants::Scenes;
namespace backdrop = Nuvo::Keyrun::MenuBackdrop;

class MenuBackdropTest : public startuptest::StartupWorld {
protected:
    void Start() {
        menu = BootToIdleMenu();
        ASSERT_NE(menu, nullptr);
        root = GameObject::Find(backdrop::OBJECT_NAME);
        ASSERT_NE(root, nullptr);
    }
    void Go(Scenes scene) {
        SceneManager::Instance()->OpenScene(scene, {}, false, "");
        Wait(1);  // the sky's glide to the new list's place ends
    }
    GameObject& Screen(const char* name) { return nav->FindScene(name)->GetGameObject(); }
    ui::ScrollView& List(const char* screen, const char* list) {
        GameObject* object = Screen(screen).FindChild(list);
        EXPECT_NE(object, nullptr) << list;
        return *object->GetComponent<ui::ScrollView>();
    }
    // A finger dragging `by` pixels (y up: positive drags the rows up, towards the list's end).
    void Drag(ui::ScrollView& view, float by) {
        const engine::Vec2 at = view.ScreenRect().Center();
        engine::Input::InjectTouchBegin(1, at);
        RunFrames(1);
        for (int i = 1; i <= 20; ++i) {
            engine::Input::InjectTouchMove(1, {at.x, at.y + by * float(i) / 20});
            RunFrames(1);
        }
        engine::Input::InjectTouchEnd(1, {at.x, at.y + by});
        Wait(1.5);
    }
    static bool Under(const GameObject& object, const GameObject& ancestor) {
        for (const GameObject* at = &object; at; at = at->Parent())
            if (at == &ancestor) return true;
        return false;
    }
    static float SceneryY() { return ParallaxBackground::Instance()->background->LocalPosition().y; }
    // The sky's place for a scroll bar's value.
    static float Place(float bar) { return backdrop::FIRST_LIMIT + (backdrop::SECOND_LIMIT - backdrop::FIRST_LIMIT) * bar; }
    static bool PumpShown() { return ParallaxBackground::Instance()->isShowPump; }

    MainMenuController* menu = nullptr;
    GameObject* root = nullptr;
};

TEST_F(MenuBackdropTest, EachDecorationHasItsPlace) {
    Start();
    // The night sky is part of the menu's live background, drawn on its own canvas under the screens.
    EXPECT_EQ(root->Parent(), menu->liveBG.Get());
    ASSERT_NE(root->GetComponent<ui::Canvas>(), nullptr);
    EXPECT_LT(root->GetComponent<ui::Canvas>()->SortingOrder(), 0);
    auto* parallax = ParallaxBackground::Instance();
    EXPECT_TRUE(Under(parallax->GetGameObject(), *root));
    EXPECT_TRUE(parallax->background && parallax->pump);
    EXPECT_NE(root->FindChild("Stars")->GetComponent<Nuvo::Keyrun::AutoScroll>(), nullptr);
    auto* ghost = GameObject::FindObjectOfType<Nuvo::Keyrun::GhostMoveControll>();
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(Under(ghost->GetGameObject(), *root));
    EXPECT_EQ(ghost->dotMoves.size(), 5u);

    // Every tab list feeds the sky through its own scroll bar.
    struct Place {
        const char* screen;
        const char* list;
    };
    const Place lists[] = {{"HomeUI", "SongList"}, {"SongList", "SongList"}};
    for (const auto& place : lists) {
        if (std::string(place.screen) != "HomeUI") Go(Scenes::SongList);
        auto& view = List(place.screen, place.list);
        auto* helper = view.GetGameObject().GetComponent<ParallaxHelper>();
        ASSERT_NE(helper, nullptr) << place.screen;
        ASSERT_NE(view.ScrollBar(), nullptr) << place.screen;
        EXPECT_EQ(helper->scrollBarForObject.Get(), view.ScrollBar()) << place.screen;
        EXPECT_LT(view.ScrollBar()->ThumbSize(), 1) << place.screen;  // more rows than fit
        EXPECT_FLOAT_EQ(view.ScrollBar()->GetAlpha(), 1) << place.screen;
    }
    Go(Scenes::AchievementListUI);
    for (const char* list : {"AwardsList", "DailyList"}) {
        auto& view = List("AchievementListUI", list);
        auto* helper = view.GetGameObject().GetComponent<ParallaxHelper>();
        ASSERT_NE(helper, nullptr) << list;
        EXPECT_EQ(helper->scrollBarForObject.Get(), view.ScrollBar()) << list;
        // The shown tab's bar shows only while its list has something to scroll.
        if (!view.GetGameObject().ActiveInHierarchy()) continue;
        const bool scrolls = view.ScrollBar()->ThumbSize() < 0.999f;
        EXPECT_FLOAT_EQ(view.ScrollBar()->GetAlpha(), scrolls ? 1 : 0) << list;
    }

    // The start screen carries the empty banner place and the platform hider of its diamond video.
    EXPECT_NE(Screen("HomeUI").FindChild("StartBanner")->GetComponent<StartBanner>(), nullptr);
    EXPECT_NE(Screen("HomeUI").GetComponent<Nuvo::Keyrun::HideObjectInPlatform>(), nullptr);
    EXPECT_TRUE(Screen("HomeUI").FindChild("RewardVideo")->ActiveSelf());  // the desktop stands in for Android

    // Shown with the tab screens' bars only: the result screen's state takes the sky away with the band.
    menu->SetMenuState(Nuvo::Keyrun::MainMenuState::ShowTopBar);
    EXPECT_FALSE(root->ActiveInHierarchy());
    menu->SetMenuState(Nuvo::Keyrun::MainMenuState::ShowAll);
    EXPECT_TRUE(root->ActiveInHierarchy());
}

TEST_F(MenuBackdropTest, OnIPhoneTheHomeScreenHasNoDiamondVideo) {
    engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    Start();
    EXPECT_FALSE(Screen("HomeUI").FindChild("RewardVideo")->ActiveSelf());
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
}

TEST_F(MenuBackdropTest, ScrollingTheSongListMovesTheSkyAndTakesThePumpAway) {
    Start();
    Go(Scenes::SongList);
    auto& view = List("SongList", "SongList");
    EXPECT_FLOAT_EQ(SceneryY(), backdrop::FIRST_LIMIT);
    EXPECT_TRUE(PumpShown());

    Drag(view, 400);
    const float bar = view.ScrollBar()->Value();
    EXPECT_GT(bar, 0.05f);
    EXPECT_NEAR(SceneryY(), Place(bar), 0.5f);
    EXPECT_FALSE(PumpShown());

    // At the list's end the sky is at its second limit.
    view.SetNormalizedPosition({0, 1});
    RunFrames(3);
    EXPECT_NEAR(SceneryY(), backdrop::SECOND_LIMIT, 0.5f);

    // Another list glides the sky to its own place; coming back glides it to where the song list stands.
    Go(Scenes::SettingUI);
    EXPECT_NEAR(SceneryY(), backdrop::SECOND_LIMIT, 0.5f);  // no list there: the sky stays
    Go(Scenes::AchievementListUI);
    EXPECT_NEAR(SceneryY(), backdrop::FIRST_LIMIT, 0.5f);
    EXPECT_TRUE(PumpShown());
    Go(Scenes::SongList);
    EXPECT_NEAR(SceneryY(), Place(view.ScrollBar()->Value()), 0.5f);
    view.SetNormalizedPosition({0, 1});
    RunFrames(3);
    EXPECT_NEAR(SceneryY(), backdrop::SECOND_LIMIT, 0.5f);

    // Dragged back to its top, the pump comes back.
    Drag(view, -4000);
    EXPECT_NEAR(view.ScrollBar()->Value(), 0, 1e-3);
    EXPECT_NEAR(SceneryY(), backdrop::FIRST_LIMIT, 0.5f);
    EXPECT_TRUE(PumpShown());
}

TEST_F(MenuBackdropTest, TheGhostWandersAndTheStarsDrift) {
    Start();
    auto* ghost = GameObject::FindObjectOfType<Nuvo::Keyrun::GhostMoveControll>();
    ASSERT_NE(ghost, nullptr);
    std::vector<engine::Vec3> marks;
    for (const auto& dot : ghost->dotMoves) marks.push_back(dot->LocalPosition());
    int moves = 0;
    bool moving = false;
    for (int frame = 0; frame < 60 * 31; ++frame) {
        RunFrames(1);
        if (ghost->onMove && !moving) ++moves;
        moving = ghost->onMove;
    }
    EXPECT_GE(moves, 3);  // a move every 5 to 10 s
    EXPECT_LE(moves, 7);
    ASSERT_TRUE(RunUntil([ghost] { return !ghost->onMove; }, 240));  // a glide ends on a marker
    const engine::Vec3 at = ghost->GetGameObject().LocalPosition();
    bool onMarker = false;
    for (const auto& mark : marks) onMarker |= std::abs(mark.x - at.x) < 0.5f && std::abs(mark.y - at.y) < 0.5f;
    EXPECT_TRUE(onMarker);

    GameObject* field = root->FindChild("Stars/Field");
    ASSERT_NE(field, nullptr);
    const float before = field->LocalPosition().y;
    RunFrames(100);
    EXPECT_NEAR(field->LocalPosition().y - before, 100 * 0.05f, 0.01f);
    // Past a whole tile the field steps back by one, so it never runs out.
    field->SetLocalPosition({0, backdrop::STAR_TILE_HEIGHT - 0.01f, 0});
    RunFrames(2);
    EXPECT_LT(field->LocalPosition().y, 1);
}

TEST_F(MenuBackdropTest, TheSkyIsDrawnUnderTheScreens) {
    Start();
    ui::Canvas::SetScreenSize(std::nullopt);
    testsupport::SoftwareRenderTarget target(540, 960);
    ASSERT_TRUE(target.Ok());
    Go(Scenes::SongList);
    auto* pump = ParallaxBackground::Instance()->pump->GetGameObject().FindChild("Body");
    ASSERT_NE(pump, nullptr);
    const engine::Vec2 spot = ui::Widget::Of(*pump)->ScreenRect().Center() - engine::Vec2{12, 0};
    target.RenderFrame();
    const auto shown = target.AtScreen(spot);
    EXPECT_GT(shown.r, 190);  // the pumpkin's orange in the margin beside the rows
    EXPECT_LT(shown.b, 120);
    // The sky's gradient in a gap of the header, not the plain clear colour.
    const auto sky = target.AtScreen({270, 700});
    EXPECT_LT(sky.r + sky.g + sky.b, 330);

    Drag(List("SongList", "SongList"), 400);
    target.RenderFrame();
    const auto gone = target.AtScreen(spot);
    EXPECT_LT(gone.r, 150);  // slid beyond the edge
}

}  // namespace
