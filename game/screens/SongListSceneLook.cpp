// The song list screen's look: backdrop, header, the recycled song rows as cards, the ad row and the
// spacer under the last entry, and the tab's slide animations.
#include <string>

#include "game/ads/NativeAdsItem.h"
#include "game/foundation/ScreenLook.h"
#include "game/screens/ListLook.h"
#include "game/screens/SongItemView.h"
#include "game/screens/SongListSceneController.h"
#include "game/screens/SongListView.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/anim/AnimatorController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecycledList.h"
#include "platform/ui/ScrollView.h"

namespace Nuvo::Keyrun {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using ScreenLook::Box;
using ScreenLook::CYAN;
using ScreenLook::DEEP_INK;
using ScreenLook::FitText;
using ScreenLook::Group;
using ScreenLook::Keyed;
using ScreenLook::Make;
using ScreenLook::SOFT_TEXT;

const Color HOT = Color::FromBytes(255, 112, 112);
const Color GOLD = Color::FromBytes(255, 200, 76);
const Color AD_CARD = Color::FromBytes(44, 40, 92);

constexpr float ROW_WIDTH = 960;
constexpr float ROW_HEIGHT = 168;
constexpr float ROW_PITCH = 192;
constexpr float LIST_TOP = 330;  // the list's top edge below the screen's top
constexpr int PREMADE_ROWS = 10;
constexpr float SLIDE = 1080;

// A pill with a symbol and a number, for the header.
ui::Label& Counter(const std::string& name, GameObject& parent, Vec2 position, const std::string& symbol, Color tint) {
    GameObject& pill = Group(name, parent, {230, 84}, position);
    Box("Back", pill, {230, 84}, {0, 0}, Color(0, 0, 0, 0.32f), 42);
    FitText("Symbol", pill, symbol, 44, {60, 84}, {-70, 0}, tint);
    return FitText("Value", pill, "0", 44, {130, 84}, {30, 0}, Color::White(), engine::HAlign::Left, true);
}

// One song row in the song list's colours.
GameObject& BuildRow(GameObject& content) {
    return ListLook::BuildSongRow(content, {DEEP_INK, GOLD, HOT}).GetGameObject();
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
    Keyed(FitText("Text", tag.GetGameObject(), "AD", 24, {64, 34}, {0, 0}, DEEP_INK, engine::HAlign::Center, true),
          "songlist_ad_tag");
    ad.txtTitle = &Keyed(
        FitText("Title", object, "Sponsored", 40, {420, 54}, {-60, 2}, Color::White(), engine::HAlign::Left, true),
        "songlist_ad_title");
    ad.txtSubTitle = &Keyed(
        FitText("SubTitle", object, "More music to play", 30, {420, 44}, {-60, -44}, SOFT_TEXT, engine::HAlign::Left),
        "songlist_ad_subtitle");
    auto& action = Make<ui::Image>("CallToAction", object, {190, 80}, {360, 0});
    action.SetColor(CYAN);
    action.SetCornerRadius(40);
    ad.txtCall2Action = &Keyed(
        FitText("Text", action.GetGameObject(), "Open", 36, {190, 80}, {0, 0}, DEEP_INK, engine::HAlign::Center, true),
        "songlist_ad_open");
    ad.btnCall2Action = &action.GetGameObject().AddComponent<ui::Button>();
    return ad;
}

// The spacer under the last entry.
GameObject& BuildSpacer(GameObject& content) {
    GameObject& spacer = Group("EmptyRow", content, {ROW_WIDTH, ROW_HEIGHT}, {0, 0});
    Keyed(FitText("Note", spacer, "More songs are on their way \xE2\x99\xAA", 34, {ROW_WIDTH, 60}, {0, 10}, SOFT_TEXT),
          "songlist_more_soon");
    return spacer;
}

std::shared_ptr<const engine::AnimatorController> TabController() {
    return ScreenLook::TabSlideController("SongList", ScreenLook::ALL_TAB_SLIDES, SongListSceneController::SHOW_SECONDS, SongListSceneController::HIDE_SECONDS, SLIDE);
}

}  // namespace

ui::SceneController* SongListSceneController::BuildScene(GameObject& layer) {
    auto& screen = ListLook::TabScreen<SongListSceneController>(layer, SCENE_NAME, TabController());
    GameObject& root = screen.GetGameObject();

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
    Keyed(title, "songlist_title");
    title.SetShadow({0, -5}, Color(0, 0, 0, 0.3f));
    screen.lbSongCount = &FitText("SongCount", top, "", 40, {300, 60}, {330, -78}, SOFT_TEXT, engine::HAlign::Right);
    GameObject& counters = Group("Counters", top, {1080, 84}, {0, 75});
    screen.lbLives = &Counter("Lives", counters, {160, 0}, "\xE2\x99\xA5", HOT);
    screen.lbDiamonds = &Counter("Diamonds", counters, {405, 0}, "\xE2\x97\x86", CYAN);
    screen.counters = &counters;

    // The list: a clipped vertical viewport with the recycled rows on its content.
    auto& viewport = GameObject::Create("SongList", &root);
    const ScreenLook::ScrollList rows = ScreenLook::VerticalScroll(viewport);
    auto& scroll = rows.scroll;
    scroll.Stretch(0, 0, 0, LIST_TOP);
    auto& list = ScreenLook::RecycledRows(rows, ROW_PITCH, PREMADE_ROWS, BuildRow);
    list.SetEndSpace(ScreenLook::TAB_BAR_CLEARANCE);  // after the spacer's slot
    ListLook::ParallaxScrollBar(scroll);

    auto& view = viewport.AddComponent<SongListView>();
    view.itemScrollList = &list;
    view.nativeAdItem = [](GameObject& parent) -> NativeAdsItem& { return BuildAdRow(parent); };
    view.emptyRowTemplate = [](GameObject& parent) -> GameObject& { return BuildSpacer(parent); };
    screen.viewSongList = &view;

    auto& empty = Keyed(FitText("Empty", root, "No songs yet", 48, {900, 100}, {0, 0}, SOFT_TEXT), "songlist_empty");
    empty.GetGameObject().SetActive(false);
    screen.emptyNote = &empty.GetGameObject();
    return &screen;
}

}  // namespace Nuvo::Keyrun
