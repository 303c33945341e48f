/*
 * Runs the song-request popup: two input fields, their checks and a timed close after sending.
 * BuildScene creates the widgets and records the original hints, and OnData then replaces the
 * texts with those of a FeedbackDataModel. A submit passes through validation, stores the input in
 * the popup and starts a coroutine that steps the button's label before closing the scene.
 * Validation reports errors by overwriting the placeholders, which is why the recorded hints and
 * colour are needed to restore them.
 */
#include "game/screens/FeedbackPopupController.h"

#include <utility>

#include "game/screens/MenuLook.h"
#include "game/screens/SceneManager.h"
#include "platform/engine/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Localization.h"
#include "platform/ui/SceneNavigator.h"

namespace Nuvo::Keyrun {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace look = MenuLook;

constexpr Vec2 CARD_SIZE{900, 1060};
constexpr Vec2 FIELD_SIZE{780, 120};

void SetLabel(ui::Label* label, const std::string& text) {
    if (label) label->SetText(text);
}

// Builds a captioned input box centred at y. The caption argument is a table key, used both as the
// initial text and as the localization key. The hint is looked up just once, here, as plain text.
ui::InputField& Field(const std::string& name, GameObject& parent, float y, const std::string& hintKey,
                      const std::string& caption) {
    // The box reaches 60 units above y, so a caption 50 high centred at y + 90 clears it by 5.
    look::Text(name + "Caption", parent, caption, 34, {FIELD_SIZE.x, 50}, {0, y + 90}, look::MUTED, true,
               engine::HAlign::Left)
        .SetLocalizationKey(caption);
    auto& box = look::Box(name, parent, FIELD_SIZE, {0, y}, look::CARD_SOFT, 30);
    box.SetRaycastTarget(true);
    auto& input = box.GetGameObject().AddComponent<ui::InputField>();
    input.SetTextLabel(&look::Text("Text", box.GetGameObject(), "", 38, {FIELD_SIZE.x - 60, FIELD_SIZE.y - 20}, {0, 0},
                                   look::INK, false, engine::HAlign::Left));
    auto& hint = look::Text("Placeholder", box.GetGameObject(), ui::Localization::Get(hintKey), 36,
                            {FIELD_SIZE.x - 60, FIELD_SIZE.y - 20}, {0, 0}, look::MUTED, false, engine::HAlign::Left);
    input.SetPlaceholder(&hint);
    return input;
}

}  // namespace

const engine::Color FeedbackPopupController::INVALID_COLOR = engine::Color::FromBytes(232, 48, 72);

void FeedbackPopupController::RegisterScene() { ui::SceneNavigator::RegisterScene(SCENE_NAME, BuildScene); }

ui::SceneController* FeedbackPopupController::BuildScene(GameObject& layer) {
    auto& root = look::PopupRoot(SCENE_NAME, layer);
    auto& popup = root.AddComponent<FeedbackPopupController>();
    popup.anim = root.GetComponent<engine::Animation>();
    popup.tf = &root;

    const auto card = look::BadgeCard(root, CARD_SIZE, 160, look::CYAN, 128, look::CYAN_LIGHT);
    GameObject& face = card.face;
    look::Text("Mark", card.badge, "\xE2\x99\xAB", 80, {128, 128}, {0, 2}, look::INK, true);

    engine::Ref<FeedbackPopupController> self(&popup);
    auto& close = look::Make<ui::Image>("Close", face, {96, 96}, {CARD_SIZE.x / 2 - 72, CARD_SIZE.y / 2 - 72});
    close.SetColor(look::CARD_SOFT);
    close.SetCornerRadius(48);
    look::Text("Mark", close.GetGameObject(), "\xE2\x9C\x95", 48, {96, 96}, {0, 0}, look::MUTED, true);
    close.GetGameObject().AddComponent<ui::Button>().onClick.Add([self] {
        if (self) self->OnCloseButtonClicked();
    });

    popup.title = &look::Text("Title", face, ui::Localization::Get("pu_requestsong_title"), 60, {760, 90}, {0, 370},
                              look::INK, true);
    auto& subtitle = look::Text("Subtitle", face, ui::Localization::Get("pu_requestsong_subtitle"), 38, {760, 110},
                                {0, 270}, look::MUTED);
    subtitle.SetWrap(true);
    popup.subTitle = &subtitle;

    popup.txtMessage = &Field("Message", face, 60, "pu_requestsong_hint_message", "pu_requestsong_caption_message");
    popup.txtEmail = &Field("Email", face, -190, "pu_requestsong_hint_email", "pu_requestsong_caption_email");
    popup.txtEmail->SetCharacterLimit(120);
    popup.txtMessage->SetCharacterLimit(200);
    // Has to be read before any validation replaces the placeholders. One colour serves both
    // fields, as Field gives both hints the same one.
    popup.messageHint = popup.txtMessage->Placeholder()->Text();
    popup.emailHint = popup.txtEmail->Placeholder()->Text();
    popup.hintColor = popup.txtMessage->Placeholder()->GetColor();

    ui::Label* submitText = nullptr;
    auto& submit = look::PillButton("SubmitButton", face, {440, 130}, {0, -400}, look::CYAN, look::CYAN_LIGHT,
                                    look::INK, &submitText);
    submitText->SetText(ui::Localization::Get("pu_requestsong_btn_send"));
    submit.onClick.Add([self] {
        if (self) self->OnSubmitButtonClicked();
    });
    popup.btnSubmit = &submit;
    popup.lbSubmitButton = submitText;
    return &popup;
}

