#include "game/telemetry/LocalyticsHelper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/EventCenter.h"
#include "framework/Events.h"
#include "framework/online/GeoHelper.h"
#include "framework/telemetry/PrivacyHelper.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reset.h"
#include "tests/game/telemetry/EventWorld.h"

using Vantor::LocalyticsHelper;

namespace {

class LocalyticsHelperTest : public testsupport::EventWorld {
protected:
    // The remote country lists ("" leaves a list out of the flight).
    void Geos(const std::string& logList, const std::string& pushList) {
        // An empty list is left out as a row, so the helper meets a missing setting here and not
        // an empty text.
        std::vector<std::pair<std::string, std::string>> rows;
        if (!logList.empty()) rows.emplace_back(LocalyticsHelper::LOG_EVENTS_GEOS, logList);
        if (!pushList.empty()) rows.emplace_back(LocalyticsHelper::PUSH_NOTIF_GEOS, pushList);
        Flight(3, rows);
    }
    // The stored country code, so the lookup answers inside the call.
    static void Country(const std::string& code) {
        // Must be set before Start; the country answer then arrives without running a frame.
        engine::Prefs::SetString(Vantor::GeoHelper::CACHED_COUNTRY_CODE_KEY, code);
    }
    // The start-up path: the hook, then the framework root's ready event.
    static void Start() {
        LocalyticsHelper::BeforeSceneLoad();
        Vantor::EventCenter::PostEvent<Vantor::OnGlobalContextReadyEvent>();
    }
    // -7 is a value the helper does not store, so it tells "nothing written" apart from a stored 0
    // or 1.
    static int LoggingPref() { return engine::Prefs::GetInt(LocalyticsHelper::ENABLE_LOCALYTICS_LOGGING, -7); }
    static int PushPref() { return engine::Prefs::GetInt(LocalyticsHelper::ENABLE_LOCALYTICS_PUSH, -7); }
};

}  // namespace

