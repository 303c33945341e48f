/*
 * Builds a popup holding an OK button and a yes/no pair on the same card, and shows one set or the
 * other by the record's style. OnData stores the record in mess and switches the buttons; the
 * click handlers later run the actions out of mess. Unpacking the scene data is left to
 * MessageBoxController::RecordOf, so both boxes accept the same forms of record.
 */
#include "game/screens/MessageInviteFriends.h"

#include <functional>
#include <string>

#include "game/foundation/Helpers.h"
#include "game/screens/MenuLook.h"
#include "game/screens/MessageBoxController.h"
#include "game/screens/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/SceneNavigator.h"

namespace Nuvo::Keyrun {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace look = MenuLook;

constexpr Vec2 CARD_SIZE{880, 600};
constexpr Vec2 BUTTON_SIZE{340, 124};

void Show(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

void Run(const std::function<void()>& action) { Helpers::Callback(action); }

}  // namespace

void MessageInviteFriends::RegisterScene() { ui::SceneNavigator::RegisterScene(SCENE_NAME, BuildScene); }

ui::SceneController* MessageInviteFriends::BuildScene(GameObject& layer) {
    auto& root = look::PopupRoot(SCENE_NAME, layer);
    auto& box = root.AddComponent<MessageInviteFriends>();

    const auto card = look::BadgeCard(root, CARD_SIZE, 150, look::CYAN, 118, look::CYAN_LIGHT);
    GameObject& face = card.face;
    look::Text("Mark", card.badge, "?", 80, {118, 118}, {0, 2}, look::INK, true);

    auto& title = look::Text("Title", face, "", 50, {760, 280}, {0, 60}, look::INK, true);
    title.SetWrap(true);
    box.lbtitle = &title;

    engine::Ref<MessageInviteFriends> self(&box);
    ui::Label* okText = nullptr;
    // OK spans x -170 to 170 and would overlap the pair, which covers -360 to -20 and 20 to 360,
    // so the two sets must not be visible together.
    auto& ok = look::PillButton("ButtonOK", face, BUTTON_SIZE, {0, -180}, look::CYAN, look::CYAN_LIGHT, look::INK,
                                &okText);
    // Set once here; OnData leaves this caption alone, so messageYes does not appear on a box of
    // style OK.
    okText->SetText("OK");
    ScreenLook::Keyed(*okText, "pu_rewardloadfailed_btn_ok");
    ok.onClick.Add([self] {
        if (self) self->Close();
    });
    box.okBtn = &ok.GetGameObject();

    ui::Label* yesText = nullptr;
    auto& yes = look::PillButton("ButtonYes", face, BUTTON_SIZE, {-190, -180}, look::CYAN, look::CYAN_LIGHT,
                                 look::INK, &yesText);
    yes.onClick.Add([self] {
        if (self) self->OnYesClick();
    });
    box.yesBtn = &yes.GetGameObject();
    box.yesLb = yesText;
    ui::Label* noText = nullptr;
    auto& no = look::PillButton("ButtonNo", face, BUTTON_SIZE, {190, -180}, look::VIOLET, look::VIOLET_LIGHT,
                                Color::White(), &noText);
    no.onClick.Add([self] {
        if (self) self->OnNoClick();
    });
    box.noBtn = &no.GetGameObject();
    box.noLb = noText;
    return &box;
}

void MessageInviteFriends::OnData(const ui::SceneData& data) {
    auto record = MessageBoxController::RecordOf(data, "MessageInviteFriends");
    // Returning here keeps the previous record and its actions, where MessageBoxController would
    // clear them.
    if (!record) return;
    mess = std::move(record);
    if (auto* title = lbtitle.Get()) title->SetText(mess->message);
    const bool yesNo = mess->style == PopUpStyle::YES_NO;
    Show(okBtn.Get(), !yesNo);
    Show(yesBtn.Get(), yesNo);
    Show(noBtn.Get(), yesNo);
    if (yesNo) {
        // An empty label does not hide its button here; the style alone decides what is shown.
        if (auto* label = yesLb.Get()) label->SetText(mess->messageYes);
        if (auto* label = noLb.Get()) label->SetText(mess->messageNo);
    }
}

void MessageInviteFriends::Close() {
    // The temporary copy lives until Run returns, so the action can reopen this box and replace
    // mess without destroying itself midway.
    if (mess) Run(std::function<void()>(mess->OnYesButtonClicked));
    SceneManager::Instance()->CloseScene();
}

void MessageInviteFriends::OnYesClick() {
    if (mess) Run(std::function<void()>(mess->OnYesButtonClicked));
}

void MessageInviteFriends::OnNoClick() {
    if (mess) Run(std::function<void()>(mess->OnNoButtonClicked));
}

}  // namespace Nuvo::Keyrun
