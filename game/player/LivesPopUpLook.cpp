// The lives popup's scene: a white card under a hot-pink ribbon, a big heart with the lives count, one
// row offering lives for a video, and a round close button.
#include <string>

#include "game/player/LivesExchangeItem.h"
#include "game/player/LivesManager.h"
#include "game/player/LivesPopUpController.h"
#include "game/screens/MenuIcon.h"
#include "game/screens/MenuLook.h"
#include "platform/ui/Localization.h"
#include "platform/ui/SceneNavigator.h"

namespace Nuvo::Keyrun {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace look = MenuLook;

// The ribbon and the close button are placed from half of this size, so they follow when the card
// is resized: 780 / 2 - 10 puts both at height 380, and 900 / 2 - 30 puts the close button at 420
// across.
constexpr Vec2 CARD_SIZE{900, 780};
// Leaves 60 free on each side of the 900 wide card.
constexpr Vec2 ROW_SIZE{780, 190};

using ScreenLook::Keyed;

MenuIcon& Heart(const std::string& name, GameObject& parent, Vec2 size, Vec2 position, Color color) {
    auto& heart = look::Make<MenuIcon>(name, parent, size, position);
    heart.SetShape(MenuIcon::Shape::Heart);
    heart.SetColor(color);
    return heart;
}

// Builds the offer row and also hands its button to the popup, which switches it on and off as
// videos come and go. The returned item belongs to the row's object; the caller only lists it.
LivesExchangeItem& BuildOffer(GameObject& parent, LivesPopUpController& popup) {
    auto& row = look::Box("LivesExchangeItem", parent, ROW_SIZE, {0, -200}, look::CARD_SOFT, 40);
    GameObject& root = row.GetGameObject();
    auto& item = root.AddComponent<LivesExchangeItem>();

    Heart("Heart", root, {96, 96}, {-300, 8}, look::HOT);
    item.lblEnergySupply = &look::Text("Amount", root, "x0", 56, {150, 80}, {-180, 4}, look::INK, true,
                                       engine::HAlign::Left);
    Keyed(look::Text("Hint", root, "Free lives", 30, {200, 44}, {-160, -54}, look::MUTED, false, engine::HAlign::Left),
          "pu_lives_video_hint");

    ui::Label* caption = nullptr;
    auto& watch = look::PillButton("BtnWatchAd", root, {320, 110}, {200, 0}, look::CYAN, look::CYAN_LIGHT, look::INK,
                                   &caption);
    // PillButton gives its label back through the last argument. The item needs it because InitUI
    // writes the button's text there.
    item.lblRubyPrice = caption;
    // The click goes through a Ref, so a press after the item is destroyed does nothing.
    engine::Ref<LivesExchangeItem> self(&item);
    watch.onClick.Add([self] {
        if (self) self->BuyEnergySupply();
    });
    popup.buyButton = &watch;
    // Must come after both labels are assigned, since InitUI skips a missing one. livesValue is
    // still 0 here, so the row reads "x0" until OnActivated sets the real amount.
    item.InitUI();
    return item;
}

}  // namespace

// Registered under the same name that SuggestRechargeLives asks for; the two must match, and this
// has to run before the first request.
void LivesPopUpController::RegisterScene() {
    ui::SceneNavigator::RegisterScene(Nuvo::Utils::LivesManager::LIVES_POPUP, BuildScene);
}

// Creates the controller early, because the parts built below are wired into its fields, and
// returns it to the navigator as the scene's controller.
ui::SceneController* LivesPopUpController::BuildScene(GameObject& layer) {
    auto& root = GameObject::Create(Nuvo::Utils::LivesManager::LIVES_POPUP, &layer);
    root.AddComponent<ui::Widget>().Stretch();
    look::AddPopupMotion(root);
    auto& popup = root.AddComponent<LivesPopUpController>();
    engine::Ref<LivesPopUpController> self(&popup);

    // Same size as the card but 14 lower, and created first so that the card covers all but its
    // lower edge.
    look::Box("Shadow", root, CARD_SIZE, {0, -14}, Color(0, 0, 0, 0.25f), 56);
    auto& card = look::Box("Card", root, CARD_SIZE, {0, 0}, look::CARD, 56);
    GameObject& body = card.GetGameObject();

    auto& ribbon = look::Box("Ribbon", body, {820, 170}, {0, CARD_SIZE.y / 2 - 10}, look::HOT, 60);
    look::Box("Glow", ribbon.GetGameObject(), {780, 76}, {0, 38}, Color(1, 1, 1, 0.14f), 38);
    auto& title = look::Text("Title", ribbon.GetGameObject(), "Lives", 72, {600, 96}, {0, 4}, Color::White(), true);
    Keyed(title, "pu_lives_title");
    title.SetShadow({0, -4}, Color(0, 0, 0, 0.3f));

    // The lives count sits on a big heart.
    auto& lives = look::Make<ui::Widget>("Lives", body, {300, 270}, {0, 110});
    // The pale heart is 50 wider than the hot one placed over it, which leaves a rim of light
    // around the count.
    Heart("Glow", lives.GetGameObject(), {300, 270}, {0, 0}, Color::FromBytes(255, 200, 210));
    Heart("Heart", lives.GetGameObject(), {250, 225}, {0, 0}, look::HOT);
    auto& count = look::Text("Count", lives.GetGameObject(), "0", 110, {200, 130}, {0, 10}, Color::White(), true);
    count.SetShadow({0, -4}, Color(0, 0, 0, 0.25f));
    popup.lbCurrentLives = &count;
    Keyed(look::Text("Subtitle", body, "Watch a video for more lives!", 38, {780, 60}, {0, -40}, look::MUTED, true),
          "pu_lives_subtitle");

    // OnActivated fills only the first entry of this list, so this offer has to stay at the front.
    popup.listLivesExchangeItem.emplace_back(&BuildOffer(body, popup));

    auto& close = look::Make<ui::Widget>("BtnClose", body, {100, 100}, {CARD_SIZE.x / 2 - 30, CARD_SIZE.y / 2 - 10});
    // The touch area is a plain widget with the visible face inside it, so it must be made a touch
    // target itself for the button to receive presses.
    close.SetRaycastTarget(true);
    auto& closeFace = look::Box("Face", close.GetGameObject(), {100, 100}, {0, 0}, look::VIOLET, 50);
    look::Text("X", closeFace.GetGameObject(), "\xC3\x97", 68, {100, 100}, {0, 4}, Color::White(), true);
    auto& closeButton = close.GetGameObject().AddComponent<ui::Button>();
    // The button sits on the outer widget, so it is told which graphic to use for its look.
    closeButton.SetTargetGraphic(&closeFace);
    closeButton.onClick.Add([self] {
        if (self) self->Close();
    });
    // The controller was enabled before its label existed.
    popup.RefreshLives();
    return &popup;
}

}  // namespace Nuvo::Keyrun
