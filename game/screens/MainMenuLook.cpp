// The menu layer's look: the tab screens' live background (the night sky and the band of the tab bar), the top bar (level bar, lives with their
// countdown, diamonds, stars and crowns) and the tab bar, with the counters' animations.
#include <string>

#include "game/play/HudGlyph.h"
#include "game/player/PlayerLevelManager.h"
#include "game/screens/GradientImage.h"
#include "game/screens/MainMenuController.h"
#include "game/screens/MenuBackdrop.h"
#include "game/screens/MenuIcon.h"
#include "game/screens/MenuLook.h"
#include "game/screens/PopupButton.h"
#include "game/screens/SceneNavigationButton.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/SceneNavigator.h"
#include "platform/ui/ToggleGroup.h"

namespace Nuvo::Keyrun {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using ProjectConstants::Scenes;
namespace look = MenuLook;

constexpr float TOP_BAR_HEIGHT = 180;
constexpr float BOTTOM_BAR_HEIGHT = 200;
static_assert(ScreenLook::TAB_BAR_CLEARANCE > BOTTOM_BAR_HEIGHT, "tab screens' lists scroll clear of the bar");
constexpr float TAB_WIDTH = 206;

// A pop of the counter: it grows and settles back.
engine::ClipPtr AddClip() {
    return engine::AnimationClip::Builder(MainMenuController::ADD_ANIMATION_NAME)
        .Wrap(engine::WrapMode::Once)
        .Scale("", {{0, {1, 1, 1}}, {0.12f, {1.28f, 1.28f, 1}}, {0.3f, {0.96f, 0.96f, 1}}, {0.42f, {1, 1, 1}}})
        .Build();
}

// The heart's slow pulse while few lives are left.
engine::ClipPtr PulseClip() {
    return engine::AnimationClip::Builder(MainMenuController::WARNING_ANIMATION_NAME)
        .Wrap(engine::WrapMode::Loop)
        .Scale("", {{0, {1, 1, 1}}, {0.35f, {1.25f, 1.25f, 1}}, {0.7f, {1, 1, 1}}}, engine::Interpolation::Smooth)
        .Build();
}

// A life spent on a song: the heart shrinks and a "-1" drops away.
engine::ClipPtr MinusLifeClip() {
    return engine::AnimationClip::Builder(MainMenuController::MINUS_LIFE_ANIMATION_NAME)
        .Wrap(engine::WrapMode::Once)
        .Scale("Heart", {{0, {1, 1, 1}}, {0.15f, {0.7f, 0.7f, 1}}, {0.4f, {1, 1, 1}}})
        .Active("MinusOne", {{0, true}, {0.9f, false}})
        .Position2D("MinusOne", {{0, {-72, -20, 0}}, {0.9f, {-72, -96, 0}}})
        .Alpha("MinusOne", {{0, 1}, {0.5f, 1}, {0.9f, 0}})
        .Build();
}

engine::Animation& Animated(GameObject& object, std::initializer_list<engine::ClipPtr> clips) {
    auto& animation = object.AddComponent<engine::Animation>();
    animation.SetPlayAutomatically(false);
    animation.SetUseUnscaledTime(true);
    for (const auto& clip : clips) animation.AddClip(clip);
    return animation;
}

// A dark pill holding a counter.
GameObject& Pill(const std::string& name, GameObject& parent, Vec2 size, Vec2 position) {
    auto& group = look::Make<ui::Widget>(name, parent, size, position).GetGameObject();
    look::Box("Rim", group, {size.x + 6, size.y + 6}, {0, 0}, Color(1, 1, 1, 0.14f), size.y / 2 + 3);
    look::Box("Back", group, size, {0, 0}, Color::FromBytes(40, 34, 86), size.y / 2);
    return group;
}

ui::Label& Count(GameObject& parent, Vec2 box, Vec2 position, float size = 44) {
    return look::Text("Value", parent, "0", size, box, position, Color::White(), true, engine::HAlign::Left);
}

struct Tab {
    const char* name;
    const char* caption;
    const char* key;
    MenuIcon::Shape icon;
    Scenes scene;
};

}  // namespace

