// The song list screen's look: backdrop, header, the recycled song rows as cards, the ad row and the
// spacer under the last entry, and the tab's slide animations.
#include <string>

#include "game/ads/NativeAdsItem.h"
#include "game/foundation/ScreenLook.h"
#include "game/play/HudGlyphMark.h"
#include "game/screens/GradientImage.h"
#include "game/screens/SongItemView.h"
#include "game/screens/SongListSceneController.h"
#include "game/screens/SongListView.h"
#include "platform/engine/Camera.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/anim/AnimatorController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecycledList.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Toggle.h"

namespace Nuvo::Keyrun {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using ScreenLook::Box;
using ScreenLook::CARD;
using ScreenLook::CYAN;
using ScreenLook::DEEP_INK;
using ScreenLook::FitText;
using ScreenLook::Group;
using ScreenLook::MUTED;
using ScreenLook::Make;
using ScreenLook::SOFT_TEXT;

const Color SKY_TOP = Color::FromBytes(24, 26, 60);
const Color SKY_BOTTOM = Color::FromBytes(64, 34, 100);
const Color CARD_EDGE = Color::FromBytes(218, 220, 242);
const Color HOT = Color::FromBytes(255, 112, 112);
const Color NEW = Color::FromBytes(104, 224, 150);
const Color GOLD = Color::FromBytes(255, 200, 76);
const Color LOCK = Color::FromBytes(120, 112, 170);
const Color VEIL = Color(0.93f, 0.93f, 0.99f, 0.55f);
const Color AD_CARD = Color::FromBytes(44, 40, 92);

constexpr float ROW_WIDTH = 960;
constexpr float ROW_HEIGHT = 168;
constexpr float ROW_PITCH = 192;
constexpr float LIST_TOP = 330;  // the list's top edge below the screen's top
constexpr int PREMADE_ROWS = 10;
constexpr float SLIDE = 1080;

// A result mark whose presses go through to the card.
ui::Toggle& Mark(const std::string& name, GameObject& parent, HudGlyph::Shape shape, Vec2 size, Vec2 position) {
    auto& toggle = MakeMark(name, parent, shape, size, position);
    toggle.SetEnabled(false);
    return toggle;
}

// A pill with a symbol and a number, for the header.
ui::Label& Counter(const std::string& name, GameObject& parent, Vec2 position, const std::string& symbol, Color tint) {
    GameObject& pill = Group(name, parent, {230, 84}, position);
    Box("Back", pill, {230, 84}, {0, 0}, Color(0, 0, 0, 0.32f), 42);
    FitText("Symbol", pill, symbol, 44, {60, 84}, {-70, 0}, tint);
    return FitText("Value", pill, "0", 44, {130, 84}, {30, 0}, Color::White(), engine::HAlign::Left, true);
}

// A padlock drawn from rounded boxes.
void Padlock(GameObject& parent, Vec2 at) {
    GameObject& lock = Group("Padlock", parent, {60, 70}, at);
    Box("Shackle", lock, {40, 46}, {0, 14}, LOCK, 20);
    Box("Hole", lock, {22, 32}, {0, 12}, Color::FromBytes(244, 244, 253), 11);
    Box("Body", lock, {58, 42}, {0, -12}, LOCK, 10);
    Box("Keyhole", lock, {10, 14}, {0, -12}, Color::FromBytes(244, 244, 253), 5);
}

// One song row: a white card that plays its song when tapped; locked, it is veiled and shows the unlock
// level, a padlock and the diamond price on a gold buy button.
GameObject& BuildRow(GameObject& content) {
    auto& card = Make<ui::Image>("SongRow", content, {ROW_WIDTH, ROW_HEIGHT}, {0, 0});
    card.SetColor(CARD);
    card.SetCornerRadius(36);
    GameObject& object = card.GetGameObject();
    auto& row = object.AddComponent<SongItemView>();
    engine::Ref<SongItemView> self(&row);
    auto& play = object.AddComponent<ui::Button>();
    play.SetColors(Color::White(), Color(0.86f, 0.9f, 1, 1), Color(0.8f, 0.8f, 0.8f, 0.6f));
    play.onClick.Add([self] {
        // The whole card is the play control while the song is playable.
        if (auto* item = self.Get(); item && !item->IsShowingLocked()) item->OnSongItemClicked();
    });
    Box("Edge", object, {ROW_WIDTH - 72, 6}, {0, -ROW_HEIGHT / 2 + 3}, CARD_EDGE, 3);

    auto& number = Box("Index", object, {96, 96}, {-402, 0}, DEEP_INK, 48);
    row.lbIndex = &FitText("Value", number.GetGameObject(), "", 42, {90, 96}, {0, 0}, Color::White(),
                        engine::HAlign::Center, true);
    row.lbSongTitle = &FitText("Title", object, "", 44, {450, 60}, {-115, 28}, DEEP_INK, engine::HAlign::Left, true);
    row.lbAuthor = &FitText("Author", object, "", 32, {450, 46}, {-115, -32}, MUTED, engine::HAlign::Left);

    GameObject& unlocked = Group("Unlocked", object, {ROW_WIDTH, ROW_HEIGHT}, {0, 0});
    for (int i = 0; i < 3; ++i) {
        const Vec2 at{184 + 52.0f * float(i), 0};
        row.starImages.emplace_back(&Mark("Star" + std::to_string(i + 1), unlocked, HudGlyph::Shape::Star, {48, 48}, at));
        auto& crown = Mark("Crown" + std::to_string(i + 1), unlocked, HudGlyph::Shape::Crown, {50, 44}, at);
        crown.GetGameObject().SetActive(false);
        row.crownImages.emplace_back(&crown);
    }
    auto& playPill = Box("Play", unlocked, {128, 100}, {402, 0}, CYAN, 50);
    FitText("Mark", playPill.GetGameObject(), "\xE2\x96\xB6", 46, {128, 100}, {5, 0}, DEEP_INK);
    row.unlockedGroup = &unlocked;

    GameObject& locked = Group("Locked", object, {ROW_WIDTH, ROW_HEIGHT}, {0, 0});
    Box("Veil", locked, {ROW_WIDTH, ROW_HEIGHT}, {0, 0}, VEIL, 36);
    Padlock(locked, {160, -2});
    row.lblLevelUnlockReq = &FitText("UnlockLevel", locked, "", 28, {292, 40}, {330, 50}, MUTED);
    auto& buy = Make<ui::Image>("Buy", locked, {206, 78}, {366, -20});
    buy.SetColor(GOLD);
    buy.SetCornerRadius(39);
    Box("Shine", buy.GetGameObject(), {170, 28}, {0, 16}, Color(1, 1, 1, 0.28f), 14);
    MakeGlyph("Gem", buy.GetGameObject(), HudGlyph::Shape::Gem, HudGlyph::Gem(), {44, 38}, {-58, 0});
    row.priceRuby = &FitText("Price", buy.GetGameObject(), "", 36, {130, 78}, {22, 0}, DEEP_INK, engine::HAlign::Center, true);
    auto& buyButton = buy.GetGameObject().AddComponent<ui::Button>();
    buyButton.SetColors(Color::White(), Color(0.85f, 0.8f, 0.7f, 1), Color(0.8f, 0.8f, 0.8f, 0.6f));
    buyButton.onClick.Add([self] {
        if (auto* item = self.Get()) item->OnSongBuyItemClicked();
    });
    row.lockedGroup = &locked;
    locked.SetActive(false);

    auto banner = [&](const char* name, const char* text, Color color) -> ui::Widget& {
        auto& tag = Box(name, object, {92, 36}, {-402, 58}, color, 18);
        FitText("Text", tag.GetGameObject(), text, 24, {92, 36}, {0, 0}, Color::White(), engine::HAlign::Center, true);
        tag.GetGameObject().SetActive(false);
        return tag;
    };
    row.bannerHot = &banner("BannerHot", "HOT", HOT);
    row.bannerNew = &banner("BannerNew", "NEW", NEW);
    return object;
}

// The native-ad row: a dark card with the ad's icon, texts and call to action.
NativeAdsItem& BuildAdRow(GameObject& content) {
    auto& card = Make<ui::Image>("NativeAdRow", content, {ROW_WIDTH, ROW_HEIGHT}, {0, 0});
    card.SetColor(AD_CARD);
    card.SetCornerRadius(36);
    GameObject& object = card.GetGameObject();
    auto& ad = object.AddComponent<NativeAdsItem>();
    auto& icon = Box("Icon", object, {108, 108}, {-390, 0}, Color::FromBytes(176, 120, 255), 26);
    FitText("Note", icon.GetGameObject(), "\xE2\x99\xAA", 64, {108, 108}, {0, 2}, Color::White());
    auto& tag = Box("AdTag", object, {64, 34}, {-300, 48}, GOLD, 17);
    FitText("Text", tag.GetGameObject(), "AD", 24, {64, 34}, {0, 0}, DEEP_INK, engine::HAlign::Center, true);
    ad.txtTitle = &FitText("Title", object, "Sponsored", 40, {420, 54}, {-60, 2}, Color::White(), engine::HAlign::Left, true);
    ad.txtSubTitle = &FitText("SubTitle", object, "More music to play", 30, {420, 44}, {-60, -44}, SOFT_TEXT, engine::HAlign::Left);
    auto& action = Make<ui::Image>("CallToAction", object, {190, 80}, {360, 0});
    action.SetColor(CYAN);
    action.SetCornerRadius(40);
    ad.txtCall2Action = &FitText("Text", action.GetGameObject(), "Open", 36, {190, 80}, {0, 0}, DEEP_INK,
                              engine::HAlign::Center, true);
    ad.btnCall2Action = &action.GetGameObject().AddComponent<ui::Button>();
    return ad;
}

// The spacer under the last entry.
GameObject& BuildSpacer(GameObject& content) {
    GameObject& spacer = Group("EmptyRow", content, {ROW_WIDTH, ROW_HEIGHT}, {0, 0});
    FitText("Note", spacer, "More songs are on their way \xE2\x99\xAA", 34, {ROW_WIDTH, 60}, {0, 10}, SOFT_TEXT);
    return spacer;
}

std::shared_ptr<const engine::AnimatorController> TabController() {
    using Key = engine::AnimationClip::Builder::VecKey;
    auto slide = [](const char* name, float from, float to, float seconds) {
        return engine::AnimationClip::Builder(name)
            .Wrap(engine::WrapMode::Once)
            .Position2D("", {Key{0, {from, 0, 0}}, Key{seconds, {to, 0, 0}}}, engine::Interpolation::Smooth)
            .Build();
    };
    const float show = SongListSceneController::SHOW_SECONDS, hide = SongListSceneController::HIDE_SECONDS;
    auto shown = engine::AnimationClip::Builder("SongListShown").Position2D("", {Key{0, {0, 0, 0}}}).Build();
    return engine::AnimatorController::Builder("SongListTab")
        .Trigger(SongListSceneController::TRIGGER_SHOW_TO_LEFT)
        .Trigger(SongListSceneController::TRIGGER_SHOW_TO_RIGHT)
        .Trigger(SongListSceneController::TRIGGER_HIDE_TO_LEFT)
        .Trigger(SongListSceneController::TRIGGER_HIDE_TO_RIGHT)
        .State("Shown", shown)
        .State("ShowToLeft", slide("SongListShowToLeft", SLIDE, 0, show), {.loop = false})
        .State("ShowToRight", slide("SongListShowToRight", -SLIDE, 0, show), {.loop = false})
        .State("HideToLeft", slide("SongListHideToLeft", 0, -SLIDE, hide), {.loop = false})
        .State("HideToRight", slide("SongListHideToRight", 0, SLIDE, hide), {.loop = false})
        .AnyTransition("ShowToLeft")
        .If(SongListSceneController::TRIGGER_SHOW_TO_LEFT)
        .AnyTransition("ShowToRight")
        .If(SongListSceneController::TRIGGER_SHOW_TO_RIGHT)
        .AnyTransition("HideToLeft")
        .If(SongListSceneController::TRIGGER_HIDE_TO_LEFT)
        .AnyTransition("HideToRight")
        .If(SongListSceneController::TRIGGER_HIDE_TO_RIGHT)
        .Build();
}

}  // namespace

