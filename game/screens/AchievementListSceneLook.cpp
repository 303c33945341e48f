// The achievement screen's look: backdrop, title, two tab pills (lasting and daily achievements), a
// recycled list of white achievement cards per tab, the tab's slide animations, and the unlock banner.
#include <string>

#include "game/foundation/ScreenLook.h"
#include "game/play/HudGlyph.h"
#include "game/player/AchievementType.h"
#include "game/screens/AchievementBanner.h"
#include "game/screens/AchievementItemView.h"
#include "game/screens/AchievementListSceneController.h"
#include "game/screens/AchievementListView.h"
#include "game/screens/ListLook.h"
#include "game/screens/MenuIcon.h"
#include "game/screens/RewardDetailView.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/anim/AnimatorController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RecycledList.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace Nuvo::Keyrun {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using Controller = AchievementListSceneController;

// Colours shared by the list screen and the unlock banner built at the end.
const Color INK = Color::FromBytes(14, 16, 34);
const Color MUTED = Color::FromBytes(98, 100, 140);
const Color CYAN = Color::FromBytes(72, 220, 255);
const Color VIOLET = Color::FromBytes(150, 110, 255);
const Color CARD = Color::FromBytes(255, 255, 255);
const Color CARD_EDGE = Color::FromBytes(218, 220, 242);
const Color SOFT = Color::FromBytes(206, 204, 240);
const Color GOLD = Color::FromBytes(255, 200, 76);
const Color HOT = Color::FromBytes(255, 112, 112);
const Color GREEN = Color::FromBytes(104, 224, 150);
const Color TRACK = Color::FromBytes(228, 228, 244);
// At alpha 0.35 the veil pales a locked card but leaves its text readable.
const Color VEIL = Color(0.93f, 0.93f, 0.99f, 0.35f);

constexpr float ROW_WIDTH = 960;
constexpr float ROW_HEIGHT = 190;
// Distance from one row to the next: 214 less the 190 of the card leaves a gap of 24.
constexpr float ROW_PITCH = 214;
// Used twice, as the header's height and as the lists' top inset, so the lists begin where the
// header ends.
constexpr float LIST_TOP = 430;
constexpr int PREMADE_ROWS = 8;
constexpr float SLIDE = 1080;

using ScreenLook::Keyed;

using ScreenLook::Box;
using ScreenLook::FitText;
using ScreenLook::Group;
using ScreenLook::Make;

// The reward: a gem or a heart and the amount.
RewardDetailView& BuildReward(GameObject& parent, Vec2 at) {
    GameObject& group = Group("RewardDetail", parent, {170, 70}, at);
    auto& view = group.AddComponent<RewardDetailView>();
    Box("Back", group, {170, 70}, {0, 0}, Color::FromBytes(240, 240, 252), 35);
    // The gem and the heart below share the same spot, so only one of them should be active at a
    // time.
    auto& gem = Make<HudGlyph>("diamond", group, {44, 38}, {-44, 0});
    gem.SetShape(HudGlyph::Shape::Gem);
    gem.SetStyle(HudGlyph::Gem());
    auto& heart = Make<MenuIcon>("life", group, {46, 46}, {-44, 0});
    heart.SetShape(MenuIcon::Shape::Heart);
    heart.SetColor(HOT);
    heart.SetRaycastTarget(false);
    // The keys are the words PayRewards looks for in a reward's type; a new kind of reward needs
    // an entry here and a branch there.
    view.icons["diamond"] = &gem.GetGameObject();
    view.icons["life"] = &heart.GetGameObject();
    // Centred at 26 and 90 wide, the amount spans -19 to 71: just right of the heart, which ends
    // at -21, and inside the 170 wide back.
    view.lbValue = &FitText("Value", group, "", 36, {90, 60}, {26, 0}, INK, engine::HAlign::Center, true);
    return view;
}

