#pragma once
// The second message box (scene "MessageInviteFriends"): a title with a yes and a no button (style YES_NO)
// or a single OK button (any other style).
//
//   MessageInviteFriends::RegisterScene();
//   SceneManager::Instance()->OpenPopup(Scenes::MessageInviteFriends, MessageBoxDataModel(...));
//
// OK runs the yes action and closes the box. Yes and no run their action only: the actions close the box
// themselves. Data without a record changes nothing; a record of another type is logged and ignored.
#include <optional>

#include "game/screens/MessageBoxDataModel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"
#include "platform/ui/SceneController.h"

namespace Nuvo::Keyrun {

class MessageInviteFriends : public ui::SceneController {
public:
    static constexpr const char* SCENE_NAME = "MessageInviteFriends";

    static void RegisterScene();
    static ui::SceneController* BuildScene(engine::GameObject& layer);

    engine::Ref<ui::Label> lbtitle;
    std::optional<MessageBoxDataModel> mess;
    engine::Ref<engine::GameObject> okBtn;
    engine::Ref<engine::GameObject> yesBtn;
    engine::Ref<engine::GameObject> noBtn;
    engine::Ref<ui::Label> yesLb;
    engine::Ref<ui::Label> noLb;

    void OnData(const ui::SceneData& data) override;
    // The OK button.
    void Close();
    void OnYesClick();
    void OnNoClick();

    const MessageBoxDataModel* Record() const { return mess ? &*mess : nullptr; }
};

}  // namespace Nuvo::Keyrun
