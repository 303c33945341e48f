#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/BasePopup.h"
#include "framework/NativeAlertView.h"
#include "framework/online/RateMeHelper.h"
#include "platform/android/desktop/AlertViewStandIn.h"
#include "platform/engine/Application.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/StartupHooks.h"
#include "tests/framework/online/OnlineWorld.h"

namespace {

using android::AlertViewStandIn;
using Vantor::RateMeHelper;
using Answer = AlertViewStandIn::HeadlessAnswer;

// The smallest concrete popup the tests can show and search for by type; it names no parent to be
// placed under.
class Popup : public Vantor::BasePopup {
protected:
    engine::GameObject* GetParentTransform() override { return nullptr; }
};

class RateMeHelperTest : public testsupport::OnlineWorld {
protected:
    void SetUp() override {
        OnlineWorld::SetUp();
        // The hook has to be registered before RunAll, which runs what is registered at that
        // moment.
        Vantor::NativeAlertView::RegisterStartupHook();
        engine::StartupHooks::RunAll();
        // Copies the current settings and changes only the store address, so the server addresses
        // installed by the base class stay in force.
        auto env = std::make_shared<Vantor::EnvironmentVariables>(Vantor::GlobalContext::Environment());
        env->android.storeUrl = "https://play.example.com/apps?id=com.keyrun%20x";
        Vantor::GlobalContext::SetEnvironment(env);
    }
    RateMeHelper& Helper() { return *RateMeHelper::Instance(); }
    // Writes the preference behind the helper's back. This works on a live helper because it reads
    // the counter anew at each check.
    void SetCounter(int counter) { engine::Prefs::SetInt(RateMeHelper::COUNTER_KEY, counter); }
    // Collects every callback value, so the tests can check how often it ran as well as what it
    // was given.
    std::vector<bool> answers;
};

TEST_F(RateMeHelperTest, AFreshInstallStoresTheVersionAndDoesNotAsk) {
    // Has to come before the first use of the helper, which stores the version.
    EXPECT_FALSE(engine::Prefs::HasKey(RateMeHelper::LAST_VERSION_KEY));
    EXPECT_FALSE(Helper().ShouldShowRateMe());
    EXPECT_EQ(engine::Prefs::GetString(RateMeHelper::LAST_VERSION_KEY), engine::Application::Version());
    EXPECT_FALSE(Helper().IsUpdateUser());
    EXPECT_EQ(Helper().RateMeCounter(), 0);
}

TEST_F(RateMeHelperTest, TheCounterAsksAtTheInitialCountAndEveryIntervalAfter) {
    struct Case {
        int counter;
        bool show;
    };
    // The first question comes at 10 and the next ones 30 apart: 40 is 10 + 30 and 70 is 10 + 2 *
    // 30, while 20 falls between them.
    for (auto [counter, show] :
         {Case{9, false}, Case{10, true}, Case{20, false}, Case{40, true}, Case{70, true}}) {
        SetCounter(counter);
        EXPECT_EQ(Helper().ShouldShowRateMe(), show) << counter;
    }
    // For a user who came by an update the first question is due at 5, with the same interval: 35
    // is 5 + 30.
    engine::Prefs::SetInt(RateMeHelper::IS_UPDATE_USER_KEY, 1);
    for (auto [counter, show] : {Case{4, false}, Case{5, true}, Case{6, false}, Case{35, true}}) {
        SetCounter(counter);
        EXPECT_EQ(Helper().ShouldShowRateMe(), show) << "update user " << counter;
    }
}

TEST_F(RateMeHelperTest, AnAppUpdateClearsTheRatedMarkAndTheCounter) {
    // A stored version that differs from the running one marks an update. The old values must be
    // in place before the helper is first used, since that use resets the rated mark and the
    // counter and stores the new version.
    engine::Prefs::SetString(RateMeHelper::LAST_VERSION_KEY, "0.0.1-old");
    engine::Prefs::SetInt(RateMeHelper::HAS_RATED_KEY, 1);
    SetCounter(7);
    EXPECT_TRUE(Helper().IsUpdateUser());
    EXPECT_FALSE(Helper().HasRated());
    EXPECT_EQ(Helper().RateMeCounter(), 0);
    EXPECT_EQ(engine::Prefs::GetString(RateMeHelper::LAST_VERSION_KEY), engine::Application::Version());
}

TEST_F(RateMeHelperTest, AcceptingOpensTheRatingPageAndThanksOneSecondLater) {
    AlertViewStandIn::SetHeadlessAnswer(Answer::Accept);
    SetCounter(10);
    Helper().ShowRateMe([this](bool rated) { answers.push_back(rated); });
    RunFrames(2);
    EXPECT_TRUE(Helper().HasRated());
    // The counter was set to 10, which would bring the question for an unrated user; the rated
    // mark takes precedence.
    EXPECT_FALSE(Helper().ShouldShowRateMe());
    // The remote value for Android, else the store address.
    EXPECT_EQ(engine::Application::LastOpenedURL(), RateMeHelper::RateMeUrl());
    EXPECT_FALSE(engine::Application::LastOpenedURL().empty());
    ASSERT_EQ(AlertViewStandIn::ShownAlerts().size(), 1u);
    EXPECT_EQ(AlertViewStandIn::ShownAlerts()[0].acceptButtonText, "Yes, It's Great!");
    EXPECT_EQ(AlertViewStandIn::ShownAlerts()[0].title, "Love Keyrun?");
    RunFrames(30);  // half a second
    EXPECT_TRUE(answers.empty());
    // At 60 frames a second, 2 + 30 frames were still short of the one-second delay; 40 more make
    // 72 and pass it.
    RunFrames(40);
    ASSERT_EQ(AlertViewStandIn::ShownAlerts().size(), 2u);
    EXPECT_EQ(AlertViewStandIn::ShownAlerts()[1].title, "Thank You!");
    EXPECT_EQ(AlertViewStandIn::ShownAlerts()[1].cancelButtonText, "");
    EXPECT_EQ(answers, (std::vector<bool>{true}));
}

TEST_F(RateMeHelperTest, RefusingAnswersFalseAndKeepsTheUserUnrated) {
    AlertViewStandIn::SetHeadlessAnswer(Answer::Cancel);
    Helper().SetPopupText("Rate", "Please", "Sure", "No");
    Helper().ShowRateMe([this](bool rated) { answers.push_back(rated); });
    // 90 frames are one and a half seconds, longer than the delay before the thanks, so the single
    // alert counted below shows that a refusal brings none.
    RunFrames(90);
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    EXPECT_FALSE(Helper().HasRated());
    EXPECT_TRUE(engine::Application::OpenedURLs().empty());
    ASSERT_EQ(AlertViewStandIn::ShownAlerts().size(), 1u);
    EXPECT_EQ(AlertViewStandIn::ShownAlerts()[0].cancelButtonText, "No");
}

TEST_F(RateMeHelperTest, CustomPopupsAskAndThankWithoutNativeAlerts) {
    auto& rateMe = Vantor::BasePopup::MakeTemplate<Popup>("RateMePopup");
    auto& thankYou = Vantor::BasePopup::MakeTemplate<Popup>("ThankYouPopup");
    Helper().ShowRateMeWithCustomPopup(&rateMe, &thankYou, [this](bool rated) { answers.push_back(rated); });
    // Two templates exist but one popup is found, so the search sees the shown copy and not the
    // templates. The copy carries its template's name, which tells the two popups apart.
    auto shown = engine::GameObject::FindObjectsOfType<Popup>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->GetGameObject().Name(), "RateMePopup");
    shown[0]->OnClickAccept();
    // Passes the one-second delay. The question is gone by then and the thanks have taken its
    // place as the only popup.
    RunFrames(70);
    EXPECT_TRUE(Helper().HasRated());
    shown = engine::GameObject::FindObjectsOfType<Popup>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->GetGameObject().Name(), "ThankYouPopup");
    // The callback waits until the thanks are closed, so accepting alone has not answered yet.
    EXPECT_TRUE(answers.empty());
    shown[0]->OnClickClose();
    EXPECT_EQ(answers, (std::vector<bool>{true}));
    EXPECT_TRUE(AlertViewStandIn::ShownAlerts().empty());
}