// One achievement card: a trophy medal, title and description, the progress bar, the reward, and the
// claim button or the completed stamp.
GameObject& BuildRow(GameObject& content) {
    // Built at the origin and with empty texts, since the row belongs to a recycled list;
    // RefreshView fills it in from whatever model the row holds.
    auto& card = Make<ui::Image>("AchievementRow", content, {ROW_WIDTH, ROW_HEIGHT}, {0, 0});
    card.SetColor(CARD);
    card.SetCornerRadius(36);
    card.SetRaycastTarget(false);
    GameObject& object = card.GetGameObject();
    auto& row = object.AddComponent<AchievementItemView>();
    // The strip's centre is at -95 + 3 = -92, so its lower side lies flush with the card's bottom.
    // Taking 72 off the width insets it by 36 at each end, the card's corner radius, which keeps
    // it clear of the rounded corners.
    Box("Edge", object, {ROW_WIDTH - 72, 6}, {0, -ROW_HEIGHT / 2 + 3}, CARD_EDGE, 3);

    // A radius of half the side turns the square into a disc. It spans -458 to -338, inside the
    // card's left edge at -480.
    auto& medal = Box("Medal", object, {120, 120}, {-398, 0}, GOLD, 60);
    Box("Inner", medal.GetGameObject(), {96, 96}, {0, 0}, Color::FromBytes(255, 226, 140), 48);
    auto& trophy = Make<MenuIcon>("Trophy", medal.GetGameObject(), {64, 64}, {0, 0});
    trophy.SetShape(MenuIcon::Shape::Trophy);
    trophy.SetColor(Color::FromBytes(170, 110, 20));
    trophy.SetRaycastTarget(false);

    // The text column spans -310 to 160, between the medal's edge at -338 and the claim button's
    // at 218. Title, description and progress bar share this centre and width, so they should be
    // moved together.
    row.lbTitle = &FitText("Title", object, "", 42, {470, 56}, {-75, 50}, INK, engine::HAlign::Left, true);
    row.lbDescription = &FitText("Description", object, "", 30, {470, 44}, {-75, 2}, MUTED, engine::HAlign::Left);

    GameObject& progress = Group("Progress", object, {470, 22}, {-75, -52});
    // The cyan bar keeps its full width; progress shows only through the cover above it, which
    // must therefore have the same size and place and be added after it. At progress 0.25 the
    // cover is 352.5 of the 470 units and leaves 117.5 cyan.
    Box("Fill", progress, {470, 22}, {0, 0}, CYAN, 11);
    auto& cover = Box("ToDo", progress, {470, 22}, {0, 0}, TRACK, 11);
    cover.SetType(ui::Image::Type::Filled);
    cover.SetFillMethod(ui::Image::FillMethod::Horizontal);
    cover.SetFillOrigin(1);
    // Starts fully covered, which reads as no progress until RefreshView sets the real amount.
    cover.SetFillAmount(1);
    row.imgProgress = &cover;
    row.progressGroup = &progress;

    row.rewardDetail = &BuildReward(object, {318, 40});

    auto& claim = Make<ui::Image>("Claim", object, {200, 76}, {318, -48});
    claim.SetColor(GOLD);
    claim.SetCornerRadius(38);
    Box("Shine", claim.GetGameObject(), {164, 26}, {0, 16}, Color(1, 1, 1, 0.28f), 13);
    Keyed(FitText("Text", claim.GetGameObject(), "Claim", 36, {200, 76}, {0, 0}, INK, engine::HAlign::Center, true), "ach_claim");
    auto& button = claim.GetGameObject().AddComponent<ui::Button>();
    button.SetColors(Color::White(), Color(0.85f, 0.8f, 0.7f, 1), Color(0.8f, 0.8f, 0.8f, 0.6f));
    // The click handler reaches the row through a Ref and checks it, so a click after the row is
    // gone does nothing.
    engine::Ref<AchievementItemView> self(&row);
    button.onClick.Add([self] {
        if (auto* item = self.Get()) item->OnClaimButtonClicked();
    });
    row.btnClaim = &button;

    // Same size and place as the claim button. RefreshView shows the button for unlocked and
    // unclaimed, the stamp for unlocked and claimed, so the two are not shown together.
    auto& stamp = Box("Completed", object, {200, 76}, {318, -48}, GREEN, 38);
    Keyed(FitText("Text", stamp.GetGameObject(), "Done \xE2\x9C\x93", 34, {200, 76}, {0, 0}, Color::White(),
                  engine::HAlign::Center, true),
          "ach_done");
    row.completedStamp = &stamp.GetGameObject();

    // Added last so that it lies over everything else on the card.
    auto& veil = Box("Overlay", object, {ROW_WIDTH, ROW_HEIGHT}, {0, 0}, VEIL, 36);
    row.overlay = &veil.GetGameObject();
    return object;
}

std::shared_ptr<const engine::AnimatorController> TabController() {
    // The durations come from the screen class, 0.28 seconds in and 0.12 out, so timing is changed
    // there and not here.
    return ScreenLook::TabSlideController("Achievements", ScreenLook::ALL_TAB_SLIDES, Controller::SHOW_SECONDS, Controller::HIDE_SECONDS, SLIDE);
}

