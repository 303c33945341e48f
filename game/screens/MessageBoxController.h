#pragma once
// The message box popup (scene "MessageBoxPopup"): a message and up to two labelled buttons laid out side
// by side by a grid. Each button runs its action from the record and closes the box; the back key closes
// it without running either.
//
//   MessageBoxController::RegisterScene();
//   SceneManager::Instance()->OpenPopup(Scenes::MessageBoxPopup, MessageBoxDataModel(...));
//
// Data: a MessageBoxDataModel (by value or shared_ptr), or none. With none the box keeps what it showed
// and its buttons run nothing; a record of another type is logged as an error and taken as none.
// A record with an empty message keeps the previous text (boxes are reused); an empty button label
// takes that button out of the grid and hides it.
#include <optional>

#include "game/screens/MessageBoxDataModel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/SceneController.h"

namespace Nuvo::Keyrun {

class MessageBoxController : public ui::SceneController {
public:
    static constexpr const char* SCENE_NAME = "MessageBoxPopup";

    static void RegisterScene();
    // Builds the popup under the layer; answers the controller.
    static ui::SceneController* BuildScene(engine::GameObject& layer);

    engine::Ref<ui::Label> lbMessage;
    engine::Ref<ui::Button> btnYes;
    engine::Ref<ui::Label> lbYesButton;
    engine::Ref<ui::Button> btnNo;
    engine::Ref<ui::Label> lbNoButton;
    engine::Ref<ui::GridLayout> buttonContainer;
    // The grid's parent and the grid's own object, taken on each open.
    engine::Ref<engine::GameObject> tf;
    engine::Ref<engine::GameObject> tfButtonContainer;
    std::optional<MessageBoxDataModel> data;

    void OnData(const ui::SceneData& sceneData) override;
    void RefreshUI();
    void OnYesButtonClicked();
    void OnNoButtonClicked();

    // The record shown, or null.
    const MessageBoxDataModel* Data() const { return data ? &*data : nullptr; }
    // Takes a message box record out of scene data: the record, nothing for no data; logs other types.
    static std::optional<MessageBoxDataModel> RecordOf(const ui::SceneData& sceneData, const char* who);

private:
    void PlaceButton(ui::Button* button, ui::Label* label, const std::string& text);
};

}  // namespace Nuvo::Keyrun
