/*
 * Builds the share card in code and turns its two buttons into bus messages. BuildScene creates
 * the widgets and stores references to the comment field and the picture on the component, which
 * the later calls use. OnData then decodes the bytes it is given and reveals the picture, scaled
 * to its frame. Either button ends the popup: it announces its result first and closes the scene
 * last.
 */
#include "game/social/ShareFacebookPopUp.h"

#include <algorithm>
#include <memory>
#include <string>

#include "framework/share/ShareHelper.h"
#include "game/foundation/MessageBus.h"
#include "game/screens/MenuLook.h"
#include "game/screens/SceneManager.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/SceneNavigator.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using Nuvo::Utils::MessageBus::Message;
using Nuvo::Utils::MessageBus::MessageBus;
using Nuvo::Utils::MessageBus::MessageBusType;
namespace look = Nuvo::Keyrun::MenuLook;

constexpr Vec2 CARD_SIZE{900, 1240};
constexpr Vec2 SHOT_SIZE{760, 640};
constexpr Vec2 FIELD_SIZE{760, 150};
constexpr Vec2 BUTTON_SIZE{340, 124};

}  // namespace

void ShareFacebookPopUp::RegisterScene() { ui::SceneNavigator::RegisterScene(SCENE_NAME, BuildScene); }

// Creates the root with the popup component first, because the field, picture and button handlers
// below are attached to that component. Returns a pointer to it; the object itself belongs to the
// layer's tree.
ui::SceneController* ShareFacebookPopUp::BuildScene(GameObject& layer) {
    auto& root = GameObject::Create(SCENE_NAME, &layer);
    root.AddComponent<ui::Widget>().Stretch();
    look::AddPopupMotion(root);
    auto& popup = root.AddComponent<ShareFacebookPopUp>();

    look::Box("Shadow", root, CARD_SIZE, {0, -16}, Color(0, 0, 0, 0.28f), 56);
    auto& card = look::Box("Card", root, CARD_SIZE, {0, 0}, look::CARD, 56);
    card.SetRaycastTarget(true);
    GameObject& face = card.GetGameObject();
    // The title's height is derived from the card: 1240 / 2 - 90 = 530, so it follows when
    // CARD_SIZE changes. The other positions are fixed numbers and have to be adjusted by hand.
    Nuvo::Keyrun::ScreenLook::Keyed(look::Text("Title", face, "Share your run", 56, {760, 90}, {0, CARD_SIZE.y / 2 - 90}, look::INK, true),
                      "pu_share_title");

    // The frame is 24 larger than the picture area each way, 784 by 664, which leaves a border of
    // 12 on every side.
    auto& frame = look::Box("ShotFrame", face, SHOT_SIZE + Vec2{24, 24}, {0, 150}, look::VIOLET, 30);
    look::Box("ShotBack", frame.GetGameObject(), SHOT_SIZE, {0, 0}, look::CARD_SOFT, 20);
    auto& shot = look::Box("ScreenShot", frame.GetGameObject(), SHOT_SIZE, {0, 0}, Color::White());
    // Hidden until OnData has a decoded sprite; until then the soft backing box shows in its
    // place.
    shot.GetGameObject().SetActive(false);
    popup.uiScreenShot = &shot;

    auto& box = look::Box("Comment", face, FIELD_SIZE, {0, -320}, look::CARD_SOFT, 30);
    box.SetRaycastTarget(true);
    auto& input = box.GetGameObject().AddComponent<ui::InputField>();
    // Text and placeholder share the same box, 700 by 130 inside the 760 by 150 field, so the hint
    // and the typed text start at the same spot.
    input.SetTextLabel(&look::Text("Text", box.GetGameObject(), "", 38, FIELD_SIZE - Vec2{60, 20}, {0, 0}, look::INK,
                                   false, engine::HAlign::Left));
    input.SetPlaceholder(&Nuvo::Keyrun::ScreenLook::Keyed(look::Text("Placeholder", box.GetGameObject(), "Say something about it...", 36,
                                                       FIELD_SIZE - Vec2{60, 20}, {0, 0}, look::MUTED, false,
                                                       engine::HAlign::Left),
                                            "pu_share_hint"));
    popup.inputComment = &input;

    // The button handlers capture this reference and test it before use, so a click that arrives
    // after the popup is gone does nothing.
    engine::Ref<ShareFacebookPopUp> self(&popup);
    ui::Label* postText = nullptr;
    // The button's label comes back through the last argument and is used right after, so the call
    // has to fill it.
    auto& post = look::PillButton("ButtonPost", face, BUTTON_SIZE, {190, -500}, look::CYAN, look::CYAN_LIGHT,
                                  look::INK, &postText);
    postText->SetText("Post");
    Nuvo::Keyrun::ScreenLook::Keyed(*postText, "pu_share_btn_post");
    post.onClick.Add([self] {
        if (self) self->SendUserMessageButtonClick();
    });
    ui::Label* cancelText = nullptr;
    auto& cancel = look::PillButton("ButtonCancel", face, BUTTON_SIZE, {-190, -500}, look::VIOLET,
                                    look::VIOLET_LIGHT, Color::White(), &cancelText);
    cancelText->SetText("Cancel");
    Nuvo::Keyrun::ScreenLook::Keyed(*cancelText, "pu_share_btn_cancel");
    cancel.onClick.Add([self] {
        if (self) self->SendCancel();
    });
    return &popup;
}

