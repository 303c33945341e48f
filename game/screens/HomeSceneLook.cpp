// The home screen's look: backdrop, the last-played card with its replay button, the tip card, the
// diamond video button, the hot and new song rows in a scrolling table, the spacer under them, and the
// tab's slide animations.
#include <string>

#include "game/play/HudGlyph.h"
#include "game/screens/GradientImage.h"
#include "game/screens/HomeSceneController.h"
#include "game/screens/LastPlayItem.h"
#include "game/screens/MenuLook.h"
#include "game/screens/SongItemView.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/anim/AnimatorController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localization.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableLayout.h"
#include "platform/ui/Toggle.h"

namespace Nuvo::Keyrun {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace MenuLook;

const Color SKY_TOP = Color::FromBytes(24, 26, 60);
const Color SKY_BOTTOM = Color::FromBytes(64, 34, 100);
const Color CARD_EDGE = Color::FromBytes(218, 220, 242);
const Color NEW = Color::FromBytes(104, 224, 150);
const Color LOCK = Color::FromBytes(120, 112, 170);
const Color VEIL = Color(0.93f, 0.93f, 0.99f, 0.55f);
const Color DEEP_VIOLET = Color::FromBytes(108, 70, 206);

constexpr float ROW_WIDTH = 960;
constexpr float ROW_HEIGHT = 168;
constexpr float ROW_GAP = 24;
constexpr float LIST_TOP = 760;  // the list's top edge below the screen's top
constexpr float SLIDE = 1080;

std::string Localized(const char* key, const char* fallback) {
    return ui::Localization::Exists(key) ? ui::Localization::Get(key) : std::string(fallback);
}

GameObject& Group(const std::string& name, GameObject& parent, Vec2 size, Vec2 position) {
    auto& widget = Make<ui::Widget>(name, parent, size, position);
    widget.SetRaycastTarget(false);
    return widget.GetGameObject();
}

HudGlyph& Glyph(const std::string& name, GameObject& parent, HudGlyph::Shape shape, const HudGlyph::Style& style,
                Vec2 size, Vec2 position) {
    auto& glyph = Make<HudGlyph>(name, parent, size, position);
    glyph.SetShape(shape);
    glyph.SetStyle(style);
    return glyph;
}

// A result mark: an unlit shape with the lit one over it, shown while the toggle is on.
ui::Toggle& Mark(const std::string& name, GameObject& parent, HudGlyph::Shape shape, Vec2 size, Vec2 position) {
    auto& back = Glyph(name, parent, shape, HudGlyph::Unlit(), size, position);
    auto& lit = Glyph("Lit", back.GetGameObject(), shape, HudGlyph::Gold(), size, {0, 0});
    auto& toggle = back.GetGameObject().AddComponent<ui::Toggle>();
    toggle.SetTransition(ui::Button::Transition::None);
    toggle.SetGraphic(&lit);
    toggle.SetIsOn(false, false);
    toggle.SetInteractable(false);
    toggle.SetEnabled(false);  // presses go through to the card
    return toggle;
}

void Padlock(GameObject& parent, Vec2 at) {
    GameObject& lock = Group("Padlock", parent, {60, 70}, at);
    Box("Shackle", lock, {40, 46}, {0, 14}, LOCK, 20);
    Box("Hole", lock, {22, 32}, {0, 12}, Color::FromBytes(244, 244, 253), 11);
    Box("Body", lock, {58, 42}, {0, -12}, LOCK, 10);
    Box("Keyhole", lock, {10, 14}, {0, -12}, Color::FromBytes(244, 244, 253), 5);
}

// One song row: a white card that plays its song when tapped; locked, it is veiled and shows the unlock
// level, a padlock and the diamond price on a gold buy button.
SongItemView& BuildRow(GameObject& parent) {
    auto& card = Make<ui::Image>("SongRow", parent, {ROW_WIDTH, ROW_HEIGHT}, {0, 0});
    card.SetColor(CARD);
    card.SetCornerRadius(36);
    GameObject& object = card.GetGameObject();
    auto& row = object.AddComponent<SongItemView>();
    engine::Ref<SongItemView> self(&row);
    auto& play = object.AddComponent<ui::Button>();
    play.SetColors(Color::White(), Color(0.86f, 0.9f, 1, 1), Color(0.8f, 0.8f, 0.8f, 0.6f));
    play.onClick.Add([self] {
        if (auto* item = self.Get(); item && !item->IsShowingLocked()) item->OnSongItemClicked();
    });
    Box("Edge", object, {ROW_WIDTH - 72, 6}, {0, -ROW_HEIGHT / 2 + 3}, CARD_EDGE, 3);

    auto& number = Box("Index", object, {96, 96}, {-402, 0}, INK, 48);
    row.lbIndex = &Text("Value", number.GetGameObject(), "", 42, {90, 96}, {0, 0}, Color::White(), true);
    row.lbSongTitle = &Text("Title", object, "", 44, {450, 60}, {-115, 28}, INK, true, engine::HAlign::Left);
    row.lbAuthor = &Text("Author", object, "", 32, {450, 46}, {-115, -32}, MUTED, false, engine::HAlign::Left);

    GameObject& unlocked = Group("Unlocked", object, {ROW_WIDTH, ROW_HEIGHT}, {0, 0});
    for (int i = 0; i < 3; ++i) {
        const Vec2 at{184 + 52.0f * float(i), 0};
        row.starImages.emplace_back(&Mark("Star" + std::to_string(i + 1), unlocked, HudGlyph::Shape::Star, {48, 48}, at));
        auto& crown = Mark("Crown" + std::to_string(i + 1), unlocked, HudGlyph::Shape::Crown, {50, 44}, at);
        crown.GetGameObject().SetActive(false);
        row.crownImages.emplace_back(&crown);
    }
    auto& playPill = Box("Play", unlocked, {128, 100}, {402, 0}, CYAN, 50);
    Text("Mark", playPill.GetGameObject(), "\xE2\x96\xB6", 46, {128, 100}, {5, 0}, INK);
    row.unlockedGroup = &unlocked;

    GameObject& locked = Group("Locked", object, {ROW_WIDTH, ROW_HEIGHT}, {0, 0});
    Box("Veil", locked, {ROW_WIDTH, ROW_HEIGHT}, {0, 0}, VEIL, 36);
    Padlock(locked, {160, -2});
    row.lblLevelUnlockReq = &Text("UnlockLevel", locked, "", 28, {292, 40}, {330, 50}, MUTED);
    auto& buy = Make<ui::Image>("Buy", locked, {206, 78}, {366, -20});
    buy.SetColor(GOLD);
    buy.SetCornerRadius(39);
    Box("Shine", buy.GetGameObject(), {170, 28}, {0, 16}, Color(1, 1, 1, 0.28f), 14);
    Glyph("Gem", buy.GetGameObject(), HudGlyph::Shape::Gem, HudGlyph::Gem(), {44, 38}, {-58, 0});
    row.priceRuby = &Text("Price", buy.GetGameObject(), "", 36, {130, 78}, {22, 0}, INK, true);
    auto& buyButton = buy.GetGameObject().AddComponent<ui::Button>();
    buyButton.SetColors(Color::White(), Color(0.85f, 0.8f, 0.7f, 1), Color(0.8f, 0.8f, 0.8f, 0.6f));
    buyButton.onClick.Add([self] {
        if (auto* item = self.Get()) item->OnSongBuyItemClicked();
    });
    row.lockedGroup = &locked;
    locked.SetActive(false);

    auto banner = [&](const char* name, const char* text, Color color) -> ui::Widget& {
        auto& tag = Box(name, object, {92, 36}, {-402, 58}, color, 18);
        Text("Text", tag.GetGameObject(), text, 24, {92, 36}, {0, 0}, Color::White(), true);
        tag.GetGameObject().SetActive(false);
        return tag;
    };
    row.bannerHot = &banner("BannerHot", "HOT", HOT);
    row.bannerNew = &banner("BannerNew", "NEW", NEW);
    return row;
}

// The spacer under the last row: room to scroll clear of the menu's tab bar.
GameObject& BuildSpacer(GameObject& parent) {
    GameObject& spacer = Group("EmptyRow", parent, {ROW_WIDTH, 300}, {0, 0});
    Text("Note", spacer, Localized("home_more_songs", "More songs in the Songs tab"), 34, {ROW_WIDTH, 60},
         {0, 100}, SOFT_TEXT);
    return spacer;
}

// A widget placed from the top centre of its parent: position.y is the distance of its centre below the top.
template <class W>
W& FromTop(W& widget, float belowTop, float x = 0) {
    widget.SetAnchor({0.5f, 1});
    widget.SetAnchoredPosition({x, -belowTop});
    return widget;
}

LastPlayItem& BuildLastPlayed(GameObject& root, HomeSceneController& home) {
    auto& card = FromTop(Box("LastPlayed", root, {ROW_WIDTH, 250}, {0, 0}, DEEP_VIOLET, 44), 330);
    GameObject& object = card.GetGameObject();
    Box("Shine", object, {ROW_WIDTH - 60, 100}, {0, 60}, Color(1, 1, 1, 0.08f), 40);
    auto& item = object.AddComponent<LastPlayItem>();

    // A record: a dark disc with grooves and a coloured label.
    auto& disc = Box("Disc", object, {164, 164}, {-364, 0}, INK, 82);
    Box("Groove", disc.GetGameObject(), {130, 130}, {0, 0}, Color::FromBytes(40, 38, 72), 65);
    Box("Groove2", disc.GetGameObject(), {110, 110}, {0, 0}, INK, 55);
    item.imgCDCover = &Box("Label", disc.GetGameObject(), {64, 64}, {0, 0}, GOLD, 32);
    Box("Hole", disc.GetGameObject(), {14, 14}, {0, 0}, INK, 7);

    Text("Caption", object, Localized("home_last_played", "Last played"), 30, {420, 44}, {-70, 72},
         VIOLET_LIGHT, true, engine::HAlign::Left);
    item.lbSongTitle = &Text("Title", object, "", 48, {420, 66}, {-70, 14}, Color::White(), true, engine::HAlign::Left);
    item.lbSongAuthor = &Text("Author", object, "", 32, {420, 48}, {-70, -46}, SOFT_TEXT, false, engine::HAlign::Left);

    ui::Label* caption = nullptr;
    auto& replay = PillButton("Replay", object, {230, 104}, {336, 0}, CYAN, CYAN_LIGHT, INK, &caption);
    caption->SetText("\xE2\x96\xB6 " + Localized("result_replay", "Replay"));
    engine::Ref<HomeSceneController> self(&home);
    replay.onClick.Add([self] {
        if (auto* controller = self.Get()) controller->ReplayLastSong();
    });
    return item;
}

void BuildTipAndVideo(GameObject& root, HomeSceneController& home) {
    constexpr float belowTop = 548;
    // A bare widget holds the card: a see-through image would pass its alpha on to the texts.
    auto& tip = FromTop(Make<ui::Widget>("Tips", root, {604, 150}, {0, 0}), belowTop, -178);
    tip.SetRaycastTarget(false);
    GameObject& tipObject = tip.GetGameObject();
    Box("Back", tipObject, {604, 150}, {0, 0}, Color(1, 1, 1, 0.1f), 36);
    auto& bulb = Box("Mark", tipObject, {76, 76}, {-236, 0}, GOLD, 38);
    Text("Text", bulb.GetGameObject(), "!", 46, {76, 76}, {0, 2}, INK, true);
    auto& tipText = Text("Text", tipObject, "", 30, {470, 130}, {50, 0}, Color::White(), false, engine::HAlign::Left);
    tipText.SetWrap(true);
    home.lbTips = &tipText;
    home.TipsObj = &tipObject;

    // The diamond video: a gold button with the play mark, the gem and the reward.
    ui::Label* caption = nullptr;
    auto& video = PillButton("RewardVideo", root, {320, 130}, {0, 0}, GOLD, Color::White(), INK, &caption);
    FromTop(*ui::Widget::Of(video.GetGameObject()), belowTop, 320);
    caption->SetText("");
    GameObject& face = *caption->GetGameObject().Parent();  // the button's face
    auto& tag = Box("Free", video.GetGameObject(), {150, 44}, {-64, 64}, HOT, 22);
    Text("Text", tag.GetGameObject(), "\xE2\x96\xB6 " + Localized("home_video", "Video"), 26, {150, 44}, {0, 0},
         Color::White(), true);
    Glyph("Gem", face, HudGlyph::Shape::Gem, HudGlyph::Gem(), {70, 60}, {-70, -4});
    home.lblDiamondReward = &Text("Reward", face, "x 0", 48, {150, 80}, {50, -4}, INK, true, engine::HAlign::Left);
    engine::Ref<HomeSceneController> self(&home);
    video.onClick.Add([self] {
        if (auto* controller = self.Get()) controller->ShowRewardVideo();
    });
}

std::shared_ptr<const engine::AnimatorController> TabController() {
    using Key = engine::AnimationClip::Builder::VecKey;
    auto slide = [](const char* name, float from, float to, float seconds) {
        return engine::AnimationClip::Builder(name)
            .Wrap(engine::WrapMode::Once)
            .Position2D("", {Key{0, {from, 0, 0}}, Key{seconds, {to, 0, 0}}}, engine::Interpolation::Smooth)
            .Build();
    };
    auto shown = engine::AnimationClip::Builder("HomeShown").Position2D("", {Key{0, {0, 0, 0}}}).Build();
    return engine::AnimatorController::Builder("HomeTab")
        .Trigger(HomeSceneController::TRIGGER_SHOW_TO_RIGHT)
        .Trigger(HomeSceneController::TRIGGER_HIDE_TO_LEFT)
        .State("Shown", shown)
        .State("ShowToRight", slide("HomeShowToRight", -SLIDE, 0, HomeSceneController::SHOW_SECONDS), {.loop = false})
        .State("HideToLeft", slide("HomeHideToLeft", 0, -SLIDE, HomeSceneController::HIDE_SECONDS), {.loop = false})
        .AnyTransition("ShowToRight")
        .If(HomeSceneController::TRIGGER_SHOW_TO_RIGHT)
        .AnyTransition("HideToLeft")
        .If(HomeSceneController::TRIGGER_HIDE_TO_LEFT)
        .Build();
}

}  // namespace

