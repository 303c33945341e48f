// The app update, rate-me and thank-you popups, opened through their helpers over the home screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/GlobalContext.h"
#include "framework/NativeAlertView.h"
#include "framework/online/AppUpdateHelper.h"
#include "framework/online/RateMeHelper.h"
#include "game/screens/AppUpdatePopup.h"
#include "game/screens/RateMePopup.h"
#include "game/screens/ThankYouPopup.h"
#include "platform/android/desktop/AlertViewStandIn.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/StartupHooks.h"
#include "platform/engine/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Label.h"
#include "platform/ui/SceneNavigator.h"
#include "tests/game/screens/PopupTestKit.h"
#include "tests/support/HttpServer.h"
#include "tests/support/SoftwareRenderTarget.h"
#include "tests/support/WorldFixture.h"

namespace {

using android::AlertViewStandIn;
using engine::GameObject;
using Nuvo::Keyrun::AppUpdatePopup;
using Nuvo::Keyrun::RateMePopup;
using Nuvo::Keyrun::ThankYouPopup;
using Vantor::AppUpdateHelper;
using Vantor::RateMeHelper;

// Opens the online popups over a backdrop home screen, with the helpers' callbacks writing into
// shared state. Popups are looked up again after each change, because every showing is a new copy
// of its template and not the template itself.
class OnlinePromptsTest : public testsupport::PopupWorld<testsupport::WorldFixture> {
protected:
    void SetUp() override {
        PopupWorld::SetUp();
        engine::Resources::SetSearchPaths({engine::Paths::AssetsPath(), engine::Paths::GeneratedAssetsPath()});
        // The hook must be registered before RunAll, which runs the hooks known at that point.
        Vantor::NativeAlertView::RegisterStartupHook();
        engine::StartupHooks::RunAll();
        auto env = Vantor::EnvironmentVariables::Load();
        ASSERT_NE(env, nullptr);
        // The address is changed before the environment is handed to GlobalContext and before that
        // component is created, so the refused address is already in place when it starts.
        env->webServiceUrl = testsupport::HttpServer::RefusedUrl("/");  // the update check fails at once
        Vantor::GlobalContext::SetEnvironment(env);
        GameObject::Create("Global Context").AddComponent<Vantor::GlobalContext>();
        testsupport::RegisterBackdropScene("HomeUI");
        OpenHome();
        engine::Application::SetOperatingSystem("Android OS 13 / API-33 (desktop)");
    }