void MainMenuController::RegisterScene() { ui::SceneNavigator::RegisterScene(SCENE_NAME, BuildScene); }

ui::SceneController* MainMenuController::BuildScene(GameObject& layer) {
    auto& root = GameObject::Create(SCENE_NAME, &layer);
    root.AddComponent<ui::Widget>().Stretch();
    auto& menu = root.AddComponent<MainMenuController>();

    // --- The live background of the tab screens: the night sky behind them, the band under the tab bar ---
    auto& live = look::Make<ui::Widget>("LiveBG", root, {0, 0}, {0, 0});
    live.Stretch();
    live.SetRaycastTarget(false);
    menu.liveBG = &live.GetGameObject();
    MenuBackdrop::Build(live.GetGameObject());
    auto& band = look::Make<GradientImage>("Band", live.GetGameObject(), {0, 360}, {0, 0});
    band.SetAnchors({0, 0}, {1, 0});
    band.SetPivot({0.5f, 0});
    band.SetGradient(Color(0.05f, 0.03f, 0.14f, 0), Color(0.05f, 0.03f, 0.14f, 0.85f));

    // --- Tab bar ---
    auto& bottom = look::Make<ui::Widget>("BottomBar", root, {0, BOTTOM_BAR_HEIGHT}, {0, 0});
    bottom.SetAnchors({0, 0}, {1, 0});
    bottom.SetPivot({0.5f, 0});
    menu.bottomBar = &bottom;
    auto& bottomTween = bottom.GetGameObject().AddComponent<ui::TweenPosition>();
    bottomTween.duration = 0.35f;
    bottomTween.ease = ui::Ease::OutCubic;
    menu.tweenBottomBar = &bottomTween;
    auto& panel = look::Make<ui::Image>("Panel", bottom.GetGameObject(), {0, 0}, {0, 0});
    panel.Stretch(16, -60, 16, 0);
    panel.SetColor(Color(0.08f, 0.06f, 0.2f, 0.94f));
    panel.SetCornerRadius(56);
    panel.SetRaycastTarget(true);  // taps between the tabs stay off the screen below
    auto& rim = look::Make<ui::Image>("Rim", bottom.GetGameObject(), {0, 4}, {0, BOTTOM_BAR_HEIGHT / 2 - 4});
    rim.SetAnchors({0, 0.5f}, {1, 0.5f});
    rim.SetSizeDelta({-120, 4});
    rim.SetColor(Color(1, 1, 1, 0.12f));
    rim.SetRaycastTarget(false);

    auto& tabs = GameObject::Create("Tabs", &bottom.GetGameObject());
    tabs.SetLocalPosition({0, BOTTOM_BAR_HEIGHT / 2 + 4, 0});  // a group sits at the bar's pivot (its bottom)
    auto& grid = tabs.AddComponent<ui::GridLayout>();
    grid.SetCellSize(TAB_WIDTH, 180);
    menu.gridToggle = &grid;
    auto& group = tabs.AddComponent<ui::ToggleGroup>();
    const Tab list[] = {{"Home", "Home", "menu_tab_home", MenuIcon::Shape::Home, Scenes::HomeUI},
                        {"Online", "Online", "menu_tab_online", MenuIcon::Shape::Globe, Scenes::JoinRoom},
                        {"Songs", "Songs", "menu_tab_songs", MenuIcon::Shape::Notes, Scenes::SongList},
                        {"Achievements", "Awards", "menu_tab_awards", MenuIcon::Shape::Trophy, Scenes::AchievementListUI},
                        {"Settings", "Settings", "menu_tab_settings", MenuIcon::Shape::Gear, Scenes::SettingUI}};
    for (const Tab& tab : list) {
        auto& hit = look::Make<ui::Widget>(tab.name, tabs, {TAB_WIDTH - 12, 176}, {0, 0});
        hit.SetRaycastTarget(true);
        GameObject& object = hit.GetGameObject();
        // The toggle shows its graphic at full alpha: the soft glow is a child of it.
        auto& glow = look::Make<ui::Widget>("On", object, {150, 112}, {0, 22});
        look::Box("Glow", glow.GetGameObject(), {150, 112}, {0, 0}, Color(0.28f, 0.86f, 1, 0.22f), 40);
        // The marker under the caption, clear of its text.
        look::Box("Dot", glow.GetGameObject(), {40, 8}, {0, -106}, look::CYAN, 4);
        auto& icon = look::Make<MenuIcon>("Icon", object, {66, 66}, {0, 22});
        icon.SetShape(tab.icon);
        icon.SetColor(Color::White());
        ScreenLook::Keyed(
            look::Text("Caption", object, tab.caption, 28, {TAB_WIDTH - 12, 40}, {0, -54}, look::SOFT_TEXT, true),
            tab.key);
        auto& toggle = object.AddComponent<ui::Toggle>();
        toggle.SetTargetGraphic(&icon);
        toggle.SetGraphic(&glow);
        toggle.SetGroup(&group);
        auto& navigation = object.AddComponent<SceneNavigationButton>();
        navigation.navigateTo = tab.scene;
        engine::Ref<SceneNavigationButton> nav(&navigation);
        toggle.onValueChanged.Add([nav](bool on) {
            if (on && nav) nav->OnClick();
        });
        // A tab whose screen this build lacks is shown but dimmed; the online tab stays pressable for its
        // diamond check and diamond video, though the room itself is not part of this game.
        if (tab.scene != Scenes::JoinRoom &&
            !ui::SceneNavigator::IsSceneRegistered(ProjectConstants::SceneNames::GetSceneName(tab.scene)))
            toggle.SetInteractable(false);
        menu.btns.emplace_back(&toggle);
        if (tab.scene == Scenes::JoinRoom) menu.onlineObj = &object;
    }
    grid.Reposition();

    // --- Top bar ---
    auto& top = look::Make<ui::Widget>("TopBar", root, {0, TOP_BAR_HEIGHT}, {0, 0});
    top.SetAnchors({0, 1}, {1, 1});
    top.SetPivot({0.5f, 1});
    menu.topBar = &top;
    GameObject& bar = top.GetGameObject();
    auto& topTween = bar.AddComponent<ui::TweenPosition>();
    topTween.duration = 0.35f;
    topTween.ease = ui::Ease::OutCubic;
    menu.tweenTopBar = &topTween;
    auto& shade = look::Make<GradientImage>("Shade", bar, {0, 0}, {0, 0});
    shade.Stretch(0, -40, 0, 0);
    shade.SetGradient(Color(0.04f, 0.03f, 0.12f, 0.9f), Color(0.04f, 0.03f, 0.12f, 0));
    shade.SetRaycastTarget(true);

    // Level: a gold badge with the number and the XP bar beside it.
    auto& level = look::Make<ui::Widget>("LevelBar", bar, {330, 120}, {-375, 0}).GetGameObject();
    auto& ring = look::Box("Badge", level, {112, 112}, {-100, 0}, look::GOLD, 56);
    look::Box("Inner", ring.GetGameObject(), {92, 92}, {0, 0}, Color::FromBytes(120, 70, 200), 46);
    auto& lvText = look::Text("Level", ring.GetGameObject(), "1", 46, {86, 60}, {0, -6}, Color::White(), true);
    menu.lbLevel = &lvText;
    ScreenLook::Keyed(look::Text("Caption", ring.GetGameObject(), "LV", 22, {80, 26}, {0, 28}, look::GOLD, true),
                      "menu_level_short");
    ScreenLook::Keyed(
        look::Text("XPCaption", level, "Level", 28, {170, 34}, {50, 26}, look::SOFT_TEXT, true, engine::HAlign::Left),
        "menu_level");
    auto& xpBack = look::Box("XPBack", level, {176, 24}, {50, -14}, Color(1, 1, 1, 0.16f), 12);
    auto& xp = look::Make<ui::ProgressBar>("XP", xpBack.GetGameObject(), {168, 16}, {0, 0});
    auto& xpFill = look::Box("Fill", xp.GetGameObject(), {0, 0}, {0, 0}, look::GOLD, 8);
    xp.SetForeground(&xpFill);
    xp.SetValue(0);
    auto& levelBar = level.AddComponent<PlayerLevelManager>();
    levelBar.lbPlayerLevel = &lvText;
    levelBar.progressBar = &xp;

    // Lives: heart, number, and the countdown under the pill.
    // A tap on the pill offers more lives (the lives popup), with a "+" badge saying so.
    GameObject& lives = Pill("Lives", bar, {230, 84}, {-90, 0});
    auto& heart = look::Make<MenuIcon>("Heart", lives, {60, 60}, {-72, 0});
    heart.SetShape(MenuIcon::Shape::Heart);
    heart.SetColor(look::HOT);
    menu.lbLife = &Count(lives, {100, 70}, {14, 0});
    auto& plus = look::Box("More", lives, {46, 46}, {88, 0}, look::MINT, 23);
    auto& plusIcon = look::Make<MenuIcon>("Icon", plus.GetGameObject(), {26, 26}, {0, 0});
    plusIcon.SetShape(MenuIcon::Shape::Plus);
    plusIcon.SetColor(look::INK);
    ui::Widget::Of(lives)->SetRaycastTarget(true);
    auto& livesButton = lives.AddComponent<ui::Button>();
    livesButton.SetTargetGraphic(&plus);
    auto& livesPopup = lives.AddComponent<PopupButton>();
    livesPopup.popupScene = Scenes::LivesPopup;
    engine::Ref<PopupButton> openLives(&livesPopup);
    livesButton.onClick.Add([openLives] {
        if (openLives) openLives->OpenSpecifiedPopup();
    });
    auto& minus = look::Text("MinusOne", lives, "-1", 40, {80, 50}, {-72, -20}, look::HOT, true);
    minus.SetOutline(3, Color::White());
    minus.GetGameObject().SetActive(false);
    auto& countdown = look::Box("Countdown", bar, {150, 44}, {-90, -66}, look::GLASS, 22);
    menu.lbLifeCountdown = &look::Text("Time", countdown.GetGameObject(), "00:00", 30, {140, 40}, {0, 0},
                                       look::SOFT_TEXT, true);
    menu.goLifeCountdown = &countdown.GetGameObject();
    menu.lifeAnims[IndexAnimationAdd] = &Animated(lives, {AddClip(), MinusLifeClip()});
    menu.lifeAnims[IndexAnimationWarning] = &Animated(heart.GetGameObject(), {PulseClip()});

    // Diamonds.
    GameObject& diamonds = Pill("Diamonds", bar, {210, 84}, {145, 0});
    auto& gem = look::Make<HudGlyph>("Gem", diamonds, {58, 52}, {-62, 0});
    gem.SetShape(HudGlyph::Shape::Gem);
    gem.SetStyle(HudGlyph::Gem());
    menu.lbDiamond = &Count(diamonds, {110, 70}, {30, 0});
    menu.diamondAnims[IndexAnimationAdd] = &Animated(diamonds, {AddClip()});
    menu.diamondAnims[IndexAnimationWarning] = &Animated(gem.GetGameObject(), {PulseClip()});

    // Stars and crowns.
    GameObject& records = Pill("StarsAndCoins", bar, {250, 84}, {400, 0});
    // Each count starts a clear gap after its mark.
    auto& star = look::Make<HudGlyph>("Star", records, {46, 46}, {-98, 0});
    star.SetShape(HudGlyph::Shape::Star);
    star.SetStyle(HudGlyph::Gold());
    menu.lbStar = &Count(records, {62, 60}, {-32, 0}, 36);
    auto& crown = look::Make<HudGlyph>("Crown", records, {50, 42}, {24, 2});
    crown.SetShape(HudGlyph::Shape::Crown);
    crown.SetStyle(HudGlyph::Gold());
    menu.lbCrown = &Count(records, {62, 60}, {92, 0}, 36);
    menu.topBarStarsAndCoins = &records;

    // The menus' camera: the canvas draws the bars and screens, so it clears nothing and draws no world
    // objects; the song list's ad rows take it as their impression camera.
    auto& cameraObject = GameObject::Create("MenuCamera", &root);
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.SetCullingMask(0);
    camera.SetClearFlags(engine::CameraClearFlags::Nothing);
    camera.SetDepth(MainMenuController::MENU_CAMERA_DEPTH);
    menu.menuCamera = &camera;
    return &menu;
}

}  // namespace Nuvo::Keyrun