// Takes the model either as a shared pointer, which is then shared with the sender, or as a value,
// which is copied. Empty data leaves the texts from BuildScene in place. A null pointer or another
// type is logged, and the previous model and texts stay.
void FeedbackPopupController::OnData(const ui::SceneData& data) {
    SceneController::OnData(data);
    if (!data.has_value()) return;
    if (const auto* shared = std::any_cast<std::shared_ptr<FeedbackDataModel>>(&data); shared && *shared) {
        model = *shared;
    } else if (const auto* value = std::any_cast<FeedbackDataModel>(&data)) {
        model = std::make_shared<FeedbackDataModel>(*value);
    } else {
        engine::Log::Error("FeedbackPopup: the data is not a FeedbackDataModel");
        return;
    }
    // CoroutineCloseScene switches the button off, so a popup that gets new data needs it on
    // again.
    if (auto* button = btnSubmit.Get()) button->SetInteractable(true);
    SetLabel(title.Get(), model->title);
    SetLabel(subTitle.Get(), model->subtitle);
    SetLabel(lbSubmitButton.Get(), model->buttonLabel);
    // Only the message is cleared; an email typed earlier is kept.
    if (auto* message = txtMessage.Get()) message->SetText("");
    ResetPlaceholders();
}

// Undoes what ValidationMessage wrote into the placeholders. Fields without a placeholder are
// skipped.
void FeedbackPopupController::ResetPlaceholders() {
    auto reset = [this](ui::InputField* field, const std::string& hint) {
        if (!field || !field->Placeholder()) return;
        field->Placeholder()->SetText(hint);
        field->Placeholder()->SetColor(hintColor);
    };
    reset(txtMessage.Get(), messageHint);
    reset(txtEmail.Get(), emailHint);
}

bool FeedbackPopupController::IsMessageValid(const std::string& message) {
    return ui::InputField::CharacterCount(message) >= MIN_MESSAGE_CHARACTERS;
}

// Text below the minimum length passes unchecked. From that length on it needs an '@' and a '.',
// in any order and at any place, so this is a rough check and not a full address syntax test.
bool FeedbackPopupController::IsEmailValid(const std::string& email) {
    if (ui::InputField::CharacterCount(email) < MIN_CHECKED_EMAIL_CHARACTERS) return true;
    return email.find('@') != std::string::npos && email.find('.') != std::string::npos;
}

// Checks both fields even when the first one fails, so that both can be marked in one go. A
// missing field is treated as empty text. The marks are not removed here when a later check
// succeeds; ResetPlaceholders does that when new data arrives.
bool FeedbackPopupController::ValidationMessage() {
    auto mark = [](ui::InputField* field, const char* key) {
        if (!field || !field->Placeholder()) return;
        field->Placeholder()->SetText(ui::Localization::Get(key));
        field->Placeholder()->SetColor(INVALID_COLOR);
    };
    bool valid = true;
    auto* message = txtMessage.Get();
    if (!IsMessageValid(message ? message->Text() : std::string())) {
        mark(message, "pu_requestsong_megss");
        valid = false;
    }
    auto* email = txtEmail.Get();
    if (!IsEmailValid(email ? email->Text() : std::string())) {
        mark(email, "pu_requestsong_email_megss");
        return false;
    }
    return valid;
}

void FeedbackPopupController::SubmitMessage() {
    // Kept here only; there is no delivery for song requests.
    submittedMessage_ = txtMessage ? txtMessage->Text() : std::string();
    submittedEmail_ = txtEmail ? txtEmail->Text() : std::string();
}

void FeedbackPopupController::OnSubmitButtonClicked() {
    // An invalid input stops here, with nothing stored and the popup still open for correction.
    if (!ValidationMessage()) return;
    SubmitMessage();
    StartCoroutine(CoroutineCloseScene());
}

// Shows the submit text for waitBeforeDone seconds and the done text for waitBeforeClose seconds,
// then closes the popup. The button is disabled before the first wait, so that another press can't
// start a second run alongside this one.
engine::Routine FeedbackPopupController::CoroutineCloseScene() {
    if (auto* button = btnSubmit.Get()) button->SetInteractable(false);
    SetLabel(lbSubmitButton.Get(), ui::Localization::Get("pu_requestsong_btn_submit"));
    co_await engine::Seconds{waitBeforeDone};
    SetLabel(lbSubmitButton.Get(), ui::Localization::Get("pu_requestsong_btn_done"));
    co_await engine::Seconds{waitBeforeClose};
    // Never close a scene that stands over this one.
    auto* navigator = ui::SceneNavigator::Instance();
    // Another scene may have opened during the waits, and CloseScene takes no argument to say
    // which scene is meant. Without a navigator the check is skipped and the close goes ahead.
    if (navigator && navigator->TopScene() != this) co_return;
    SceneManager::Instance()->CloseScene();
}

void FeedbackPopupController::OnCloseButtonClicked() {
    // Must come before the close: a CoroutineCloseScene still waiting could otherwise resume and
    // ask for a second one.
    StopAllCoroutines();
    SceneManager::Instance()->CloseScene();
}

}  // namespace Nuvo::Keyrun
