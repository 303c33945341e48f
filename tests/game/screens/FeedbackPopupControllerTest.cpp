/*
 * Checks the feedback form: which texts it accepts, how it marks bad fields, and how a valid
 * request leads to thanks and closing. The rules are tested as plain static calls, the rest
 * through a fixture that opens the popup over a home backdrop with a data record for its texts.
 * Tests fill the fields, call the button handlers directly and then run frames, since the closing
 * sequence advances with frame time. The popup object outlives its closing, so what a later
 * opening resets or keeps is tested as well.
 */
#include "game/screens/FeedbackPopupController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/screens/MessageBoxController.h"
#include "game/screens/MessageBoxDataModel.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Resources.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/ui/Localization.h"
#include "platform/ui/SceneNavigator.h"
#include "tests/game/screens/PopupTestKit.h"
#include "tests/support/SoftwareRenderTarget.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::GameObject;
using Nuvo::Keyrun::FeedbackDataModel;
using Nuvo::Keyrun::FeedbackPopupController;
using Nuvo::Keyrun::SceneManager;
using ProjectConstants::Scenes;

TEST(FeedbackPopupRules, MessageAndEmail) {
    struct Case {
        const char* text;
        bool message, email;
    };
    // A message needs eight characters. An e-mail is optional: it passes below four characters,
    // and from four on it needs both "@" and ".". The accented row shows that characters are
    // counted, as its 14 bytes would pass a byte count of eight.
    const Case cases[] = {
        {"", false, true},
        {"1234567", false, false},
        {"12345678", true, false},        // four characters or more without "@" and "."
        {"abc", false, true},             // too short to be checked
        {"abcd", false, false},
        {"a@b.c", false, true},
        {"me@mail", false, false},        // no "."
        {"me.mail", false, false},        // no "@"
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", false, false},  // 7 characters, 14 bytes
        {"Let it be, please", true, false},
    };
    for (const auto& c : cases) {
        // The text is added to the failure output to tell which row failed, and the loop goes on
        // to the remaining rows.
        EXPECT_EQ(FeedbackPopupController::IsMessageValid(c.text), c.message) << c.text;
        EXPECT_EQ(FeedbackPopupController::IsEmailValid(c.text), c.email) << c.text;
    }
}

class FeedbackPopupTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        engine::Resources::SetSearchPaths({engine::Paths::AssetsPath(), engine::Paths::GeneratedAssetsPath()});
        testsupport::RegisterBackdropScene("HomeUI", testsupport::DuskBackdrop());
        FeedbackPopupController::RegisterScene();
        // The message box is needed by the test that opens another popup after this one was
        // closed.
        Nuvo::Keyrun::MessageBoxController::RegisterScene();
        nav_ = &GameObject::Create("ScenesManager").AddComponent<ui::SceneNavigator>();
        RunFrames(1);
        sm_ = SceneManager::Instance();
        // SceneManager is initialized after the navigator exists and has had a frame, and before
        // the first scene is requested.
        sm_->Initialize();
        sm_->OpenScene(Scenes::HomeUI);
        RunFrames(2);
    }
    // The record can be passed by value, as in the default, or through a shared pointer, as the
    // first test does. The 30 frames are half a second, enough for the popup to become the current
    // one.
    FeedbackPopupController& Open(ui::SceneData data = FeedbackDataModel{"Request a song", "Which one?", "Send", ""}) {
        sm_->OpenPopup(Scenes::FeedbackPopup, std::move(data));
        RunFrames(30);
        auto* popup = dynamic_cast<FeedbackPopupController*>(nav_->FindScene(FeedbackPopupController::SCENE_NAME));
        EXPECT_NE(popup, nullptr);
        EXPECT_EQ(nav_->CurrentPopup(), "FeedbackPopup");
        return *popup;
    }
    // Adding 0.5 rounds to the nearest frame, so 0.9 s gives 54 frames even if the product falls
    // just under 54.
    void Seconds(double s) { RunFrames(static_cast<int>(s * 60 + 0.5)); }
    // The error colour is on the placeholder, not on the typed text.
    static bool Red(const ui::InputField& field) {
        return field.Placeholder()->GetColor() == FeedbackPopupController::INVALID_COLOR;
    }

    ui::SceneNavigator* nav_ = nullptr;
    SceneManager* sm_ = nullptr;
};

TEST_F(FeedbackPopupTest, TheRecordFillsTheTexts) {
    auto& popup = Open(std::make_shared<FeedbackDataModel>(FeedbackDataModel{"Title A", "Sub A", "Go", "x"}));
    EXPECT_EQ(popup.title->Text(), "Title A");
    EXPECT_EQ(popup.subTitle->Text(), "Sub A");
    EXPECT_EQ(popup.lbSubmitButton->Text(), "Go");
    // The type isn't visible in a label, so it is checked through the record that the popup keeps.
    ASSERT_NE(popup.model, nullptr);
    EXPECT_EQ(popup.model->type, "x");
}

