/*
 * Drives the two message boxes through the scene manager and checks their labels, button layout,
 * actions and ways of closing. The fixture puts a home screen under a navigator; the tests then
 * open a popup, mostly from a MessageBoxDataModel, tap button centres and read the outcome from
 * the box's widgets and the navigator's current popup. Frames have to run after an open, tap or
 * close before its result is read. A closed box is used again by the next opening, so a reference
 * from the first opening stays good, and text from an earlier record can still be showing.
 */
#include "game/screens/MessageBoxController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "game/screens/MessageBoxDataModel.h"
#include "game/screens/MessageInviteFriends.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Resources.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/ui/Localization.h"
#include "platform/ui/SceneController.h"
#include "platform/ui/SceneNavigator.h"
#include "tests/game/screens/PopupTestKit.h"
#include "tests/support/SoftwareRenderTarget.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::GameObject;
using Nuvo::Keyrun::MessageBoxController;
using Nuvo::Keyrun::MessageBoxDataModel;
using Nuvo::Keyrun::MessageInviteFriends;
using Nuvo::Keyrun::SceneManager;
using ProjectConstants::Scenes;

class MessageBoxTest : public testsupport::WorldFixture {
protected:
    // Scenes are registered before the navigator is created, the navigator gets one frame before
    // the scene manager is initialised, and the home screen opens last so that popups have a
    // screen beneath them.
    void SetUp() override {
        WorldFixture::SetUp();
        engine::Resources::SetSearchPaths({engine::Paths::AssetsPath(), engine::Paths::GeneratedAssetsPath()});
        testsupport::RegisterBackdropScene("HomeUI", testsupport::DuskBackdrop());
        MessageBoxController::RegisterScene();
        MessageInviteFriends::RegisterScene();
        nav_ = &GameObject::Create("ScenesManager").AddComponent<ui::SceneNavigator>();
        RunFrames(1);
        sm_ = SceneManager::Instance();
        sm_->Initialize();
        sm_->OpenScene(Scenes::HomeUI);
        RunFrames(2);
    }

    // Takes the general SceneData, so a test can hand over a record, a value of the wrong type, or
    // {} for no record at all. The check is an EXPECT because gtest's fatal assertions compile
    // only in functions returning void.
    MessageBoxController& OpenBox(ui::SceneData data) {
        sm_->OpenPopup(Scenes::MessageBoxPopup, std::move(data));
        RunFrames(30);
        auto* box = dynamic_cast<MessageBoxController*>(nav_->FindScene(MessageBoxController::SCENE_NAME));
        EXPECT_NE(box, nullptr);
        return *box;
    }
    MessageInviteFriends& OpenInvite(ui::SceneData data) {
        sm_->OpenPopup(Scenes::MessageInviteFriends, std::move(data));
        RunFrames(30);
        auto* box = dynamic_cast<MessageInviteFriends*>(nav_->FindScene(MessageInviteFriends::SCENE_NAME));
        EXPECT_NE(box, nullptr);
        return *box;
    }
    // Taps a button's centre as a finger would.
    void Tap(const ui::Button* button) {
        // A fatal assertion leaves only this helper; the test that called it carries on.
        ASSERT_NE(button, nullptr);
        testsupport::TapCentre(button->GetGameObject());
        RunFrames(30);
    }
    // Both conditions count: a button is laid out only while it is active and a direct child of
    // the button container.
    static bool InGrid(const MessageBoxController& box, const ui::Button* button) {
        return button->GetGameObject().ActiveSelf() && button->GetGameObject().Parent() == box.tfButtonContainer.Get();
    }

    ui::SceneNavigator* nav_ = nullptr;
    SceneManager* sm_ = nullptr;
};

