// The daily reward popup's scene: a white card under a violet ribbon, four day tiles over three, and a
// round close button.
#include <string>

#include "game/play/HudGlyph.h"
#include "game/player/DailyRewardPopUp.h"
#include "game/player/DailyRewardRecord.h"
#include "game/screens/MenuIcon.h"
#include "game/screens/MenuLook.h"

namespace Nuvo::Keyrun {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace look = MenuLook;

constexpr Vec2 CARD_SIZE{980, 1000};
constexpr Vec2 TILE_SIZE{212, 320};
constexpr float ICON_X = 48;

using ScreenLook::Keyed;

// Days 0 to 3 form the upper row at x -345, -115, 115 and 345; days 4 to 6 form the lower row at
// -230, 0 and 230. Both rows are centred on x 0, and with centres 230 apart the 212-wide tiles
// leave gaps of 18.
Vec2 TilePosition(int day) {
    if (day < 4) return {-345.0f + 230.0f * static_cast<float>(day), 90};
    return {-230.0f + 230.0f * static_cast<float>(day - 4), -280};
}

// Builds one tile and stores its labels and switchable objects in the row view. `day` counts from
// 0 and must lie inside both fallback lists, which are indexed without a check; the object name
// and the header show day + 1.
DailyRewardItemView& BuildTile(GameObject& parent, int day) {
    auto& tile = look::Box("Day" + std::to_string(day + 1), parent, TILE_SIZE, TilePosition(day), look::CARD_SOFT, 30);
    GameObject& root = tile.GetGameObject();
    auto& view = root.AddComponent<DailyRewardItemView>();
    view.diamondReward = DailyRewardPopUp::FallbackDiamonds()[static_cast<size_t>(day)];
    view.liveReward = DailyRewardPopUp::FallbackLives()[static_cast<size_t>(day)];

    auto& header = look::Box("Header", root, {TILE_SIZE.x, 64}, {0, TILE_SIZE.y / 2 - 32}, look::VIOLET_LIGHT, 30);
    view.lblDate = &look::Text("Date", header.GetGameObject(), "Day " + std::to_string(day + 1), 34, {190, 56}, {0, 0},
                               look::INK, true);

    // Icon and amount share one parent, so the single reference in diamondObj covers both; the
    // heart group mirrors this on the other side of the centre.
    auto& diamond = look::Make<ui::Widget>("Diamond", root, {96, 130}, {-ICON_X, 20});
    auto& gem = look::Make<HudGlyph>("Icon", diamond.GetGameObject(), {70, 70}, {0, 22});
    gem.SetShape(HudGlyph::Shape::Gem);
    gem.SetStyle(HudGlyph::Gem());
    view.lblDiamond = &look::Text("Amount", diamond.GetGameObject(), "x0", 36, {96, 48}, {0, -40}, look::INK, true);
    view.diamondObj = &diamond.GetGameObject();

    auto& heart = look::Make<ui::Widget>("Heart", root, {96, 130}, {ICON_X, 20});
    auto& heartIcon = look::Make<MenuIcon>("Icon", heart.GetGameObject(), {66, 66}, {0, 22});
    heartIcon.SetShape(MenuIcon::Shape::Heart);
    heartIcon.SetColor(look::HOT);
    view.lblHeart = &look::Text("Amount", heart.GetGameObject(), "x0", 36, {96, 48}, {0, -40}, look::INK, true);
    view.heartObj = &heart.GetGameObject();

    // PillButton hands its label back through this pointer, so the caption can be set and keyed
    // below.
    ui::Label* caption = nullptr;
    auto& claim = look::PillButton("BtnClaim", root, {184, 76}, {0, -104}, look::CYAN, look::CYAN_LIGHT, look::INK,
                                   &caption);
    caption->SetText("Claim");
    Keyed(*caption, "pu_daily_btn_claim");
    // The click handler outlives this call, so it captures a Ref by value and tests it before
    // claiming.
    engine::Ref<DailyRewardItemView> row(&view);
    claim.onClick.Add([row] {
        if (row) row->Claim();
    });
    view.btnClaim = &claim.GetGameObject();

    // Created after the tile's contents and as large as the tile, so it lies over them as a later
    // sibling; the same holds for the completed layer that follows.
    auto& blur = look::Box("BlurBG", root, TILE_SIZE, {0, 0}, Color(0.09f, 0.07f, 0.22f, 0.32f), 30);
    view.blurBG = &blur.GetGameObject();

    auto& done = look::Make<ui::Widget>("CompletedClaim", root, TILE_SIZE, {0, 0});
    look::Box("Veil", done.GetGameObject(), TILE_SIZE, {0, 0}, Color(1, 1, 1, 0.55f), 30);
    auto& badge = look::Box("Badge", done.GetGameObject(), {92, 92}, {0, -96}, look::MINT, 46);
    look::Text("Tick", badge.GetGameObject(), "\xE2\x9C\x93", 60, {92, 92}, {0, 0}, look::INK, true);
    view.completedClaim = &done.GetGameObject();

    // Comes last, once the view's pointers are assigned. The state and empty text are placeholders
    // until the popup's own InitUI passes the real ones.
    view.InitUI(DailyRewardType::Unclaimable, "", day);
    return view;
}

}  // namespace

