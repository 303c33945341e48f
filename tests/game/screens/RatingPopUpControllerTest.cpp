/*
 * Drives the star-rating popup with injected taps and counted frames, then reads back its stars,
 * options, opened URLs, log lines and place in the navigator. The fixture registers the scenes and
 * sets a known store address, and Open() brings the popup up over a plain home backdrop. Four or
 * five stars open the store page after a delay and close the popup; fewer reveal options whose
 * checked texts become the feedback. Timing is counted in frames, so the waits between steps are
 * part of what is checked.
 */
#include "game/screens/RatingPopUpController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/GlobalContext.h"
#include "game/player/GamePlayerPrefs.h"
#include "game/screens/MessageBoxController.h"
#include "game/screens/MessageBoxDataModel.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/ui/Localization.h"
#include "platform/ui/SceneNavigator.h"
#include "tests/game/screens/PopupTestKit.h"
#include "tests/support/SoftwareRenderTarget.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::GameObject;
using Nuvo::Keyrun::SceneManager;
using ProjectConstants::Scenes;

class RatingPopUpTest : public testsupport::WorldFixture {
protected:
    // Scenes are registered before the navigator is asked for them, and one frame runs between
    // creating the navigator and initialising the manager. The home screen opens last, so that
    // popups have a screen beneath them.
    void SetUp() override {
        WorldFixture::SetUp();
        engine::Resources::SetSearchPaths({engine::Paths::AssetsPath(), engine::Paths::GeneratedAssetsPath()});
        testsupport::RegisterBackdropScene("HomeUI", testsupport::DuskBackdrop());
        RatingPopUpController::RegisterScene();
        Nuvo::Keyrun::MessageBoxController::RegisterScene();
        auto env = Vantor::EnvironmentVariables::Load();
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with nav_
        // and sm_ still null.
        ASSERT_NE(env, nullptr);
        env->storePageUrl = STORE;
        Vantor::GlobalContext::SetEnvironment(env);
        nav_ = &GameObject::Create("ScenesManager").AddComponent<ui::SceneNavigator>();
        RunFrames(1);
        sm_ = SceneManager::Instance();
        sm_->Initialize();
        sm_->OpenScene(Scenes::HomeUI);
        RunFrames(2);
    }

    // Runs 30 frames, half a second by the reckoning of Seconds(), before the caller's first tap.
    RatingPopUpController& Open() {
        sm_->OpenPopup(Scenes::RatePopUp);
        RunFrames(30);
        auto* popup = dynamic_cast<RatingPopUpController*>(nav_->FindScene(RatingPopUpController::SCENE_NAME));
        EXPECT_NE(popup, nullptr);
        EXPECT_EQ(nav_->CurrentPopup(), "RatePopUp");
        return *popup;
    }
    // The injected touch only takes effect in the frames run here, so checks may follow the call
    // directly.
    void Tap(GameObject& object, int frames = 2) {
        testsupport::TapCentre(object);
        RunFrames(frames);
    }
    // Stars count from 1 and rateItem from 0: star 5 is rateItem[4].
    void TapStar(RatingPopUpController& popup, int star) { Tap(popup.rateItem[star - 1]->GetGameObject()); }
    // Depth-first search: a child is compared before its own descendants, and the first match
    // wins. The parent itself is not compared, and the result is null when no name matches.
    static GameObject* Child(GameObject& parent, const std::string& name) {
        for (GameObject* child : parent.Children()) {
            if (child->Name() == name) return child;
            if (GameObject* found = Child(*child, name)) return found;
        }
        return nullptr;
    }
    static bool OptionsShown(RatingPopUpController& popup) {
        return Child(popup.GetGameObject(), "Options")->ActiveSelf();
    }
    // Rounds to whole frames at 60 a second: 0.4 gives 24.5, cut to 24. Without the added half, a
    // product landing just under a whole number would lose a frame.
    void Seconds(double s) { RunFrames(static_cast<int>(s * 60 + 0.5)); }

    static constexpr const char* STORE = "https://store.invalid/keyrun-test";
    ui::SceneNavigator* nav_ = nullptr;
    SceneManager* sm_ = nullptr;
};