TEST_F(MessageBoxTest, ButtonsFollowTheLabelsAndTheGridLaysThemOut) {
    struct Case {
        const char* yes;
        const char* no;
        bool yesShown, noShown;
    };
    // Order matters: a yes button coming back into the grid after the no button still sits left of it.
    const Case cases[] = {{"Yes", "No", true, true}, {"Only", "", true, false}, {"", "Only", false, true},
                          {"Back", "Again", true, true}, {"", "", false, false}};
    // All five cases go through the same box, so each one starts from the button arrangement the
    // previous case left behind.
    for (const auto& c : cases) {
        MessageBoxDataModel model;
        // Gives each case its own text, such as "labels Yes/No", which also names the case in a
        // failure. Even the last case yields "labels /", never an empty message, because an empty
        // one would leave the old text in place.
        model.message = std::string("labels ") + c.yes + "/" + c.no;
        model.messageYes = c.yes;
        model.messageNo = c.no;
        auto& box = OpenBox(model);
        EXPECT_EQ(box.lbMessage->Text(), model.message);
        EXPECT_EQ(InGrid(box, box.btnYes.Get()), c.yesShown) << model.message;
        EXPECT_EQ(InGrid(box, box.btnNo.Get()), c.noShown) << model.message;
        // Out of the grid means hidden and under the grid's parent.
        if (!c.yesShown) EXPECT_EQ(box.btnYes->GetGameObject().Parent(), box.tf.Get());
        if (c.yesShown) EXPECT_EQ(box.lbYesButton->Text(), c.yes);
        if (c.noShown) EXPECT_EQ(box.lbNoButton->Text(), c.no);
        // Positions are relative to the parent, so they are compared only for buttons inside the
        // grid, where 0 is the centre. With both shown, yes must be negative (left) and no
        // positive (right); the last case compares neither.
        const float yesX = box.btnYes->GetGameObject().LocalPosition().x;
        const float noX = box.btnNo->GetGameObject().LocalPosition().x;
        if (c.yesShown && c.noShown) {
            EXPECT_LT(yesX, 0);
            EXPECT_GT(noX, 0);
        } else if (c.yesShown) {
            EXPECT_FLOAT_EQ(yesX, 0);  // alone: centred
        } else if (c.noShown) {
            EXPECT_FLOAT_EQ(noX, 0);
        }
        sm_->CloseScene();
        RunFrames(30);
    }
}

TEST_F(MessageBoxTest, EachButtonRunsItsActionAndCloses) {
    int yes = 0, no = 0;
    auto& box = OpenBox(MessageBoxDataModel("Sure?", "Yes", [&] { ++yes; }, "No", [&] { ++no; }));
    Tap(box.btnYes.Get());
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_EQ(nav_->CurrentPopup(), "");

    OpenBox(MessageBoxDataModel("Sure?", "Yes", [&] { ++yes; }, "No", [&] { ++no; }));
    // The reference from the first opening is still used here, which relies on the second opening
    // showing the same box object.
    Tap(box.btnNo.Get());
    // The counters are not reset between openings, so yes staying at 1 proves that the no button
    // ran only its own action.
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 1);
    EXPECT_EQ(nav_->CurrentPopup(), "");

    // A button without an action only closes.
    MessageBoxDataModel plain;
    plain.message = "Plain";
    plain.messageYes = "OK";
    OpenBox(plain);
    Tap(box.btnYes.Get());
    EXPECT_EQ(nav_->CurrentPopup(), "");
}

TEST_F(MessageBoxTest, BackKeyClosesWithoutEitherAction) {
    int runs = 0;
    // Empty labels hide both buttons while their actions stay set. One counter serves both, so a
    // single check for 0 covers either action running.
    OpenBox(MessageBoxDataModel("No buttons", "", [&] { ++runs; }, "", [&] { ++runs; }));
    ASSERT_EQ(nav_->CurrentPopup(), MessageBoxController::SCENE_NAME);
    // The key is held down for one frame and then released, so the press is seen by a frame before
    // it ends.
    engine::Input::InjectKey(engine::Key::Back, true);
    RunFrames(1);
    engine::Input::InjectKey(engine::Key::Back, false);
    RunFrames(30);
    EXPECT_EQ(nav_->CurrentPopup(), "");
    EXPECT_EQ(runs, 0);
}

TEST_F(MessageBoxTest, ExitBoxSecondButtonQuitsFirstOnlyCloses) {
    sm_->OpenExitConfirmation();
    RunFrames(30);
    auto* box = dynamic_cast<MessageBoxController*>(nav_->FindScene(MessageBoxController::SCENE_NAME));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->lbMessage->Text(), ui::Localization::Get("pu_exit_title"));
    // The labels are crossed over: the yes slot carries the "no" text and the no slot the "yes"
    // text. Tapping btnYes therefore keeps the game running, and btnNo asks to quit.
    EXPECT_EQ(box->lbYesButton->Text(), ui::Localization::Get("pu_exit_btn_no"));
    EXPECT_EQ(box->lbNoButton->Text(), ui::Localization::Get("pu_exit_btn_yes"));
    Tap(box->btnYes.Get());
    EXPECT_FALSE(engine::Engine::QuitRequested());
    EXPECT_EQ(nav_->CurrentPopup(), "");
    sm_->OpenExitConfirmation();
    RunFrames(30);
    Tap(box->btnNo.Get());
    EXPECT_TRUE(engine::Engine::QuitRequested());
}

