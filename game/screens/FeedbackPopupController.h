#pragma once
// The song-request popup (scene "FeedbackPopup"): a message and an e-mail field, a submit and a close
// button. Nothing in the game opens it yet.
//
//   FeedbackPopupController::RegisterScene();
//   SceneManager::Instance()->OpenPopup(Scenes::FeedbackPopup, FeedbackDataModel{"Request", "...", "Send"});
//
// Data: a FeedbackDataModel (by value or shared_ptr); with none the popup keeps what it showed. Each
// opening with data shows the record's texts, enables the submit button again, empties the message and
// puts both placeholders back (the e-mail keeps its text).
// Submit: the message needs 8 characters or more; the e-mail may be empty or shorter than 4 characters,
// else it needs "@" and "."; an invalid field shows a red placeholder and the popup stays. A valid form
// disables the button, shows "Sending...", 1 s later "Thank you!", and closes 0.25 s after that. The
// texts are read and kept in memory only: nothing is sent or stored.
#include <memory>
#include <string>

#include "game/screens/FeedbackDataModel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/anim/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/SceneController.h"

namespace Nuvo::Keyrun {

class FeedbackPopupController : public ui::SceneController {
public:
    static constexpr const char* SCENE_NAME = "FeedbackPopup";
    static constexpr size_t MIN_MESSAGE_CHARACTERS = 8;
    static constexpr size_t MIN_CHECKED_EMAIL_CHARACTERS = 4;
    static constexpr float WAIT_BEFORE_DONE = 1.0f;
    static constexpr float WAIT_BEFORE_CLOSE = 0.25f;
    static const engine::Color INVALID_COLOR;

    static void RegisterScene();
    static ui::SceneController* BuildScene(engine::GameObject& layer);
    // The rules of the form, on their own.
    static bool IsMessageValid(const std::string& message);
    static bool IsEmailValid(const std::string& email);

    engine::Ref<ui::Label> title;
    engine::Ref<ui::Label> subTitle;
    engine::Ref<ui::InputField> txtMessage;
    engine::Ref<ui::InputField> txtEmail;
    engine::Ref<engine::Animation> anim;  // not used
    engine::Ref<ui::Label> lbSubmitButton;
    engine::Ref<ui::Button> btnSubmit;
    engine::Ref<engine::GameObject> tf;  // not used
    std::shared_ptr<FeedbackDataModel> model;
    const float waitBeforeDone = WAIT_BEFORE_DONE;
    const float waitBeforeClose = WAIT_BEFORE_CLOSE;
    // The placeholders' own texts and colour, put back on each opening with data.
    std::string messageHint, emailHint;
    engine::Color hintColor = engine::Color::FromBytes(98, 100, 140);

    void OnData(const ui::SceneData& data) override;
    void OnSubmitButtonClicked();
    bool ValidationMessage();
    void SubmitMessage();
    void OnCloseButtonClicked();

    // What the last submit read.
    const std::string& SubmittedMessage() const { return submittedMessage_; }
    const std::string& SubmittedEmail() const { return submittedEmail_; }

private:
    engine::Routine CoroutineCloseScene();
    void ResetPlaceholders();

    std::string submittedMessage_, submittedEmail_;
};

}  // namespace Nuvo::Keyrun