    // The shown copies of a popup class (templates are inactive and not found).
    template <class T>
    std::vector<T*> Shown() {
        return GameObject::FindObjectsOfType<T>();
    }
    static GameObject& Child(GameObject& root, const std::string& path) {
        GameObject* at = root.FindChild(path);
        EXPECT_NE(at, nullptr) << path;
        return *at;
    }
    // A child without a Label gives an empty string, so the comparison with the expected text
    // fails instead of the test crashing.
    static std::string LabelText(GameObject& root, const std::string& path) {
        auto* label = Child(root, path).GetComponent<ui::Label>();
        return label ? label->Text() : std::string();
    }
    void Tap(GameObject& object) {
        testsupport::TapCentre(object);
        RunFrames(2);
    }
    // The target lives only for this one picture. Its assertions are fatal to this helper alone,
    // so a failed save marks the test as failed but lets it run on.
    void Save(const std::string& name) {
        testsupport::SoftwareRenderTarget target(1080, 1920);
        ASSERT_TRUE(target.Ok());
        ASSERT_TRUE(testsupport::SaveScreenshot(target.RenderFrame(), name));
    }
    // One entry for each callback, so comparing the whole vector checks the values, their order
    // and that none came twice.
    std::vector<bool> answers;
};

TEST_F(OnlinePromptsTest, RateMeAndThankYouAreTappedThroughOnTheCanvas) {
    auto& rateMe = RateMePopup::MakeTemplate();
    auto& thanks = ThankYouPopup::MakeTemplate();
    RateMeHelper::Instance()->ShowRateMeWithCustomPopup(&rateMe, &thanks,
                                                        [this](bool rated) { answers.push_back(rated); });
    RunFrames(2);
    auto shown = Shown<RateMePopup>();
    ASSERT_EQ(shown.size(), 1u);
    GameObject& popup = shown[0]->GetGameObject();
    // The copy is placed directly under the canvas, not next to its template.
    EXPECT_EQ(popup.Parent(), GameObject::Find("Canvas"));
    EXPECT_EQ(LabelText(popup, "Card/Title"), RateMeHelper::Instance()->Title());
    EXPECT_EQ(LabelText(popup, "Card/Accept/Face/Text"), "Yes, It's Great!");
    EXPECT_EQ(LabelText(popup, "Card/Cancel/Face/Text"), "Later");
    Save("rate_me_popup.png");

    Tap(Child(popup, "Card/Accept"));
    EXPECT_TRUE(RateMeHelper::Instance()->HasRated());
    EXPECT_EQ(engine::Application::LastOpenedURL(), RateMeHelper::RateMeUrl());
    EXPECT_TRUE(Shown<RateMePopup>().empty());
    // The count leaves a margin: at 60 frames a second, 70 frames last about 1.17 seconds.
    RunFrames(70);  // the thanks come one second later
    auto thanked = Shown<ThankYouPopup>();
    ASSERT_EQ(thanked.size(), 1u);
    GameObject& note = thanked[0]->GetGameObject();
    EXPECT_EQ(LabelText(note, "Card/Title"), RateMeHelper::THANK_YOU_TITLE);
    EXPECT_EQ(note.FindChild("Card/Cancel"), nullptr);
    Save("thank_you_popup.png");
    Tap(Child(note, "Card/Accept"));
    // Read only after the thanks are accepted, so this fixes that exactly one true arrived, not at
    // which step it did.
    EXPECT_EQ(answers, (std::vector<bool>{true}));
    EXPECT_TRUE(Shown<ThankYouPopup>().empty());
    // The custom popups replace the native alert completely; had either step fallen back to it, an
    // alert would be listed here.
    EXPECT_TRUE(AlertViewStandIn::ShownAlerts().empty());
}

TEST_F(OnlinePromptsTest, RateMeLaterAndCloseAnswerFalse) {
    auto& rateMe = RateMePopup::MakeTemplate();
    // The same template serves both rounds, and each round must leave no copy open before the next
    // one counts its popups.
    for (const char* button : {"Card/Cancel", "Card/Close"}) {
        SCOPED_TRACE(button);
        RateMeHelper::Instance()->ShowRateMeWithCustomPopup(&rateMe, nullptr,
                                                            [this](bool rated) { answers.push_back(rated); });
        RunFrames(2);
        auto shown = Shown<RateMePopup>();
        ASSERT_EQ(shown.size(), 1u);
        Tap(Child(shown[0]->GetGameObject(), button));
        EXPECT_TRUE(Shown<RateMePopup>().empty());
    }
    // One false from each button: Later and Close are the same answer to the caller.
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_FALSE(RateMeHelper::Instance()->HasRated());
}

TEST_F(OnlinePromptsTest, ATemplateDestroyedBeforeTheThanksLeavesTheNativeAlertToThank) {
    AlertViewStandIn::SetHeadlessAnswer(AlertViewStandIn::HeadlessAnswer::Accept);
    auto& rateMe = RateMePopup::MakeTemplate();
    engine::Ref<Vantor::BasePopup> thanks = &ThankYouPopup::MakeTemplate();
    RateMeHelper::Instance()->ShowRateMeWithCustomPopup(&rateMe, thanks,
                                                        [this](bool rated) { answers.push_back(rated); });
    RunFrames(2);
    Tap(Child(Shown<RateMePopup>().at(0)->GetGameObject(), "Card/Accept"));
    // Tap runs only two frames, so the template goes while the one second delay is still running.
    // The helper must notice this when the delay ends and fall back to the native alert.
    GameObject::Destroy(thanks->GetGameObject());
    RunFrames(70);
    EXPECT_TRUE(Shown<ThankYouPopup>().empty());
    ASSERT_EQ(AlertViewStandIn::ShownAlerts().size(), 1u);
    EXPECT_EQ(answers, (std::vector<bool>{true}));
}

TEST_F(OnlinePromptsTest, TheOptionalUpdateOffersLaterAndTheForcedOneComesBack) {
    auto& optional = AppUpdatePopup::MakeOptionalTemplate();
    auto& forced = AppUpdatePopup::MakeForceTemplate();
    int done = 0;
    auto* helper = AppUpdateHelper::Instance();
    // Besides running a check, this call hands the helper both templates: the TestAppUpdate calls
    // below pass none and still show these popups.
    helper->CheckAppUpdateWithCustomPopup(&optional, &forced, [&done] { ++done; });
    ASSERT_TRUE(WaitFor([&done] { return done == 1; }));  // no server: the check ends without a prompt
    // Cleared so that the counts below cover only the prompts, not the check that ended without
    // one.
    done = 0;

    helper->TestAppUpdate("99.0.0", 1, 1, 3, "21", [&done] { ++done; });
    RunFrames(2);
    auto shown = Shown<AppUpdatePopup>();
    ASSERT_EQ(shown.size(), 1u);
    GameObject& offer = shown[0]->GetGameObject();
    // A copy keeps its template's name, which is how the test tells the optional prompt from the
    // forced one.
    EXPECT_EQ(offer.Name(), AppUpdatePopup::OPTIONAL_TEMPLATE_NAME);
    EXPECT_EQ(LabelText(offer, "Card/Title"), "New Version");
    EXPECT_EQ(LabelText(offer, "Card/Cancel/Face/Text"), "Later");
    Save("app_update_popup.png");
    Tap(Child(offer, "Card/Cancel"));
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(Shown<AppUpdatePopup>().empty());

    // The counter is kept in Prefs and outlives a prompt, so it is put back to 0 to start the
    // forced case from a known value.
    engine::Prefs::SetInt(AppUpdateHelper::COUNTER_KEY, 0);
    // Only the second argument differs from the earlier call: 1 brought the optional prompt, 0
    // brings the forced one.
    helper->TestAppUpdate("99.0.0", 0, 1, 3, "21", [&done] { ++done; });
    RunFrames(2);
    for (int press = 0; press < 2; ++press) {
        // Looked up afresh on each pass, since accepting the forced prompt brings it up again and
        // the earlier pointer may no longer be the one on show.
        shown = Shown<AppUpdatePopup>();
        ASSERT_EQ(shown.size(), 1u) << press;
        GameObject& prompt = shown[0]->GetGameObject();
        EXPECT_EQ(prompt.Name(), AppUpdatePopup::FORCE_TEMPLATE_NAME);
        EXPECT_EQ(prompt.FindChild("Card/Cancel"), nullptr);
        EXPECT_EQ(prompt.FindChild("Card/Close"), nullptr);
        if (press == 0) Save("app_update_forced_popup.png");
        Tap(Child(prompt, "Card/Accept"));
    }
    EXPECT_EQ(Shown<AppUpdatePopup>().size(), 1u);
    // Still 1 from the optional prompt: two accepts of the forced one have not run its callback,
    // so the caller is kept waiting.
    EXPECT_EQ(done, 1);
}

TEST_F(OnlinePromptsTest, ThePopupsTakeEveryTouchOverTheScreenBelow) {
    auto& rateMe = RateMePopup::MakeTemplate();
    RateMeHelper::Instance()->ShowRateMeWithCustomPopup(&rateMe, nullptr, [this](bool rated) { answers.push_back(rated); });
    RunFrames(2);
    // A tap on the dimmed backdrop, outside the card, neither answers nor closes.
    engine::Input::InjectTap(1, {20, 20});
    RunFrames(2);
    EXPECT_EQ(Shown<RateMePopup>().size(), 1u);
    EXPECT_TRUE(answers.empty());
    // The tap shows that the popup itself ignores the point; this shows that the event system
    // counts the point as covered, so the home screen does not get it.
    EXPECT_TRUE(ui::EventSystem::Get().IsBlocked({20, 20}));
}

}  // namespace