// A tab pill: violet when off, cyan when on.
ui::Toggle& BuildTab(GameObject& parent, const std::string& name, const std::string& caption,
                     const std::string& key, Vec2 at, ui::ToggleGroup& group) {
    auto& back = Make<ui::Image>(name, parent, {300, 88}, at);
    back.SetColor(Color::FromBytes(30, 24, 70));  // opaque: a widget's alpha carries to its children
    back.SetCornerRadius(44);
    // As large as the pill behind it, so it hides the violet completely while the toggle shows it.
    auto& lit = Box("On", back.GetGameObject(), {300, 88}, {0, 0}, CYAN, 44);
    auto& toggle = back.GetGameObject().AddComponent<ui::Toggle>();
    // No button transition, which leaves the lit box as the only sign of on and off.
    toggle.SetTransition(ui::Button::Transition::None);
    toggle.SetGraphic(&lit);
    toggle.SetGroup(&group);
    // Added after the lit box, so the caption stays visible over it in both states.
    Keyed(FitText("Caption", back.GetGameObject(), caption, 38, {280, 88}, {0, 0}, Color::White(), engine::HAlign::Center, true),
          key)
        .SetShadow({0, -3}, Color(0, 0, 0, 0.25f));
    return toggle;
}

// One tab's list: a clipped vertical viewport with recycled cards.
AchievementListView& BuildList(GameObject& root, const std::string& name, AchievementType type) {
    auto& viewport = GameObject::Create(name, &root);
    const ScreenLook::ScrollList rows = ScreenLook::VerticalScroll(viewport);
    auto& scroll = rows.scroll;
    // Fills the parent except for the top 430 units, which belong to the header.
    scroll.Stretch(0, 0, 0, LIST_TOP);
    auto& list = ScreenLook::RecycledRows(rows, ROW_PITCH, PREMADE_ROWS, BuildRow);
    // Extra room after the last card, so it can be scrolled clear of the menu's tab bar.
    list.SetEndSpace(ScreenLook::TAB_BAR_CLEARANCE);
    ListLook::ParallaxScrollBar(scroll);

    auto& view = viewport.AddComponent<AchievementListView>();
    view.itemListContainer = &list;
    view.achievementType = type;
    // A child of the viewport, so the note disappears along with its tab. It starts hidden and is
    // handed to the view as emptyNote.
    auto& empty = Keyed(FitText("Empty", viewport, "Achievements are on their way \xE2\x99\xAA", 40, {900, 100}, {0, 0}, SOFT),
                        "ach_empty");
    empty.GetGameObject().SetActive(false);
    view.emptyNote = &empty.GetGameObject();
    return view;
}

}  // namespace