ui::SceneController* HomeSceneController::BuildScene(GameObject& layer) {
    auto& root = GameObject::Create(SCENE_NAME, &layer);
    root.SetActive(false);  // enabled by the navigator once everything is in place
    auto& backdrop = root.AddComponent<GradientImage>();
    backdrop.Stretch();
    backdrop.SetGradient(SKY_TOP, SKY_BOTTOM);
    auto& home = root.AddComponent<HomeSceneController>();
    auto& animator = root.AddComponent<engine::Animator>();
    animator.SetController(TabController());
    animator.SetUseUnscaledTime(true);
    home.anmController = &animator;

    home.itemLastPlay = &BuildLastPlayed(root, home);
    BuildTipAndVideo(root, home);
    auto& heading = FromTop(Text("Heading", root, Localized("home_hot_new", "Hot & New"), 54, {940, 80}, {0, 0},
                                 Color::White(), true, engine::HAlign::Left),
                            690, 0);
    heading.SetShadow({0, -4}, Color(0, 0, 0, 0.3f));

    // The rows: a clipped vertical viewport whose content holds the table.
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
    home.songList = &scroll;

    auto& rows = GameObject::Create("SongTable", &content);
    rows.SetLocalPosition({0, -12, 0});
    auto& table = rows.AddComponent<ui::TableLayout>();
    table.SetColumns(1);
    table.SetSpacing({0, ROW_GAP});
    table.SetEnabled(false);  // enabled once the rows are in
    engine::Ref<ui::TableLayout> tableRef(&table);
    engine::Ref<ui::Widget> contentRef(&contentWidget);
    table.onReposition.Add([tableRef, contentRef] {
        if (tableRef && contentRef) contentRef->SetSizeDelta({0, tableRef->Size().y + 24});
    });
    home.uiTable = &table;
    home.songContainer = &rows;
    home.songItemTemplate = [](GameObject& parent) -> SongItemView& { return BuildRow(parent); };
    home.spacerTemplate = [](GameObject& parent) -> GameObject& { return BuildSpacer(parent); };
    return &home;
}

}  // namespace Nuvo::Keyrun