TEST_F(RatingPopUpTest, StarsLightUpToTheChoiceAndTheLabelNamesIt) {
    auto& popup = Open();
    ASSERT_EQ(popup.rateItem.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(popup.rateItem[i]->index, i + 1);
    // Going from 2 to 1 checks that a lit star goes dark again, and 1 to 3 that several light at
    // once. All three stay below four, so no store step closes the popup midway.
    for (int choice : {2, 1, 3}) {
        TapStar(popup, choice);
        EXPECT_EQ(popup.currentRate, choice);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(popup.rateItem[i]->IsLit(), i < choice) << choice << " star " << i;
        EXPECT_EQ(popup.starLabel->Text(), ui::Localization::Get("pu_rate_star" + std::to_string(choice)));
        // A lookup that merely returned its key would satisfy the line above; this one rules that
        // out.
        EXPECT_NE(popup.starLabel->Text(), "pu_rate_star" + std::to_string(choice));
    }
    // No star stands for zero, so the call is made directly.
    popup.Rating(0);
    EXPECT_EQ(popup.starLabel->Text(), "");
    for (auto& star : popup.rateItem) EXPECT_FALSE(star->IsLit());
}

TEST_F(RatingPopUpTest, LowRatingsRevealTheOptionsOnceAndOpenNoStore) {
    auto& popup = Open();
    EXPECT_FALSE(OptionsShown(popup));
    TapStar(popup, 3);
    Seconds(0.5);
    EXPECT_TRUE(OptionsShown(popup));
    EXPECT_FALSE(popup.showFeedbackOption->IsPlaying());
    // The same star again is ignored: the reveal does not replay.
    TapStar(popup, 3);
    // The first reveal had ended before this tap, so a restarted one would show up here as
    // playing.
    EXPECT_FALSE(popup.showFeedbackOption->IsPlaying());
    // Goes well past the half second after which a high rating opens the store.
    Seconds(1);
    EXPECT_TRUE(engine::Application::OpenedURLs().empty());
    EXPECT_EQ(nav_->CurrentPopup(), "RatePopUp");
}

TEST_F(RatingPopUpTest, HighRatingsOpenTheStorePageHalfASecondLaterAndClose) {
    auto& popup = Open();
    TapStar(popup, 2);
    TapStar(popup, 5);  // from two stars to five: the whole step runs again
    // The tap itself ran 2 frames, so these checks fall 26 frames after it and the next ones 38
    // after it. The opening, due near frame 30, lies between.
    Seconds(0.4);
    EXPECT_TRUE(engine::Application::OpenedURLs().empty());
    EXPECT_EQ(nav_->CurrentPopup(), "RatePopUp");
    Seconds(0.2);
    // Comparing the whole list also catches a page opened twice.
    EXPECT_EQ(engine::Application::OpenedURLs(), std::vector<std::string>{STORE});
    EXPECT_EQ(popup.linkGame, STORE);
    Seconds(0.5);
    EXPECT_EQ(nav_->CurrentPopup(), "");
    EXPECT_EQ(nav_->CurrentScreen(), "HomeUI");
}

TEST_F(RatingPopUpTest, TheRateButtonOpensTheStoreOnceForAHighRating) {
    auto& popup = Open();
    TapStar(popup, 4);
    // The star tap has already scheduled an opening. The click must take its place, or the wait
    // below would end with two URLs.
    popup.RatingClick();  // at once, before the delayed opening
    Seconds(1);
    EXPECT_EQ(engine::Application::OpenedURLs().size(), 1u);
    EXPECT_EQ(nav_->CurrentPopup(), "");

    // Below four it reveals the options instead.
    auto& again = Open();
    // No star was tapped since reopening, so the rating is 0. The URL count below is still the one
    // from the first half.
    again.RatingClick();
    Seconds(0.5);
    EXPECT_TRUE(OptionsShown(again));
    EXPECT_EQ(engine::Application::OpenedURLs().size(), 1u);
}

TEST_F(RatingPopUpTest, ALowerRatingChosenInTimeCancelsTheStorePage) {
    auto& popup = Open();
    TapStar(popup, 5);
    Seconds(0.2);
    // Lands about 14 frames after the five-star tap, while the store step is still pending.
    TapStar(popup, 2);
    Seconds(1);
    EXPECT_TRUE(engine::Application::OpenedURLs().empty());
    EXPECT_EQ(nav_->CurrentPopup(), "RatePopUp");
    EXPECT_TRUE(OptionsShown(popup));
}

TEST_F(RatingPopUpTest, ALateStoreStepNeverClosesAnotherScene) {
    auto& popup = Open();
    TapStar(popup, 5);
    popup.CloseScene();
    // Only 22 frames have passed since the star tap, so the message box is already requested when
    // the store step comes due near frame 30.
    RunFrames(20);
    sm_->OpenPopup(Scenes::MessageBoxPopup, Nuvo::Keyrun::MessageBoxDataModel("Still here?", "OK", [] {}, "", [] {}));
    Seconds(1);
    // The player asked for the store, so it opens; the box opened since stays.
    EXPECT_EQ(engine::Application::OpenedURLs().size(), 1u);
    EXPECT_EQ(nav_->CurrentPopup(), "MessageBoxPopup");
}

TEST_F(RatingPopUpTest, TheSendButtonFollowsTheOptions) {
    auto& popup = Open();
    TapStar(popup, 2);
    Seconds(0.5);
    auto& first = *popup.listRatingOption[0];
    GameObject& send = *popup.btnSendRating;
    EXPECT_FALSE(send.ActiveSelf());
    Tap(first.GetGameObject());
    EXPECT_TRUE(first.IsChecked());
    Seconds(0.5);
    EXPECT_TRUE(send.ActiveSelf());
    EXPECT_NEAR(popup.animButtonSendRating->Factor(), 1.0f, 1e-4);
    Tap(first.GetGameObject());
    Seconds(0.5);
    EXPECT_FALSE(send.ActiveSelf());

    // Checked and unchecked again during the fade in: the button ends hidden, as the options are.
    Tap(first.GetGameObject(), 3);
    Tap(first.GetGameObject(), 3);
    EXPECT_FALSE(first.IsChecked());
    // Each fade above finished within half a second, which leaves room here for a fade in and a
    // fade out in turn.
    Seconds(1);
    EXPECT_FALSE(send.ActiveSelf());
    EXPECT_FALSE(popup.isProcessingShowHideButton);
}

TEST_F(RatingPopUpTest, TypingAFreeCommentChecksItsOption) {
    auto& popup = Open();
    TapStar(popup, 1);
    Seconds(0.5);
    auto& other = *popup.listRatingOption.back();
    ASSERT_NE(other.inputText.Get(), nullptr);
    // Setting the text is enough to check the option; neither a tap nor a frame comes between.
    other.inputText->SetText("Needs more jazz");
    EXPECT_TRUE(other.IsChecked());
    Tap(popup.listRatingOption[1]->GetGameObject());
    // Comments follow list order, not the order of checking: the last option was checked first but
    // comes second. It contributes its typed text instead of its label.
    EXPECT_EQ(popup.CollectComments(), popup.listRatingOption[1]->lbOption->Text() + "\nNeeds more jazz");
}

TEST_F(RatingPopUpTest, SendingCountsLogsAndClosesAfterwards) {
    engine::Prefs::SetInt("RateAttemptCount", 2);
    auto& popup = Open();
    TapStar(popup, 2);
    Seconds(0.5);
    Tap(popup.listRatingOption[0]->GetGameObject());
    Seconds(0.5);
    // Cleared so that the counts below cover the sending alone.
    LogLines().Clear();
    Tap(*popup.btnSendRating);
    popup.SendFeedbackClick();  // a second tap counts nothing
    EXPECT_EQ(GamePlayerPrefs::RateAttemptCount(), 3);
    EXPECT_EQ(popup.LastFeedback(), popup.listRatingOption[0]->lbOption->Text());
    EXPECT_EQ(LogLines().Count("Localytics Log Event: Rate_Us"), 1u);
    EXPECT_EQ(LogLines().Count("Localytics Log Event: Interact_With_Popup"), 1u);
    EXPECT_TRUE(LogLines().Contains("send feedback"));
    // With the tap's 2 frames this is 74 after sending, and the thanks are still up. Another 30
    // frames take it past the closing.
    Seconds(1.2);
    EXPECT_EQ(nav_->CurrentPopup(), "RatePopUp");
    EXPECT_TRUE(Child(popup.GetGameObject(), "Thanks")->ActiveSelf());
    EXPECT_FALSE(popup.btnSendRating->ActiveSelf());
    Seconds(0.5);
    EXPECT_EQ(nav_->CurrentPopup(), "");

    // No option checked: still counted, logged and closed.
    auto& again = Open();
    LogLines().Clear();
    // Called directly, because the send button stays hidden while no option is checked.
    again.SendFeedbackClick();
    EXPECT_EQ(GamePlayerPrefs::RateAttemptCount(), 4);
    EXPECT_EQ(again.LastFeedback(), "");
    EXPECT_EQ(LogLines().Count("Localytics Log Event: Rate_Us"), 1u);
    Seconds(1.7);
    EXPECT_EQ(nav_->CurrentPopup(), "");
}

TEST_F(RatingPopUpTest, EachOpeningStartsAfreshWithoutDoubledHooks) {
    auto& popup = Open();
    TapStar(popup, 3);
    Seconds(0.5);
    Tap(popup.listRatingOption[2]->GetGameObject());
    Seconds(0.5);
    popup.CloseScene();
    Seconds(0.5);
    auto& again = Open();
    // The same object comes back, so ratings, checks and subscriptions from the first visit would
    // survive unless closing or opening resets them.
    EXPECT_EQ(&again, &popup);
    EXPECT_EQ(again.currentRate, 0);
    EXPECT_EQ(again.starLabel->Text(), "");
    for (auto& star : again.rateItem) {
        EXPECT_FALSE(star->IsLit());
        // A count of 2 would mean that reopening subscribed again, and one tap would then be
        // handled twice.
        EXPECT_EQ(star->onStarClick.Count(), 1u);
    }
    for (auto& option : again.listRatingOption) {
        EXPECT_FALSE(option->IsChecked());
        EXPECT_EQ(option->OnCheckedValueChanged.Count(), 1u);
    }
    EXPECT_FALSE(OptionsShown(again));
    // Gives a leftover fade from the first visit time to show the button again.
    Seconds(0.5);
    EXPECT_FALSE(again.btnSendRating->ActiveSelf());
}

TEST_F(RatingPopUpTest, TheRatingPromptOpensThisPopup) {
    // The last of these calls reaches the threshold, so the prompt appears without a direct
    // request for the popup.
    for (int game = 0; game < sm_->defaultRatingCondition; ++game) sm_->CheckShowRatingInGame();
    RunFrames(30);
    EXPECT_EQ(nav_->CurrentPopup(), RatingPopUpController::SCENE_NAME);
    EXPECT_NE(dynamic_cast<RatingPopUpController*>(nav_->TopScene()), nullptr);
    EXPECT_EQ(ProjectConstants::SceneNames::GetSceneName(Scenes::RatePopUp), RatingPopUpController::SCENE_NAME);
}

TEST_F(RatingPopUpTest, RenderedWithOptions) {
    testsupport::SoftwareRenderTarget target(540, 960);
    ASSERT_TRUE(target.Ok());
    auto& popup = Open();
    ASSERT_TRUE(testsupport::SaveScreenshot(target.RenderFrame(), "ratepopup-start.png"));
    TapStar(popup, 2);
    Seconds(0.5);
    Tap(popup.listRatingOption[1]->GetGameObject());
    Seconds(0.5);
    const auto& image = target.RenderFrame();
    ASSERT_TRUE(testsupport::SaveScreenshot(image, "ratepopup.png"));
    // A lit star is gold, an unlit one is not.
    auto centre = [&](GameObject& o) { return target.AtScreen(ui::Widget::Of(o)->ScreenRect().Center()); };
    // With two stars chosen, index 0 is lit and index 4 is not. Blue separates them: below 140 for
    // gold, above 150 for unlit.
    const auto lit = centre(popup.rateItem[0]->GetGameObject());
    EXPECT_GT(lit.r, 200);
    EXPECT_LT(lit.b, 140);
    const auto unlit = centre(popup.rateItem[4]->GetGameObject());
    EXPECT_GT(unlit.b, 150);
}

}  // namespace
