/*
 * Tests the update check from the server's text record to the prompt the player sees. Parsing and
 * version comparison are tested directly; the decision is tested through TestAppUpdate, which
 * takes the record's values as arguments; and the full request runs against the fake server. A
 * prompt is either a native alert, answered by a preset headless answer, or a copy of a popup
 * template supplied by the caller. The done counter ties the tests together: an optional or
 * unneeded update ends with one callback, while a forced update keeps prompting and never calls
 * back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/BasePopup.h"
#include "framework/MakerEndpoints.h"
#include "framework/NativeAlertView.h"
#include "framework/online/AppUpdateHelper.h"
#include "platform/android/desktop/AlertViewStandIn.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/StartupHooks.h"
#include "tests/framework/online/OnlineWorld.h"

namespace {

using android::AlertViewStandIn;
using Vantor::AppUpdateHelper;
using Result = AppUpdateHelper::AppUpdateResult;
using Answer = AlertViewStandIn::HeadlessAnswer;

constexpr const char* DATA_PATH = Vantor::MakerEndpoints::FLIGHTS_GET_DATA;

// A type of its own lets FindObjectsOfType count these prompts and nothing else.
class UpdatePopup : public Vantor::BasePopup {
protected:
    engine::GameObject* GetParentTransform() override { return nullptr; }
};

class AppUpdateHelperTest : public testsupport::OnlineWorld {
protected:
    void SetUp() override {
        OnlineWorld::SetUp();
        // The hook has to be registered before RunAll, which would otherwise have nothing of the
        // alert view to run.
        Vantor::NativeAlertView::RegisterStartupHook();
        engine::StartupHooks::RunAll();
        // Puts the device at API level 33, between the two minimum levels the tests use: 21 lets
        // an update through and 34 blocks it.
        engine::Application::SetOperatingSystem("Android OS 13 / API-33 (desktop)");
    }
    AppUpdateHelper& Helper() { return *AppUpdateHelper::Instance(); }
    // An optional or forced update to a version far above the app's own.
    void Newer(int isOptional, int interval = 3, const std::string& lowest = "21") {
        // The fixed 1 switches the prompt on, and the default minimum of 21 is below the device's
        // 33, so the call leads to a prompt unless the reminder interval suppresses it.
        Helper().TestAppUpdate("99.0.0", isOptional, 1, interval, lowest, [this] { ++done; });
    }
    void SetStoreUrl(const std::string& url) {
        // Works on a copy of the current environment and installs it as a whole, so other settings
        // keep their values.
        auto env = std::make_shared<Vantor::EnvironmentVariables>(Vantor::GlobalContext::Environment());
        env->android.storeUrl = url;
        Vantor::GlobalContext::SetEnvironment(env);
    }
    size_t Alerts() { return AlertViewStandIn::ShownAlerts().size(); }
    // Looks at error entries alone; the same text logged at another level does not count.
    bool Logged(const std::string& text) { return LogLines().Contains(text, engine::LogLevel::Error); }
    int done = 0;
};

// ParseRecord has three outcomes: a record, no line for this app (noApp), or a malformed text,
// where both flags stay false and the error explains why. The first matching line wins, so
// latestBuild is 2.0 and not 3.0. The names must match in full, so KeyrunPro is not Keyrun. A
// second "=" ends the value, which turns "2.0=junk" into "2.0", and the carriage return is not
// kept.
TEST_F(AppUpdateHelperTest, TheRecordIsTheFirstApplicationsLineForThisApp) {
    struct Case {
        const char* name;
        const char* text;
        bool found;
        bool noApp;
    };
    const Case cases[] = {
        {"match among others",
         "dataType=other;;;x\ndataType=applications;;;dataValue=key=Other;latestBuild=9.0\n"
         "dataType=applications;;;dataValue=key=Keyrun;latestBuild=2.0=junk;isOptional=1\r\n"
         "dataType=applications;;;dataValue=key=Keyrun;latestBuild=3.0",
         true, false},
        {"no line for the app", "dataType=applications;;;dataValue=key=Other;latestBuild=9.0", false, true},
        {"prefix of another name", "dataType=applications;;;dataValue=key=KeyrunPro;latestBuild=9.0", false,
         true},
        {"applications line without data", "dataType=applications\n", false, false},
        {"piece without =", "dataType=applications;;;dataValue=key=Keyrun;latestBuild", false, false},
        {"repeated name", "dataType=applications;;;dataValue=key=Keyrun;a=1;a=2", false, false},
    };
    for (const auto& c : cases) {
        bool noApp = false;
        std::string error;
        auto record = AppUpdateHelper::ParseRecord(c.text, "Keyrun", noApp, error);
        EXPECT_EQ(record.has_value(), c.found) << c.name;
        EXPECT_EQ(noApp, c.noApp) << c.name;
        // An error text is required just for malformed input; a missing app is reported by the
        // flag.
        if (!c.found && !c.noApp) {
            EXPECT_FALSE(error.empty()) << c.name;
        }
    }
    bool noApp = false;
    std::string error;
    auto record = AppUpdateHelper::ParseRecord(cases[0].text, "Keyrun", noApp, error);
    ASSERT_TRUE(record);
    EXPECT_EQ(*record,
              (AppUpdateHelper::Record{{"key", "Keyrun"}, {"latestBuild", "2.0"}, {"isOptional", "1"}}));
}

// Parts compare as numbers, so 1.10 is above 1.9 although text order would say the opposite. A
// version with fewer parts is lower even when the extra part is zero: 1.0 is below 1.0.0.
TEST_F(AppUpdateHelperTest, VersionsCompareByNumberAndFewerPartsAreLower) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"1.10", "1.9", 1}, {"1.0", "1.0.0", -1}, {"2.0.0.1", "2.0.0.1", 0}, {"0.9.9", "1.0", -1}};
    for (const auto& c : cases) {
        int got = AppUpdateHelper::CompareVersions(*AppUpdateHelper::ParseVersion(c.a),
                                                   *AppUpdateHelper::ParseVersion(c.b));
        // Reduces the result to -1, 0 or 1, since only its sign matters: -5 becomes 0 - 1 = -1.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
    }
    // A readable version has two to four parts, all of them non-negative whole numbers.
    for (const char* bad : {"1", "1.2.3.4.5", "1..2", "1.x", "", "1.-2"})
        EXPECT_FALSE(AppUpdateHelper::ParseVersion(bad)) << bad;
}

TEST_F(AppUpdateHelperTest, AnOptionalUpdatePromptsThenStaysSilentForTheInterval) {
    // The preset answer stands in for the player; Cancel declines the update, which leaves the
    // reminder counter running.
    AlertViewStandIn::SetHeadlessAnswer(Answer::Cancel);
    std::vector<bool> prompted;
    for (int check = 0; check < 5; ++check) {
        // Comparing the alert count before and after tells whether this particular check prompted.
        size_t before = Alerts();
        Newer(1, 3);
        RunFrames(2);
        prompted.push_back(Alerts() > before);
        EXPECT_EQ(done, check + 1) << "every check ends with the callback";
    }
    // With an interval of 3 the first check prompts, the next three stay silent and the fifth
    // prompts again.
    EXPECT_EQ(prompted, (std::vector<bool>{true, false, false, false, true}));
    EXPECT_EQ(AlertViewStandIn::ShownAlerts()[0].cancelButtonText, "Later");
    EXPECT_TRUE(engine::Application::OpenedURLs().empty());
}

TEST_F(AppUpdateHelperTest, AcceptingAnOptionalUpdateOpensTheStoreAndResetsTheCounter) {
    SetStoreUrl("https://play.example.com/store?id=com.keyrun%26x");
    AlertViewStandIn::SetHeadlessAnswer(Answer::Accept);
    Newer(1, 3);
    RunFrames(2);
    EXPECT_EQ(done, 1);
    // The stored address has its percent escapes decoded before it is opened: %26 arrives as &.
    EXPECT_EQ(engine::Application::LastOpenedURL(), "https://play.example.com/store?id=com.keyrun&x");
    // Accepting sets the counter back to 0, so the next check prompts immediately and does not
    // wait out the interval as it does after a cancel.
    EXPECT_EQ(engine::Prefs::GetInt(AppUpdateHelper::COUNTER_KEY), 0);
    Newer(1, 3);  // prompts again at once
    RunFrames(2);
    EXPECT_EQ(Alerts(), 2u);
}

TEST_F(AppUpdateHelperTest, AForcedUpdateComesBackAfterEveryAcceptAndNeverCallsBack) {
    SetStoreUrl("https://play.example.com/store");
    AlertViewStandIn::SetHeadlessAnswer(Answer::Accept);
    Newer(0);
    RunFrames(5);
    EXPECT_EQ(Helper().Result(), Result::ForceUpdate);
    // Lower bounds are used because the number of rounds depends on how many fit into five frames.
    // The last alert may still be unanswered, so one opened address fewer is enough.
    EXPECT_GE(Alerts(), 3u);
    EXPECT_EQ(AlertViewStandIn::ShownAlerts()[0].cancelButtonText, "");
    EXPECT_GE(engine::Application::OpenedURLs().size(), 2u);
    EXPECT_EQ(done, 0);
}

TEST_F(AppUpdateHelperTest, AForcedUpdatePopupIsMadeAgainAfterEveryButton) {
    auto& optional = Vantor::BasePopup::MakeTemplate<UpdatePopup>("OptionalUpdatePopup");
    auto& forced = Vantor::BasePopup::MakeTemplate<UpdatePopup>("ForceUpdatePopup");
    // With the network cut, this check ends in its callback without a prompt, but the helper keeps
    // the two templates. The later TestAppUpdate call, which takes no templates, then uses them.
    CutNetwork();
    Helper().CheckAppUpdateWithCustomPopup(&optional, &forced, [this] { ++done; });
    ASSERT_TRUE(WaitFor([&] { return done == 1; }));
    SetStoreUrl("https://play.example.com/store");
    Newer(0);
    // Clears the callback of the failed check, so that the final zero speaks for the forced update
    // alone.
    done = 0;
    for (int press = 0; press < 3; ++press) {
        auto shown = engine::GameObject::FindObjectsOfType<UpdatePopup>();
        // Exactly one is found although two templates exist, so the templates themselves are not
        // counted, just the copy on screen.
        ASSERT_EQ(shown.size(), 1u) << press;
        EXPECT_EQ(shown[0]->GetGameObject().Name(), "ForceUpdatePopup");
        if (press == 0) shown[0]->OnClickAccept();
        if (press == 1) shown[0]->OnClickCancel();
        if (press == 2) shown[0]->OnClickClose();
        // Gives the pressed copy a frame to go away, or the next round could find two.
        RunFrames(1);
    }
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<UpdatePopup>().size(), 1u);
    // Accept, cancel and close each open the store: a forced update offers no way around it.
    EXPECT_EQ(engine::Application::OpenedURLs().size(), 3u);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Alerts(), 0u);
}

TEST_F(AppUpdateHelperTest, AForcedTemplateDestroyedAfterAnAcceptIsReplacedByTheNativeAlert) {
    // Leaves the alert unanswered. An accept would bring up the next forced alert, and the count
    // below would not stay at one.
    AlertViewStandIn::SetHeadlessAnswer(Answer::None);
    auto* forced = &Vantor::BasePopup::MakeTemplate<UpdatePopup>("ForceUpdatePopup");
    CutNetwork();
    Helper().CheckAppUpdateWithCustomPopup(nullptr, forced, [this] { ++done; });
    ASSERT_TRUE(WaitFor([&] { return done == 1; }));
    done = 0;
    Newer(0);
    auto shown = engine::GameObject::FindObjectsOfType<UpdatePopup>();
    ASSERT_EQ(shown.size(), 1u);
    // The template goes while its copy is up; the accept shows the forced prompt again.
    engine::GameObject::Destroy(forced->GetGameObject());
    RunFrames(1);
    // The copy on screen survives its template and still takes the press. The helper then finds
    // the template gone and falls back to the native alert, not to a dangling pointer.
    shown[0]->OnClickAccept();
    RunFrames(1);
    EXPECT_TRUE(engine::GameObject::FindObjectsOfType<UpdatePopup>().empty());
    ASSERT_EQ(Alerts(), 1u);
    EXPECT_EQ(AlertViewStandIn::ShownAlerts()[0].cancelButtonText, "");
    EXPECT_EQ(done, 0);
}

TEST_F(AppUpdateHelperTest, ADestroyedOptionalTemplateAsksWithTheNativeAlert) {
    AlertViewStandIn::SetHeadlessAnswer(Answer::Cancel);
    auto* optional = &Vantor::BasePopup::MakeTemplate<UpdatePopup>("OptionalUpdatePopup");
    CutNetwork();
    Helper().CheckAppUpdateWithCustomPopup(optional, nullptr, [this] { ++done; });
    ASSERT_TRUE(WaitFor([&] { return done == 1; }));
    done = 0;
    // Here the template goes before any prompt is made, so the first prompt is already the native
    // one. Cancelling it ends the check, hence the single callback.
    engine::GameObject::Destroy(optional->GetGameObject());
    RunFrames(1);
    Newer(1);
    RunFrames(1);
    EXPECT_EQ(Helper().Result(), Result::OptionalUpdate);
    EXPECT_TRUE(engine::GameObject::FindObjectsOfType<UpdatePopup>().empty());
    ASSERT_EQ(Alerts(), 1u);
    EXPECT_EQ(AlertViewStandIn::ShownAlerts()[0].cancelButtonText, "Later");
    EXPECT_EQ(done, 1);
}

TEST_F(AppUpdateHelperTest, NoUpdateCasesCallBackWithoutAPrompt) {
    struct Case {
        const char* name;
        std::string latest;
        int showUpdate;
        std::string lowest;
        Result result;
    };
    // The cases are run as forced updates, so one that wrongly got through would show an alert and
    // never call back. A minimum of 34 exceeds the device's 33. An unreadable build means the
    // check could not be made, while an unreadable minimum counts as no update needed.
    const Case cases[] = {
        {"same version", engine::Application::Version(), 1, "21", Result::NoUpdateRequired},
        {"show off", "99.0.0", 0, "21", Result::NoUpdateRequired},
        {"system too old", "99.0.0", 1, "34", Result::NoUpdateRequired},
        {"unreadable build", "latest", 1, "21", Result::CheckNotDone},
        {"unreadable lowest", "99.0.0", 1, "new", Result::NoUpdateRequired},
    };
    for (const auto& c : cases) {
        done = 0;
        Helper().TestAppUpdate(c.latest, 0, c.showUpdate, 3, c.lowest, [this] { ++done; });
        RunFrames(2);
        EXPECT_EQ(Helper().Result(), c.result) << c.name;
        EXPECT_EQ(done, 1) << c.name;
    }
    // Checked after the loop, so it covers all the cases together.
    EXPECT_EQ(Alerts(), 0u);
    EXPECT_TRUE(Logged("Invalid config data"));
}

TEST_F(AppUpdateHelperTest, TheCheckAsksTheServerAndEndsOnEveryReply) {
    // Version 99.0 is newer, but showUpdate=0 turns the prompt off, so the full path from request
    // to decision runs without an alert.
    const std::string record =
        "dataType=applications;;;dataValue=key=Keyrun;latestBuild=99.0;isOptional=1;"
        "showUpdate=0;lowestSupportedSystemVersion=21;optionalReminderInterval=3";
    // The first request gets the complete record and the second a reply that names just another
    // app. The third check below meets a cut network.
    AnswerInTurn(DATA_PATH,
                 {testsupport::FakeMakerServer::Raw(record),
                  testsupport::FakeMakerServer::Raw("dataType=applications;;;dataValue=key=Other")});
    Helper().CheckAppUpdate([this] { ++done; });
    ASSERT_TRUE(WaitFor([&] { return done == 1; }));
    EXPECT_EQ(Helper().Result(), Result::NoUpdateRequired);
    auto call = server_.LastCall();
    EXPECT_TRUE(call.signatureValid);
    // The comparison covers the order of the fields as well as their names.
    EXPECT_EQ(call.FieldNames(),
              (std::vector<std::string>{"appName", "udid", "version", "flight", "publicKey", "hash"}));
    EXPECT_EQ(call.Field("appName"), "platform.vtAppUpdates");
    EXPECT_EQ(call.Field("flight"), "live");

    Helper().CheckAppUpdate([this] { ++done; });
    ASSERT_TRUE(WaitFor([&] { return done == 2; }));
    // The second check overwrites the result of the first, so an old answer does not survive a
    // check that could not be completed.
    EXPECT_EQ(Helper().Result(), Result::CheckNotDone);
    EXPECT_TRUE(Logged("No valid AppName"));

    CutNetwork();
    Helper().CheckAppUpdate([this] { ++done; });
    ASSERT_TRUE(WaitFor([&] { return done == 3; }));
    EXPECT_TRUE(Logged("Check app update failed"));
    EXPECT_EQ(Alerts(), 0u);
}

}  // namespace
