// The home screen's look: backdrop, the last-played card with its replay button, the tip card, the
// diamond video button, the hot and new song rows in a scrolling table, the spacer under them, and the
// tab's slide animations.
#include <string>

#include "game/play/HudGlyphMark.h"
#include "game/screens/HideObjectInPlatform.h"
#include "game/screens/HomeSceneController.h"
#include "game/screens/LastPlayItem.h"
#include "game/screens/ListLook.h"
#include "game/screens/MenuLook.h"
#include "game/screens/SongItemView.h"
#include "game/screens/StartBanner.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/anim/AnimatorController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableLayout.h"

namespace Nuvo::Keyrun {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace MenuLook;
using ScreenLook::Group;
using ScreenLook::Keyed;

const Color DEEP_VIOLET = Color::FromBytes(108, 70, 206);

constexpr float ROW_WIDTH = 960;
constexpr float ROW_GAP = 24;
constexpr float LIST_TOP = 760;  // the list's top edge below the screen's top
constexpr float SLIDE = 1080;

// One song row in the home screen's colours.
SongItemView& BuildRow(GameObject& parent) {
    return ListLook::BuildSongRow(parent, {INK, GOLD, HOT});
}

// The spacer under the last row: room to scroll clear of the menu's tab bar.
GameObject& BuildSpacer(GameObject& parent) {
    GameObject& spacer = Group("EmptyRow", parent, {ROW_WIDTH, 300}, {0, 0});
    Keyed(Text("Note", spacer, "More songs in the Songs tab", 34, {ROW_WIDTH, 60}, {0, 100}, SOFT_TEXT),
          "home_more_songs");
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

    Keyed(Text("Caption", object, "Last played", 30, {420, 44}, {-70, 72}, VIOLET_LIGHT, true, engine::HAlign::Left),
          "home_last_played");
    item.lbSongTitle = &Text("Title", object, "", 48, {420, 66}, {-70, 14}, Color::White(), true, engine::HAlign::Left);
    item.lbSongAuthor = &Text("Author", object, "", 32, {420, 48}, {-70, -46}, SOFT_TEXT, false, engine::HAlign::Left);

    ui::Label* caption = nullptr;
    auto& replay = PillButton("Replay", object, {230, 104}, {336, 0}, CYAN, CYAN_LIGHT, INK, &caption);
    caption->SetText("\xE2\x96\xB6 Replay");
    Keyed(*caption, "home_replay");
    engine::Ref<HomeSceneController> self(&home);
    replay.onClick.Add([self] {
        if (auto* controller = self.Get()) controller->ReplayLastSong();
    });
    return item;
}

// Returns the diamond video's button object.
GameObject& BuildTipAndVideo(GameObject& root, HomeSceneController& home) {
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
    Keyed(Text("Text", tag.GetGameObject(), "\xE2\x96\xB6 Video", 26, {150, 44}, {0, 0}, Color::White(), true),
          "home_video");
    MakeGlyph("Gem", face, HudGlyph::Shape::Gem, HudGlyph::Gem(), {70, 60}, {-70, -4});
    home.lblDiamondReward = &Text("Reward", face, "x 0", 48, {150, 80}, {50, -4}, INK, true, engine::HAlign::Left);
    engine::Ref<HomeSceneController> self(&home);
    video.onClick.Add([self] {
        if (auto* controller = self.Get()) controller->ShowRewardVideo();
    });
    return video.GetGameObject();
}

std::shared_ptr<const engine::AnimatorController> TabController() {
    return ScreenLook::TabSlideController("Home", ScreenLook::SHOW_TO_RIGHT | ScreenLook::HIDE_TO_LEFT, HomeSceneController::SHOW_SECONDS, HomeSceneController::HIDE_SECONDS, SLIDE);
}

}  // namespace

ui::SceneController* HomeSceneController::BuildScene(GameObject& layer) {
    auto& home = ListLook::TabScreen<HomeSceneController>(layer, SCENE_NAME, TabController());
    GameObject& root = home.GetGameObject();

    home.itemLastPlay = &BuildLastPlayed(root, home);
    GameObject& video = BuildTipAndVideo(root, home);
    // The diamond video's service is set up with the Android game id only: no button for it on iPhone.
    auto& hide = root.AddComponent<HideObjectInPlatform>();
    hide.platformsToHide = {engine::RuntimePlatform::IPhonePlayer};
    hide.objectsToHide = {engine::Ref<GameObject>(&video)};
    // The empty banner place at the foot of the start screen.
    Group("StartBanner", root, {0, 0}, {0, 0}).AddComponent<StartBanner>();
    auto& heading = FromTop(Text("Heading", root, "Hot & New", 54, {940, 80}, {0, 0},
                                 Color::White(), true, engine::HAlign::Left),
                            690, 0);
    Keyed(heading, "home_hot_new");
    heading.SetShadow({0, -4}, Color(0, 0, 0, 0.3f));

    // The rows: a clipped vertical viewport whose content holds the table.
    auto& viewport = GameObject::Create("SongList", &root);
    auto [scroll, content, contentWidget] = ScreenLook::VerticalScroll(viewport);
    scroll.Stretch(0, 0, 0, LIST_TOP);
    home.songList = &scroll;
    ListLook::ParallaxScrollBar(scroll);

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
