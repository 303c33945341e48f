/*
 * Builds a reusable two-button popup in code and refills it whenever scene data arrives.
 * BuildScene creates the widgets and stores references to them on the controller; OnData then
 * copies the record into data, and RefreshUI writes its texts and moves the buttons into or out of
 * the grid. The click handlers read the same data, so what a tap runs is set by the latest OnData
 * call.
 */
#include "game/screens/MessageBoxController.h"

#include <functional>
#include <memory>
#include <string>

#include "game/foundation/Helpers.h"
#include "game/screens/MenuLook.h"
#include "game/screens/SceneManager.h"
#include "platform/engine/Log.h"
#include "platform/ui/SceneNavigator.h"

namespace Nuvo::Keyrun {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace look = MenuLook;

constexpr Vec2 CARD_SIZE{880, 640};
constexpr Vec2 BUTTON_SIZE{340, 124};

void SetLabel(ui::Label* label, const std::string& text) {
    if (label) label->SetText(text);
}

}  // namespace

void MessageBoxController::RegisterScene() { ui::SceneNavigator::RegisterScene(SCENE_NAME, BuildScene); }

ui::SceneController* MessageBoxController::BuildScene(GameObject& layer) {
    auto& root = look::PopupRoot(SCENE_NAME, layer);
    auto& box = root.AddComponent<MessageBoxController>();

    const auto card = look::BadgeCard(root, CARD_SIZE, 150, look::VIOLET, 118, look::VIOLET_LIGHT);
    GameObject& face = card.face;
    look::Text("Mark", card.badge, "!", 84, {118, 118}, {0, 2}, look::INK, true);

    auto& message = look::Text("Message", face, "", 54, {760, 300}, {0, 70}, look::INK, true);
    message.SetWrap(true);
    box.lbMessage = &message;

    auto& grid = GameObject::Create("Buttons", &face);
    grid.SetLocalPosition({0, -190, 0});
    auto& layout = grid.AddComponent<ui::GridLayout>();
    // A cell is 380 by 144, the button plus gaps of 40 and 20, so two cells in a row take 760 of
    // the card's 880.
    layout.SetCellSize(BUTTON_SIZE.x + 40, BUTTON_SIZE.y + 20);
    box.buttonContainer = &layout;

    engine::Ref<MessageBoxController> self(&box);
    ui::Label* yesText = nullptr;
    auto& yes = look::PillButton("ButtonYes", grid, BUTTON_SIZE, {0, 0}, look::CYAN, look::CYAN_LIGHT, look::INK,
                                 &yesText);
    yes.onClick.Add([self] {
        if (self) self->OnYesButtonClicked();
    });
    box.btnYes = &yes;
    box.lbYesButton = yesText;
    ui::Label* noText = nullptr;
    auto& no = look::PillButton("ButtonNo", grid, BUTTON_SIZE, {0, 0}, look::VIOLET, look::VIOLET_LIGHT,
                                Color::White(), &noText);
    no.onClick.Add([self] {
        if (self) self->OnNoButtonClicked();
    });
    box.btnNo = &no;
    box.lbNoButton = noText;
    layout.Reposition();
    return &box;
}

// The pointer form of any_cast gives null on a mismatch instead of throwing, so the two accepted
// forms can be tried in turn. The held type must match exactly. A null shared_ptr counts as no
// data and is not logged.
std::optional<MessageBoxDataModel> MessageBoxController::RecordOf(const ui::SceneData& sceneData, const char* who) {
    if (!sceneData.has_value()) return std::nullopt;
    if (const auto* record = std::any_cast<MessageBoxDataModel>(&sceneData)) return *record;
    if (const auto* shared = std::any_cast<std::shared_ptr<MessageBoxDataModel>>(&sceneData)) {
        if (*shared) return **shared;
        return std::nullopt;
    }
    engine::Log::Error(std::string(who) + ": data is not a message box record");
    return std::nullopt;
}

void MessageBoxController::OnData(const ui::SceneData& sceneData) {
    if (auto* layout = buttonContainer.Get()) {
        tfButtonContainer = &layout->GetGameObject();
        tf = layout->GetGameObject().Parent();
    }
    // Assigned even when there is no record: the old one is dropped, so a tap cannot run the
    // previous box's action.
    data = RecordOf(sceneData, "MessageBoxController");
    RefreshUI();
}

void MessageBoxController::PlaceButton(ui::Button* button, ui::Label* label, const std::string& text) {
    if (!button) return;
    GameObject& object = button->GetGameObject();
    // Hiding also moves the button up to the grid's parent, so it is no longer among the grid's
    // children when Reposition runs. With yes "" and no "OK", yes hangs hidden on the card and no
    // is the only button in the grid.
    if (text.empty()) {
        if (auto* parent = tf.Get()) object.SetParent(parent, false);
        object.SetActive(false);
        return;
    }
    SetLabel(label, text);
    object.SetActive(true);
    if (auto* grid = tfButtonContainer.Get()) object.SetParent(grid, false);
}

void MessageBoxController::RefreshUI() {
    if (!data) return;
    if (!data->message.empty()) SetLabel(lbMessage.Get(), data->message);
    // Both buttons are placed before their order is settled: after a box with only a no button,
    // yes rejoins the grid behind it and has to be moved to index 0.
    PlaceButton(btnYes.Get(), lbYesButton.Get(), data->messageYes);
    PlaceButton(btnNo.Get(), lbNoButton.Get(), data->messageNo);
    // Yes stays left of no, whichever came back into the grid last.
    if (btnYes && btnNo && btnYes->GetGameObject().Parent() == tfButtonContainer.Get() &&
        btnNo->GetGameObject().Parent() == tfButtonContainer.Get())
        btnYes->GetGameObject().SetSiblingIndex(0);
    if (auto* layout = buttonContainer.Get()) {
        layout->SetEnabled(true);
        layout->Reposition();
    }
}

void MessageBoxController::OnYesButtonClicked() {
    if (data) {
        // A copy, because the action may open this box again and so replace data while it is still
        // running.
        const std::function<void()> action = data->OnYesButtonClicked;
        Helpers::Callback(action);
    }
    SceneManager::Instance()->CloseScene();
}

void MessageBoxController::OnNoButtonClicked() {
    if (data) {
        const std::function<void()> action = data->OnNoButtonClicked;
        Helpers::Callback(action);
    }
    SceneManager::Instance()->CloseScene();
}

}  // namespace Nuvo::Keyrun
