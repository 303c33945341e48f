// The continue popup's scene: a card over the shield with the countdown ring, the next star's marks,
// the messages, the "Watch Ad to Revive!" button and a close button.
#include <string>

#include "game/foundation/ScreenLook.h"
#include "game/play/ContinuePopUpController.h"
#include "game/play/CountdownView.h"
#include "game/play/PlayScreenIcon.h"
#include "game/play/RecordView.h"
#include "game/screens/PopupMotion.h"
#include "platform/engine/anim/Animation.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace Nuvo::Keyrun {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using ScreenLook::SLATE;
using ScreenLook::SLATE_SOFT;
using ScreenLook::WrapText;

const Color GO = Color::FromBytes(46, 196, 120);

// A short pop in; the popup leaves at once (the result screen or the revive follows).
engine::ClipPtr ShowClip() {
    return engine::AnimationClip::Builder("ContinuePopupShow")
        .Wrap(engine::WrapMode::Once)
        .Scale("", {{0, {0.86f, 0.86f, 1}}, {0.16f, {1.04f, 1.04f, 1}}, {0.26f, {1, 1, 1}}})
        .Alpha("", {{0, 0}, {0.12f, 1}})
        .Build();
}

}  // namespace

ui::SceneController* ContinuePopUpController::BuildScene(GameObject& layer) {
    auto& root = GameObject::Create(SCENE_NAME, &layer);
    auto& card = root.AddComponent<ui::Image>();
    card.SetSizeDelta({900, 1120});
    card.SetAnchoredPosition({0, 40});
    card.SetColor(Color::White());
    card.SetCornerRadius(64);
    card.SetRaycastTarget(true);
    auto& popup = root.AddComponent<ContinuePopUpController>();
    auto& animation = root.AddComponent<engine::Animation>();
    animation.SetPlayAutomatically(false);
    animation.SetUseUnscaledTime(true);
    auto& motion = root.AddComponent<PopupMotion>();
    motion.animationController = &animation;
    motion.animationShow = ShowClip();

    // Clear of the close button in the top right corner.
    auto& title = WrapText("Title", root, 64, {620, 100}, {0, 450}, SLATE);
    title.SetBold(true);
    title.SetText("Continue?");
    ScreenLook::Keyed(title, ContinuePopUpController::TITLE_KEY);

    // The countdown ring.
    auto& ringArea = GameObject::Create("CountdownArea", &root).AddComponent<ui::Widget>();
    ringArea.SetSizeDelta({300, 300});
    ringArea.SetAnchoredPosition({0, 190});
    popup.countdown = &CountdownView::Create(ringArea, 280);

    // The mark of the next step (stars, then crowns), over the supportive line.
    auto& marks = GameObject::Create("Marks", &root).AddComponent<ui::Widget>();
    marks.SetSizeDelta({420, 120});
    marks.SetAnchoredPosition({0, -40});
    popup.starView = &RecordView::Create(marks, RecordView::Mark::Star, 3, 120);
    popup.crownView = &RecordView::Create(marks, RecordView::Mark::Crown, 3, 120);

    auto& supportive = WrapText("Supportive", root, 46, {780, 130}, {0, -170}, SLATE_SOFT);
    popup.lbSupportiveMessage = &supportive;
    auto& encourage = WrapText("Encourage", root, 50, {780, 200}, {0, -80}, SLATE);
    encourage.SetBold(true);
    popup.lbEncourageMessage = &encourage;

    // Watch Ad to Revive! (N)
    auto& go = GameObject::Create("ContinueButton", &root).AddComponent<ui::Image>();
    go.SetSizeDelta({720, 150});
    go.SetAnchoredPosition({0, -380});
    go.SetColor(GO);
    go.SetCornerRadius(75);
    auto& goButton = go.GetGameObject().AddComponent<ui::Button>();
    goButton.SetColors(Color::White(), Color(0.85f, 0.9f, 0.88f, 1), Color(0.7f, 0.72f, 0.76f, 0.7f));
    popup.continueButton = &goButton;
    auto& price = WrapText("Price", go.GetGameObject(), 52, {660, 110}, {0, 0}, Color::White());
    price.SetBold(true);
    popup.lbPriceToContinue = &price;

    // Close, top right of the card.
    auto& close = GameObject::Create("CloseButton", &root).AddComponent<ui::Image>();
    close.SetSizeDelta({110, 110});
    close.SetAnchor({1, 1});
    close.SetPivot({0.5f, 0.5f});
    close.SetAnchoredPosition({-70, -70});
    close.SetColor(Color::FromBytes(236, 239, 247));
    close.SetCornerRadius(55);
    popup.closeButton = &close.GetGameObject().AddComponent<ui::Button>();
    auto& cross = GameObject::Create("Icon", &close.GetGameObject()).AddComponent<PlayScreenIcon>();
    cross.SetShape(PlayScreenIcon::Shape::Close);
    cross.SetSizeDelta({44, 44});
    cross.SetColor(SLATE_SOFT);
    return &popup;
}

}  // namespace Nuvo::Keyrun
