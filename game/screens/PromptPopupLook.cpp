/*
 * Builds a prompt popup from code on the popup's own object: a touch-blocking backdrop first, then
 * a card whose face carries the texts and buttons. PromptTexts decides the shape, since an empty
 * cancel text leaves a single button and closeButton adds the corner mark. Each button reaches the
 * popup through a Ref and a BasePopup member function. PromptPopupParent finds the canvas the
 * popup goes under.
 */
#include "game/screens/PromptPopupLook.h"

#include "game/foundation/ScreenLook.h"
#include "game/screens/MenuLook.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Widget.h"

namespace Nuvo::Keyrun {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace look = MenuLook;

constexpr Vec2 CARD_SIZE{900, 900};
constexpr Vec2 BUTTON_SIZE{600, 132};

// The handler holds a Ref, not a pointer, and looks it up at each click, so a click after the
// popup is gone does nothing.
void Bind(ui::Button& button, engine::Ref<Vantor::BasePopup> popup, void (Vantor::BasePopup::*click)()) {
    button.onClick.Add([popup, click] {
        if (auto* p = popup.Get()) (p->*click)();
    });
}

}  // namespace

void BuildPromptPopup(GameObject& object, Vantor::BasePopup& popup, const PromptTexts& texts) {
    engine::Ref<Vantor::BasePopup> self(&popup);
    auto& root = object.GetComponent<ui::Widget>() ? *object.GetComponent<ui::Widget>()
                                                    : object.AddComponent<ui::Widget>();
    root.Stretch();

    // The backdrop dims what lies below and keeps its touches from reaching it.
    auto& backdrop = look::Make<ui::Image>("Backdrop", object, {0, 0}, {0, 0});
    backdrop.Stretch();
    backdrop.SetColor(look::GLASS);
    backdrop.SetRaycastTarget(true);
    backdrop.SetBlocker(true);

    const auto card = look::BadgeCard(object, CARD_SIZE, 180, texts.badge, 140, texts.badgeRing);
    GameObject& face = card.face;
    look::Text("Mark", card.badge, texts.mark, 84, {140, 140}, {0, 2}, look::INK, true);

    look::Text("Title", face, texts.title, 64, {780, 100}, {0, 250}, look::INK, true);
    ScreenLook::WrapText("Message", face, 42, {760, 260}, {0, 60}, look::MUTED).SetText(texts.message);

    const bool twoButtons = !texts.cancel.empty();
    ui::Label* caption = nullptr;
    // A lone accept button sits at -250. With a cancel button it moves up to -170 and cancel takes
    // -330: centres 160 apart, heights of 132, so 28 units stay between them.
    auto& accept = look::PillButton("Accept", face, BUTTON_SIZE, {0, twoButtons ? -170.0f : -250.0f}, look::CYAN,
                                    look::CYAN_LIGHT, look::INK, &caption);
    // PillButton hands its label back through caption, and the cancel button reuses that variable,
    // so the accept text must be set before then.
    caption->SetText(texts.accept);
    Bind(accept, self, &Vantor::BasePopup::OnClickAccept);
    if (twoButtons) {
        auto& cancel = look::PillButton("Cancel", face, BUTTON_SIZE, {0, -330}, look::CARD_SOFT, Color::White(),
                                        look::MUTED, &caption);
        caption->SetText(texts.cancel);
        Bind(cancel, self, &Vantor::BasePopup::OnClickCancel);
    }
    if (texts.closeButton) {
        auto& close = look::Make<ui::Image>("Close", face, {96, 96}, {CARD_SIZE.x / 2 - 72, CARD_SIZE.y / 2 - 72});
        close.SetColor(look::CARD_SOFT);
        close.SetCornerRadius(48);
        look::Text("Mark", close.GetGameObject(), "\xE2\x9C\x95", 48, {96, 96}, {0, 0}, look::MUTED, true);
        auto& button = close.GetGameObject().AddComponent<ui::Button>();
        Bind(button, self, &Vantor::BasePopup::OnClickClose);
    }
}

GameObject* PromptPopupParent(const char* popupName) {
    GameObject* canvas = GameObject::Find("Canvas");
    // The error is only logged; the caller still gets null and has to cope with it.
    if (!canvas) engine::Log::Error(std::string(popupName) + ": no \"Canvas\" object to show the popup on");
    return canvas;
}

}  // namespace Nuvo::Keyrun