TEST_F(MessageBoxTest, ReusedBoxKeepsTextForEmptyMessageAndNoRecordRunsNothing) {
    int runs = 0;
    auto& box = OpenBox(MessageBoxDataModel("First text", "Yes", [&] { ++runs; }, "No", [&] { ++runs; }));
    sm_->CloseScene();
    RunFrames(30);
    // Message and labels treat empty differently: the empty message keeps "First text", while the
    // empty no label hides its button.
    MessageBoxDataModel empty;
    empty.messageYes = "Again";
    OpenBox(empty);
    EXPECT_EQ(box.lbMessage->Text(), "First text");
    EXPECT_EQ(box.lbYesButton->Text(), "Again");
    EXPECT_FALSE(box.btnNo->GetGameObject().ActiveSelf());
    sm_->CloseScene();
    RunFrames(30);

    // No record: what it showed stays, its buttons close without running anything.
    OpenBox({});
    EXPECT_EQ(box.Data(), nullptr);
    EXPECT_EQ(box.lbYesButton->Text(), "Again");
    Tap(box.btnYes.Get());
    // The counter belongs to the actions of the first record, so 0 shows that neither later
    // opening kept them alive behind the buttons.
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(nav_->CurrentPopup(), "");

    // A record of another type is an error of the caller, taken as none.
    engine::Log::Capture capture;
    OpenBox(std::string("not a record"));
    EXPECT_EQ(box.Data(), nullptr);
    EXPECT_TRUE(capture.Contains("not a message box record"));
}

TEST_F(MessageBoxTest, SecondBoxShowsOkForOtherStylesAndYesNoLeavesClosingToTheActions) {
    // Both styles give a single ok button, and it runs the yes action, so the no action can't be
    // reached from this layout.
    for (PopUpStyle style : {PopUpStyle::OK, PopUpStyle::NONE}) {
        int yes = 0, no = 0;
        MessageBoxDataModel model("Title", "Y", [&] { ++yes; }, "N", [&] { ++no; });
        model.style = style;
        auto& box = OpenInvite(model);
        EXPECT_EQ(box.lbtitle->Text(), "Title");
        EXPECT_TRUE(box.okBtn->ActiveSelf());
        EXPECT_FALSE(box.yesBtn->ActiveSelf());
        EXPECT_FALSE(box.noBtn->ActiveSelf());
        Tap(box.okBtn->GetComponent<ui::Button>());
        EXPECT_EQ(yes, 1);
        EXPECT_EQ(no, 0);
        EXPECT_EQ(nav_->CurrentPopup(), "");
    }

    int yes = 0, no = 0;
    auto& box = OpenInvite(MessageBoxDataModel("Join?", "Back", [&] { ++yes; }, "Video", [&] { ++no; }));
    EXPECT_FALSE(box.okBtn->ActiveSelf());
    EXPECT_EQ(box.yesLb->Text(), "Back");
    EXPECT_EQ(box.noLb->Text(), "Video");
    // Both buttons are tapped during one opening, which works only because neither tap closes the
    // box. The actions here merely count, so the popup is still current afterwards.
    Tap(box.yesBtn->GetComponent<ui::Button>());
    Tap(box.noBtn->GetComponent<ui::Button>());
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 1);
    EXPECT_EQ(nav_->CurrentPopup(), MessageInviteFriends::SCENE_NAME);

    // No record: nothing changes.
    sm_->CloseScene();
    RunFrames(30);
    OpenInvite({});
    EXPECT_EQ(box.lbtitle->Text(), "Join?");
    EXPECT_FALSE(box.okBtn->ActiveSelf());
}

TEST_F(MessageBoxTest, RenderedExitBox) {
    testsupport::SoftwareRenderTarget target(540, 960);
    ASSERT_TRUE(target.Ok());
    auto& box = OpenBox(MessageBoxDataModel(ui::Localization::Get("pu_exit_title"), ui::Localization::Get("pu_exit_btn_no"),
                                            [] {}, ui::Localization::Get("pu_exit_btn_yes"), [] {}));
    const auto& image = target.RenderFrame();
    ASSERT_TRUE(testsupport::SaveScreenshot(image, "messagebox.png"));
    // The yes button is cyan, the no button violet, the card white.
    auto pixel = [&](const ui::Button* b) { return target.AtScreen(ui::Widget::Of(b->GetGameObject())->ScreenRect().Center()); };
    const auto yes = pixel(box.btnYes.Get());
    EXPECT_GT(yes.b, 180);
    EXPECT_GT(yes.g, 150);
    const auto no = pixel(box.btnNo.Get());
    EXPECT_GT(no.r, 100);
    EXPECT_LT(no.g, 160);
    // The sample lies at x = 70, 200 pixels left of the middle of the 540 wide target and at half
    // its height, to miss the text and buttons. The three channels must add up to more than 700
    // out of 765, so 234 in each (702) passes and 233 (699) does not.
    const auto card = target.AtScreen(engine::Vec2{270 - 200, 480});
    EXPECT_GT(card.r + card.g + card.b, 700);
}

}  // namespace