// Builds the whole tree while the root is inactive and gives the controller its animator, toggles,
// contents and lists on the way. OnEnable uses all of these, so anything added to the screen has
// to be in place before the root is enabled.
ui::SceneController* AchievementListSceneController::BuildScene(GameObject& layer) {
    auto& root = GameObject::Create(ProjectConstants::SceneNames::GetSceneName(Scenes::AchievementListUI), &layer);
    root.SetActive(false);  // enabled by the navigator once everything is in place
    auto& widget = root.AddComponent<ui::Widget>();  // transparent: the menu layer's night sky shows through
    widget.Stretch();
    widget.SetRaycastTarget(false);
    auto& screen = root.AddComponent<AchievementListSceneController>();
    auto& animator = root.AddComponent<engine::Animator>();
    animator.SetController(TabController());
    // Keeps the slides running at normal speed even while game time is slowed or stopped.
    animator.SetUseUnscaledTime(true);
    screen.anmCotroller = &animator;

    auto& top = GameObject::Create("Header", &root);
    auto& topWidget = top.AddComponent<ui::Widget>();
    // Anchored along the parent's top edge with a top pivot: the width follows the parent, since
    // the size delta adds 0, and the header hangs 430 units down.
    topWidget.SetAnchors({0, 1}, {1, 1});
    topWidget.SetPivot({0.5f, 1});
    topWidget.SetSizeDelta({0, LIST_TOP});
    topWidget.SetAnchoredPosition({0, 0});
    topWidget.SetRaycastTarget(false);
    // 700 wide and centred at -130, the title starts at -480, in line with the left edge of the
    // 960 wide cards, and ends at 220, well before the trophy at 355.
    auto& title = FitText("Title", top, "Achievements", 76, {700, 110}, {-130, -5}, Color::White(),
                       engine::HAlign::Left, true);
    Keyed(title, "ach_title");
    title.SetShadow({0, -5}, Color(0, 0, 0, 0.3f));
    auto& medal = Make<MenuIcon>("Trophy", top, {90, 90}, {400, -5});
    medal.SetShape(MenuIcon::Shape::Trophy);
    medal.SetColor(GOLD);
    medal.SetRaycastTarget(false);

    auto& tabs = Group("Tabs", top, {700, 88}, {0, -135});
    auto& group = tabs.AddComponent<ui::ToggleGroup>();
    // Tapping the tab that is already on leaves it on, so the screen is not left without a visible
    // list.
    group.SetAllowSwitchOff(false);
    // The order here sets the tab index, which cacheAchievement also stores. The 300 wide pills at
    // -165 and 165 leave a gap of 30 between them.
    const struct {
        const char* name;
        const char* key;
        const char* caption;
        AchievementType type;
        float x;
    } tabDefs[] = {{"Awards", "ach_tab_awards", "Awards", AchievementType::Once, -165},
                   {"Daily", "ach_tab_daily", "Daily", AchievementType::RepeatDaily, 165}};
    engine::Ref<AchievementListSceneController> self(&screen);
    for (const auto& def : tabDefs) {
        auto& toggle = BuildTab(tabs, def.name, def.caption, def.key, {def.x, 0}, group);
        auto& view = BuildList(root, std::string(def.name) + "List", def.type);
        // The three lists grow together, one entry each per pass, because OnTabChanged pairs them
        // by index.
        screen.tabButtons.emplace_back(&toggle);
        screen.tabContents.emplace_back(&view.GetGameObject());
        screen.achievementListView.emplace_back(&view);
        // The new state is ignored: OnTabChanged reads every toggle again, so it gives the same
        // result whichever toggle reports, and running it twice in one switch does no harm.
        toggle.onValueChanged.Add([self](bool) {
            if (auto* controller = self.Get()) controller->OnTabChanged();
        });
    }
    // Has to follow the loop that fills tabButtons. Tab 0 matches the starting value of
    // cacheAchievement, so the first OnEnable keeps this choice.
    screen.tabButtons[0]->SetIsOn(true, false);
    return &screen;
}

AchievementBanner& AchievementBanner::Build(GameObject& parent) {
    auto& holder = Make<ui::Widget>("AchievementBanner", parent, {1000, 180}, {0, 0});
    // Anchor and pivot both sit at the top centre, so the offset of -40 leaves a 40 unit margin
    // below the parent's top edge.
    holder.SetAnchors({0.5f, 1}, {0.5f, 1});
    holder.SetPivot({0.5f, 1});
    holder.SetAnchoredPosition({0, -40});
    holder.SetRaycastTarget(false);
    // The component goes on the holder and only the card inside is switched on and off. The hide
    // timer belongs to the component, so hiding the card does not disable the object that runs it.
    auto& banner = holder.GetGameObject().AddComponent<AchievementBanner>();
    auto& card = Box("Panel", holder.GetGameObject(), {1000, 180}, {0, 0}, CARD, 40);
    Box("Stripe", card.GetGameObject(), {860, 8}, {0, -78}, VIOLET, 4);
    // The disc ends at -338 and the three texts, 640 wide around 10, begin at -310, which leaves
    // 28 between them.
    auto& medal = Box("Medal", card.GetGameObject(), {124, 124}, {-400, 0}, GOLD, 62);
    auto& trophy = Make<MenuIcon>("Trophy", medal.GetGameObject(), {70, 70}, {0, 0});
    trophy.SetShape(MenuIcon::Shape::Trophy);
    trophy.SetColor(Color::FromBytes(170, 110, 20));
    trophy.SetRaycastTarget(false);
    Keyed(FitText("Caption", card.GetGameObject(), "Achievement unlocked!", 28, {640, 40}, {10, 52}, VIOLET, engine::HAlign::Left, true),
          "ach_unlocked");
    banner.txtTitle = &FitText("Title", card.GetGameObject(), "", 44, {640, 58}, {10, 4}, INK, engine::HAlign::Left, true);
    banner.txtDescription =
        &FitText("Description", card.GetGameObject(), "", 30, {640, 44}, {10, -40}, MUTED, engine::HAlign::Left);
    banner.panel = &card.GetGameObject();
    // IsShown reads this flag, so with the card off at first, OnEnable starts no timer before an
    // achievement has been shown.
    card.GetGameObject().SetActive(false);
    return banner;
}

}  // namespace Nuvo::Keyrun