TEST_F(RateMeHelperTest, AThankYouTemplateDestroyedBeforeTheThanksIsReplacedByTheNativeAlert) {
    AlertViewStandIn::SetHeadlessAnswer(Answer::Accept);
    auto& rateMe = Vantor::BasePopup::MakeTemplate<Popup>("RateMePopup");
    auto* thankYou = &Vantor::BasePopup::MakeTemplate<Popup>("ThankYouPopup");
    Helper().ShowRateMeWithCustomPopup(&rateMe, thankYou, [this](bool rated) { answers.push_back(rated); });
    auto shown = engine::GameObject::FindObjectsOfType<Popup>();
    ASSERT_EQ(shown.size(), 1u);
    shown[0]->OnClickAccept();
    // The thanks are due one second after the accept; the template goes in between.
    engine::GameObject::Destroy(thankYou->GetGameObject());
    RunFrames(70);
    EXPECT_TRUE(engine::GameObject::FindObjectsOfType<Popup>().empty());
    // Only the thanks fall back to the native alert; the question was already asked by the custom
    // popup.
    ASSERT_EQ(AlertViewStandIn::ShownAlerts().size(), 1u);
    EXPECT_EQ(AlertViewStandIn::ShownAlerts()[0].title, RateMeHelper::THANK_YOU_TITLE);
    EXPECT_EQ(answers, (std::vector<bool>{true}));
}

TEST_F(RateMeHelperTest, ADestroyedRateMeTemplateAsksWithTheNativeAlert) {
    AlertViewStandIn::SetHeadlessAnswer(Answer::Cancel);
    // Held in an engine::Ref and not as a raw pointer, because the object is destroyed before the
    // reference is handed to the helper.
    engine::Ref<Vantor::BasePopup> rateMe = &Vantor::BasePopup::MakeTemplate<Popup>("RateMePopup");
    engine::GameObject::Destroy(rateMe->GetGameObject());
    // Lets a frame pass after the destruction, so the helper is given a template that is already
    // gone.
    RunFrames(1);
    Helper().ShowRateMeWithCustomPopup(rateMe, nullptr, [this](bool rated) { answers.push_back(rated); });
    RunFrames(2);
    ASSERT_EQ(AlertViewStandIn::ShownAlerts().size(), 1u);
    EXPECT_EQ(answers, (std::vector<bool>{false}));
}

}  // namespace