TEST_F(LocalyticsHelperTest, TheCountryDecidesLoggingAndPushIndependently) {
    struct Case {
        const char* name;
        const char* logList;
        const char* pushList;
        const char* country;
        bool optedOut;
        bool paused;
        bool push;
        int loggingPref;
        int pushPref;
    };
    // An empty list lets every country through, while a filled one needs an exact match. "CA, US"
    // splits into "CA" and " US", so "US" is not found: logging is opted out, paused and stored as
    // 0, while push has no list and stays at 1.
    const Case cases[] = {
        {"listed for logging", "US,CA", "", "CA", false, false, true, 1, 1},
        {"not listed for logging", "US,CA", "", "FR", true, true, true, 0, 1},
        {"empty lists allow everything", "", "", "FR", false, false, true, 1, 1},
        {"push list only", "", "JP", "FR", false, false, false, 1, 0},
        {"both listed", "US", "US", "US", false, false, true, 1, 1},
        {"a leading space does not match", "CA, US", "", "US", true, true, true, 0, 1},
        {"codes are case-sensitive", "us", "", "US", true, true, true, 0, 1},
        {"an empty code with a list", "US", "US", "", true, true, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each row in a new world, so the preferences and plug-in state of the row before
        // cannot decide this one.
        TearDown();
        SetUp();
        Geos(c.logList, c.pushList);
        Start();  // no stored country: the lookup asks the (absent) server
        // Hands the answer straight to the callback, which lets a row use an empty code as well.
        LocalyticsHelper::Instance()->OnCountryCode(c.country);
        auto plugin = Plugin();
        EXPECT_EQ(plugin->OptedOut(), std::optional<bool>(c.optedOut));
        EXPECT_EQ(plugin->UploadingPaused(), std::optional<bool>(c.paused));
        EXPECT_EQ(plugin->PushEnabled(), std::optional<bool>(c.push));
        EXPECT_EQ(LoggingPref(), c.loggingPref);
        EXPECT_EQ(PushPref(), c.pushPref);
    }
}

TEST_F(LocalyticsHelperTest, TheListsAreSplitAtEveryCommaAndKeptExactly) {
    // Neither trimming nor dropping of empty parts takes place, so two commas in a row give an
    // empty entry. An empty text gives no entries at all, not one empty entry.
    EXPECT_EQ(LocalyticsHelper::SplitGeos("US, CA,,JP"), (std::vector<std::string>{"US", " CA", "", "JP"}));
    EXPECT_TRUE(LocalyticsHelper::SplitGeos("").empty());
    Geos("US, CA", "VN");
    Country("VN");
    Start();
    EXPECT_EQ(LocalyticsHelper::Instance()->logGeos, (std::vector<std::string>{"US", " CA"}));
    EXPECT_EQ(LocalyticsHelper::Instance()->pushGeos, (std::vector<std::string>{"VN"}));
}

TEST_F(LocalyticsHelperTest, TheStoredDecisionsApplyFirstAndTheAnswerCorrectsThem) {
    Geos("US", "US");
    engine::Prefs::SetInt(LocalyticsHelper::ENABLE_LOCALYTICS_LOGGING, 0);
    engine::Prefs::SetInt(LocalyticsHelper::ENABLE_LOCALYTICS_PUSH, 0);
    Country("US");
    Start();
    // The first three calls come from the stored zeros and the last three from the country answer.
    // The order differs on purpose in the expectation: the stored refusal opts out before it
    // pauses, while the permission resumes uploading before it lifts the opt-out.
    EXPECT_EQ(Plugin()->Calls(),
              (std::vector<std::string>{"setPrivacyOptedOut(true)", "pauseDataUploading(true)",
                                        "setEnablePushNotification(false)", "pauseDataUploading(false)",
                                        "setPrivacyOptedOut(false)", "setEnablePushNotification(true)"}));
    EXPECT_EQ(LoggingPref(), 1);
    EXPECT_EQ(PushPref(), 1);
    // Saved to disk at once: a restart without a frame in between still has them.
    engine::ResetWorld();
    // The new world has to be pointed at the same data folder before the preferences can be read
    // back.
    engine::Paths::SetPersistentDataPath(DataDir());
    EXPECT_EQ(LoggingPref(), 1);
    EXPECT_EQ(PushPref(), 1);
}

TEST_F(LocalyticsHelperTest, WithoutACountryAnswerTheStoredDecisionsStayInForce) {
    Geos("US", "");
    engine::Prefs::SetInt(LocalyticsHelper::ENABLE_LOCALYTICS_LOGGING, 0);
    Start();  // no stored code and no server: the lookup never answers
    RunFrames(30);
    EXPECT_EQ(Plugin()->OptedOut(), std::optional<bool>(true));
    EXPECT_EQ(Plugin()->UploadingPaused(), std::optional<bool>(true));
    // No push decision was stored, and a missing one counts as allowed. The preference stays at -7
    // below because a default that was merely applied is not written.
    EXPECT_EQ(Plugin()->PushEnabled(), std::optional<bool>(true));
    EXPECT_EQ(LoggingPref(), 0);
    EXPECT_EQ(PushPref(), -7);
}

TEST_F(LocalyticsHelperTest, AnOptedOutPlayerStaysOptedOutInAnAllowedCountry) {
    Vantor::PrivacyHelper::Instance()->SetIsOptOut(true);
    Country("US");
    Start();
    EXPECT_EQ(Plugin()->OptedOut(), std::optional<bool>(true));
    // The player's choice shows up in the opt-out flag alone; pausing follows the country, which
    // is allowed since no list was set.
    EXPECT_EQ(Plugin()->UploadingPaused(), std::optional<bool>(false));
    EXPECT_EQ(LoggingPref(), 1);  // the country allows it; the opt-out is kept apart
    // The helper still passes the event on, and the plug-in is what drops and counts it.
    LocalyticsHelper::Instance()->LogEvent("Share");
    EXPECT_TRUE(Plugin()->Events().empty());
    EXPECT_EQ(Plugin()->DroppedEvents(), 1);
}

TEST_F(LocalyticsHelperTest, OptingOutLaterTellsThePluginAtOnce) {
    Country("US");
    Start();
    ASSERT_EQ(Plugin()->OptedOut(), std::optional<bool>(false));
    // No frame runs before the check, so the change has to reach the plug-in inside this call.
    Vantor::PrivacyHelper::Instance()->SetIsOptOut(true);
    EXPECT_EQ(Plugin()->OptedOut(), std::optional<bool>(true));
}

TEST_F(LocalyticsHelperTest, TheRemainingOperationsReachThePlugin) {
    // Start is not called here: these operations work without the start-up path having run.
    auto* helper = LocalyticsHelper::Instance();
    helper->LogEvent("Plain");
    helper->SetCustomDimension(2, "gold");
    helper->EnableDebugMode();
    ASSERT_EQ(Plugin()->Events().size(), 1u);
    EXPECT_EQ(Plugin()->Events()[0].name, "Plain");
    EXPECT_EQ(Plugin()->Events()[0].attributesJson, "{}");
    EXPECT_EQ(Plugin()->CustomDimensions(), (std::map<int, std::string>{{2, "gold"}}));
    EXPECT_TRUE(Plugin()->DebugMode());
    EXPECT_TRUE(LogLines().Contains("LocalyticsPlugin> tagEvent Plain {}"));
}

TEST_F(LocalyticsHelperTest, TheFlightTableAndColumnComeFromTheSettings) {
    EXPECT_EQ(LocalyticsHelper::FlightTableName(), "GameConfig");
    EXPECT_EQ(LocalyticsHelper::FlightColumnName(), "value");
    auto env = std::make_shared<Vantor::EnvironmentVariables>();
    env->localyticsFlightTable = "Analytics";
    env->localyticsFlightColumn = "v2";
    // The names are read from the environment at each call and not kept from the first one, so
    // replacing it changes the answers at once.
    Vantor::GlobalContext::SetEnvironment(env);
    EXPECT_EQ(LocalyticsHelper::FlightTableName(), "Analytics");
    EXPECT_EQ(LocalyticsHelper::FlightColumnName(), "v2");
}