// Builds the object tree under `layer` and returns its controller. The rows must be added in day
// order, because the popup's InitUI takes a row's position in the list as its day.
ui::SceneController* DailyRewardPopUp::BuildScene(GameObject& layer) {
    auto& root = GameObject::Create(SCENE_NAME, &layer);
    root.AddComponent<ui::Widget>().Stretch();
    look::AddPopupMotion(root);
    auto& popup = root.AddComponent<DailyRewardPopUp>();
    engine::Ref<DailyRewardPopUp> self(&popup);

    auto& card = look::Box("Card", root, CARD_SIZE, {0, 0}, look::CARD, 56);
    GameObject& body = card.GetGameObject();
    // The shadow is created after the card but belongs behind it, hence the move to the first
    // sibling place. It has the card's size, so only a 14-unit strip shows below the lower edge.
    look::Box("Shadow", root, CARD_SIZE, {0, -14}, Color(0, 0, 0, 0.25f), 56).GetGameObject().SetSiblingIndex(0);

    auto& ribbon = look::Box("Ribbon", body, {900, 200}, {0, CARD_SIZE.y / 2 - 20}, look::VIOLET, 60);
    look::Box("Glow", ribbon.GetGameObject(), {860, 90}, {0, 44}, Color(1, 1, 1, 0.12f), 45);
    // The stars stand at x -110, 0 and 110; the middle one is larger, 88 against 64, and sits 14
    // higher.
    for (int s = 0; s < 3; ++s) {
        auto& star = look::Make<HudGlyph>("Star" + std::to_string(s + 1), ribbon.GetGameObject(),
                                          s == 1 ? Vec2{88, 88} : Vec2{64, 64}, {-110.0f + 110 * s, s == 1 ? 118.f : 104.f});
        star.SetShape(HudGlyph::Shape::Star);
        star.SetStyle(HudGlyph::Gold());
    }
    auto& title = look::Text("Title", ribbon.GetGameObject(), "Daily Reward", 72, {700, 96},
                             {0, 4}, Color::White(), true);
    Keyed(title, "pu_daily_title");
    title.SetShadow({0, -4}, Color(0, 0, 0, 0.3f));
    Keyed(look::Text("Subtitle", body, "Come back every day for bigger rewards!", 38, {860, 60},
                     {0, CARD_SIZE.y / 2 - 170}, look::MUTED, true),
          "pu_daily_subtitle");

    auto& days = GameObject::Create("Days", &body);
    // The layout and the fallback lists are made for seven days: an eighth would index past both
    // lists, and its tile, centred at x 460, would stick out over the card's edge at 490.
    for (int day = 0; day < DailyRewardRecord::DAY_COUNT; ++day)
        popup.listDailyItem.emplace_back(&BuildTile(days, day));

    auto& close = look::Make<ui::Widget>("BtnClose", body, {100, 100}, {CARD_SIZE.x / 2 - 30, CARD_SIZE.y / 2 - 10});
    // The plain widget takes the pointer input, while the visible face, its child, is what the
    // button uses as its target graphic.
    close.SetRaycastTarget(true);
    auto& closeFace = look::Box("Face", close.GetGameObject(), {100, 100}, {0, 0}, look::HOT, 50);
    look::Text("X", closeFace.GetGameObject(), "\xC3\x97", 68, {100, 100}, {0, 4}, Color::White(), true);
    auto& closeButton = close.GetGameObject().AddComponent<ui::Button>();
    closeButton.SetTargetGraphic(&closeFace);
    closeButton.onClick.Add([self] {
        if (self) self->ClosePopUp();
    });
    return &popup;
}

}  // namespace Nuvo::Keyrun