// Opening without data is a normal case and returns without logging. The pointer form of any_cast
// yields null on a type mismatch instead of throwing, so the payload must be exactly a
// std::vector<uint8_t>.
void ShareFacebookPopUp::OnData(const ui::SceneData& data) {
    if (!data.has_value()) return;
    const auto* bytes = std::any_cast<std::vector<uint8_t>>(&data);
    if (!bytes) {
        engine::Log::Error("ShareFacebookPopUp: data is not the bytes of a picture");
        return;
    }
    auto sprite = Vantor::ShareHelper::CreateScreenshotSprite(*bytes);
    if (!sprite.Valid()) {
        engine::Log::Error("ShareFacebookPopUp: the screenshot could not be decoded");
        return;
    }
    if (auto* image = uiScreenShot.Get()) {
        image->SetSprite(sprite.WithPivot({0, 0}));
        // Fit the picture inside the frame without stretching it.
        const auto& rect = sprite.GetRect();
        if (rect.w > 0 && rect.h > 0) {
            // The smaller ratio wins, so both sides fit. A 1080 by 1920 picture gives min(0.704,
            // 0.333) = 0.333 and is shown at 360 by 640. A picture smaller than the frame is
            // enlarged: 380 by 320 gives 2 and fills it.
            const float scale = std::min(SHOT_SIZE.x / rect.w, SHOT_SIZE.y / rect.h);
            image->SetSizeDelta({rect.w * scale, rect.h * scale});
        }
        image->GetGameObject().SetActive(true);
        // Set only when a decoded picture has reached the image widget, so HasScreenShot stays
        // false after each early return above.
        hasShot_ = true;
    }
}

void ShareFacebookPopUp::SendUserMessageButtonClick() {
    // Copied before the scene closes; without an input field the message carries an empty comment.
    const std::string comment = inputComment ? inputComment->Text() : std::string();
    MessageBus::Annouce(std::make_shared<Message>(MessageBusType::CompletedPostStatusShareFacebook, comment));
    Nuvo::Utils::AnalyticsHelper::LogClickItem(CLICK_POST);
    Nuvo::Keyrun::SceneManager::Instance()->CloseScene();
}

// Unlike posting, cancelling logs no click and its message carries no comment.
void ShareFacebookPopUp::SendCancel() {
    MessageBus::Annouce(std::make_shared<Message>(MessageBusType::CancelPostStatusShareFacebook));
    Nuvo::Keyrun::SceneManager::Instance()->CloseScene();
}