TEST_F(FeedbackPopupTest, InvalidFieldsTurnRedAndThePopupStays) {
    auto& popup = Open();
    // Five characters are too few for a message, while the empty e-mail is allowed, so only one
    // field may turn red.
    popup.txtMessage->SetText("short");
    popup.txtEmail->SetText("");
    popup.OnSubmitButtonClicked();
    EXPECT_TRUE(Red(*popup.txtMessage));
    EXPECT_EQ(popup.txtMessage->Placeholder()->Text(), ui::Localization::Get("pu_requestsong_megss"));
    EXPECT_FALSE(Red(*popup.txtEmail));

    // Eight characters pass; a four-letter e-mail without "@" fails on the e-mail only.
    sm_->CloseScene();
    RunFrames(30);
    auto& again = Open();
    EXPECT_FALSE(Red(*again.txtMessage));  // an opening with data puts the hints back
    again.txtMessage->SetText("Für Elise");
    again.txtEmail->SetText("mail");
    again.OnSubmitButtonClicked();
    EXPECT_FALSE(Red(*again.txtMessage));
    EXPECT_TRUE(Red(*again.txtEmail));
    EXPECT_EQ(again.txtEmail->Placeholder()->Text(), ui::Localization::Get("pu_requestsong_email_megss"));
    // A valid request closes within 1.5 s, so two seconds would reveal a closing sequence started
    // by mistake.
    Seconds(2);
    EXPECT_EQ(nav_->CurrentPopup(), "FeedbackPopup");
    EXPECT_TRUE(again.btnSubmit->Interactable());
    // A refused form must not store its message, even though that field was valid by itself.
    EXPECT_EQ(again.SubmittedMessage(), "");
}

TEST_F(FeedbackPopupTest, AValidRequestThanksAndCloses) {
    auto& popup = Open();
    popup.txtMessage->SetText("12345678");
    popup.OnSubmitButtonClicked();
    // The button is disabled at once, which keeps a second click from submitting again during the
    // thanks.
    EXPECT_FALSE(popup.btnSubmit->Interactable());
    EXPECT_EQ(popup.lbSubmitButton->Text(), ui::Localization::Get("pu_requestsong_btn_submit"));
    EXPECT_EQ(popup.SubmittedMessage(), "12345678");
    EXPECT_EQ(popup.SubmittedEmail(), "");
    // The two waits bracket the change of label: still the submit text after 0.9 s, the done text
    // after 1.1 s.
    Seconds(0.9);
    EXPECT_EQ(popup.lbSubmitButton->Text(), ui::Localization::Get("pu_requestsong_btn_submit"));
    Seconds(0.2);
    EXPECT_EQ(popup.lbSubmitButton->Text(), ui::Localization::Get("pu_requestsong_btn_done"));
    EXPECT_EQ(nav_->CurrentPopup(), "FeedbackPopup");
    // This makes 1.5 s in all, by which time the popup has closed itself and home is showing.
    Seconds(0.4);
    EXPECT_EQ(nav_->CurrentPopup(), "");
    EXPECT_EQ(nav_->CurrentScreen(), "HomeUI");

    // The next opening: the button works again, the message is empty, the e-mail kept.
    popup.txtEmail->SetText("me@mail.test");
    // The e-mail was put into the closed popup, so finding it here shows that the same fields are
    // used again.
    auto& again = Open();
    EXPECT_TRUE(again.btnSubmit->Interactable());
    EXPECT_EQ(again.txtMessage->Text(), "");
    EXPECT_EQ(again.txtEmail->Text(), "me@mail.test");
    // The label comes from the new record and replaces the done text of the last request.
    EXPECT_EQ(again.lbSubmitButton->Text(), "Send");
}

TEST_F(FeedbackPopupTest, TheCloseButtonStopsTheClosingSequence) {
    auto& popup = Open();
    popup.txtMessage->SetText("Moonlight Sonata");
    popup.OnSubmitButtonClicked();
    // After 0.3 s the sequence is still waiting to change the label, so the close button
    // interrupts it midway.
    Seconds(0.3);
    popup.OnCloseButtonClicked();
    RunFrames(20);
    EXPECT_EQ(nav_->CurrentPopup(), "");
    // A second popup gives a surviving sequence something to close. After two seconds, past the
    // 1.5 s the sequence takes, it must still be there.
    sm_->OpenPopup(Scenes::MessageBoxPopup, Nuvo::Keyrun::MessageBoxDataModel("Hello", "OK", [] {}, "", [] {}));
    Seconds(2);
    EXPECT_EQ(nav_->CurrentPopup(), "MessageBoxPopup");
}

TEST_F(FeedbackPopupTest, RenderedForm) {
    testsupport::SoftwareRenderTarget target(540, 960);
    ASSERT_TRUE(target.Ok());
    auto& popup = Open(FeedbackDataModel{ui::Localization::Get("pu_requestsong_title"),
                                         ui::Localization::Get("pu_requestsong_subtitle"),
                                         ui::Localization::Get("pu_requestsong_btn_send"), ""});
    // Both fields invalid: the form marks them and stays.
    popup.txtEmail->SetText("name");
    // The message was never filled in and "name" has four letters without "@", so both fields
    // fail.
    popup.OnSubmitButtonClicked();
    RunFrames(2);
    const auto& image = target.RenderFrame();
    ASSERT_TRUE(testsupport::SaveScreenshot(image, "feedbackpopup.png"));
    // One pixel at the centre of the submit button must have a strong blue part, which shows that
    // the button was really drawn.
    const auto submit = target.AtScreen(ui::Widget::Of(popup.btnSubmit->GetGameObject())->ScreenRect().Center());
    EXPECT_GT(submit.b, 180);
    const auto hint = ui::Widget::Of(popup.txtMessage->Placeholder()->GetGameObject())->ScreenRect();
    bool red = false;
    // Walks along the middle line of the hint, over the left 60 % of its width, until one clearly
    // red pixel turns up. A single sample could fall between two letters. A pixel of (200, 60, 80)
    // counts, a light grey (200, 200, 200) doesn't.
    for (float x = hint.x; x < hint.x + hint.w * 0.6f && !red; x += 1) {
        const auto p = target.AtScreen({x, hint.y + hint.h * 0.5f});
        red = p.r > 180 && p.g < 120 && p.b < 140;
    }
    EXPECT_TRUE(red);
}

}  // namespace