ui::SceneController* SongListSceneController::BuildScene(GameObject& layer) {
    auto& root = GameObject::Create(SCENE_NAME, &layer);
    root.SetActive(false);  // enabled by the navigator once everything is in place
    auto& backdrop = root.AddComponent<GradientImage>();
    backdrop.Stretch();
    backdrop.SetGradient(SKY_TOP, SKY_BOTTOM);
    auto& screen = root.AddComponent<SongListSceneController>();
    auto& animator = root.AddComponent<engine::Animator>();
    animator.SetController(TabController());
    animator.SetUseUnscaledTime(true);
    screen.anmController = &animator;

    // Header: the title and the song count under the menu layer's top bar; the player's lives and
    // diamonds in that bar's place while there is no menu layer.
    auto& top = GameObject::Create("Header", &root);
    auto& topWidget = top.AddComponent<ui::Widget>();
    topWidget.SetAnchors({0, 1}, {1, 1});
    topWidget.SetPivot({0.5f, 1});
    topWidget.SetSizeDelta({0, LIST_TOP});
    topWidget.SetAnchoredPosition({0, 0});
    topWidget.SetRaycastTarget(false);
    auto& title = FitText("Title", top, "All Songs", 76, {600, 110}, {-180, -70}, Color::White(), engine::HAlign::Left, true);
    title.SetShadow({0, -5}, Color(0, 0, 0, 0.3f));
    screen.lbSongCount = &FitText("SongCount", top, "", 40, {300, 60}, {330, -78}, SOFT_TEXT, engine::HAlign::Right);
    GameObject& counters = Group("Counters", top, {1080, 84}, {0, 75});
    screen.lbLives = &Counter("Lives", counters, {160, 0}, "\xE2\x99\xA5", HOT);
    screen.lbDiamonds = &Counter("Diamonds", counters, {405, 0}, "\xE2\x97\x86", CYAN);
    screen.counters = &counters;

    // The list: a clipped vertical viewport with the recycled rows on its content.
    auto& viewport = GameObject::Create("SongList", &root);
    auto& scroll = viewport.AddComponent<ui::ScrollView>();
    scroll.Stretch(0, 0, 0, LIST_TOP);
    scroll.SetClipping(true);
    scroll.SetDirection(ui::ScrollView::Direction::Vertical);
    scroll.SetRaycastTarget(true);
    auto& content = GameObject::Create("Content", &viewport);
    auto& contentWidget = content.AddComponent<ui::Widget>();
    contentWidget.SetAnchors({0, 1}, {1, 1});
    contentWidget.SetPivot({0.5f, 1});
    contentWidget.SetSizeDelta({0, 0});
    contentWidget.SetRaycastTarget(false);
    scroll.SetContent(&content);
    for (int i = 0; i < PREMADE_ROWS; ++i) BuildRow(content);
    auto& list = content.AddComponent<ui::RecycledList>();
    list.SetScrollView(&scroll);
    list.SetItemSize(ROW_PITCH);
    list.SetRowFactory([](GameObject& parent) -> GameObject& { return BuildRow(parent); });

    auto& view = viewport.AddComponent<SongListView>();
    view.itemScrollList = &list;
    view.nativeAdItem = [](GameObject& parent) -> NativeAdsItem& { return BuildAdRow(parent); };
    view.emptyRowTemplate = [](GameObject& parent) -> GameObject& { return BuildSpacer(parent); };
    view.cameraForImpesstionNativeAds = engine::Ref<engine::Camera>(engine::Camera::Main());
    screen.viewSongList = &view;

    auto& empty = FitText("Empty", root, "No songs yet", 48, {900, 100}, {0, 0}, SOFT_TEXT);
    empty.GetGameObject().SetActive(false);
    screen.emptyNote = &empty.GetGameObject();
    return &screen;
}

}  // namespace Nuvo::Keyrun
