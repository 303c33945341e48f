#include "game/telemetry/LogManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/ads/MediationAdapter.h"
#include "game/foundation/VariableUtilities.h"
#include "game/play/LevelDataModel.h"
#include "game/player/GamePlayerPrefs.h"
#include "game/player/GameRecord.h"
#include "game/telemetry/AppBehaviourUtilities.h"
#include "game/telemetry/Localytics.h"
#include "platform/engine/DateTime.h"
#include "platform/sdk/AdMediation.h"
#include "tests/game/telemetry/EventWorld.h"

using Nuvo::Keyrun::GameManager;
using Nuvo::Keyrun::HighScoreManager;
using Nuvo::Keyrun::ProfileHelper;
using Nuvo::Keyrun::ScoreType;
using Vantor::AdsState;
using Vantor::OnAdsEvent;

namespace {

// Appears as the text "12" in `level_id` wherever an event describes the current song.
constexpr int SONG_ID = 12;

class LogManagerTest : public testsupport::EventWorld {
protected:
    // A player with known counters, a current song with a best score and two retries, and a run that
    // ended with two revives at speed 1.5, 42.5 s into the session.
    void Seed() {
        // The numbers differ from one another where they could be mixed up, so an attribute filled
        // from the wrong counter shows. The diamond count 13 comes back as `coin_bal`.
        ProfileHelper::Instance()->SetCurrentLife(7);
        ProfileHelper::Instance()->SetCurrentDiamond(13);
        GamePlayerPrefs::SetGameCount(4);
        GamePlayerPrefs::SetSessionCount(2);
        GamePlayerPrefs::SetRateAttemptCount(3);
        GamePlayerPrefs::SetSuccessfulBannerCount(5);
        GamePlayerPrefs::SetSuccessfulInterstitialCount(6);
        GamePlayerPrefs::SetSuccessfulRewardedVideoCount(8);
        // Song attributes are reached through the session's current level. Retries are kept under
        // the numeric ID and best scores under the store ID, so both have to be set for
        // `retry_count` and `high_score` to be filled.
        auto level = std::make_shared<Nuvo::Keyrun::LevelDataModel>();
        level->songData = std::make_shared<Nuvo::Keyrun::SongDataModel>();
        level->songData->ID = SONG_ID;
        level->songData->storeID = "song12";
        GameManager::Instance()->SessionData()->currentLevel = level;
        for (int i = 0; i < 3; ++i) GameRecord::AddRetryCount(SONG_ID);  // -1 -> 2
        auto* scores = HighScoreManager::Instance();
        // The second song makes the totals differ from the current song's own: 2 + 3 stars give a
        // `star_count` of 5, and one crown gives a `trophy_count` of 1. RefreshMetric comes after
        // the updates so that the totals include them.
        scores->UpdateHighScore("song12", 900, ScoreType::Score);
        scores->UpdateHighScore("song12", 2, ScoreType::Star);
        scores->UpdateHighScore("other", 3, ScoreType::Star);
        scores->UpdateHighScore("song12", 1, ScoreType::Crown);
        scores->RefreshMetric();
        GamePlayerPrefs::SetIsFirstGameComplete(false);  // pacing: no interstitial due
        VariableUtilities::ReviveCount = 2;
        VariableUtilities::LastSongCurrentRunSpeed = 1.5f;
        // The timer is reset before the clock moves, which makes the session exactly 42.5 s long.
        // Game_Complete takes its `time_sec` from it, as no time is passed to that call.
        AppBehaviourUtilities::Instance()->ResetSessionTimer();
        Clock().Advance(42.5);
    }

    // The order is part of the expectation, since attributes are compared as a sequence.
    // `user_level` is sent with an empty text and is not left out.
    static Attributes Base() {
        return {{"flight", "3"},     {"game_count", "4"}, {"session_count", "2"}, {"star_count", "5"},
                {"trophy_count", "1"}, {"user_level", ""},  {"coin_bal", "13"}};
    }
    // Takes its argument by value so that the base attributes can be appended without changing the
    // table row.
    static Attributes WithBase(Attributes own) {
        for (auto& b : Base()) own.push_back(b);
        return own;
    }
    // The network given here is not what gets logged: the ad events are expected to carry
    // "Mediation" instead.
    static OnAdsEvent Ad(AdsState state, float value, const std::string& error = "none") {
        OnAdsEvent e;
        e.source = "lives popup";
        e.network = "SomeNet";
        e.state = state;
        e.value = value;
        e.error = error;
        return e;
    }
};

}  // namespace

// Each row's name is also the event name expected from the plug-in. Attributes without a value are
// sent as empty texts, so they too are listed in `own`.
TEST_F(LogManagerTest, EachOperationSendsItsEventWithItsAttributesInOrder) {
    Seed();
    struct Case {
        const char* name;
        std::function<void()> send;
        Attributes own;
    };
    // Some values come from the arguments and others from the seeded state. Game_Complete gets
    // score 1234, 2 stars and 1 crown as arguments, but its best score 900, 2 revives and speed
    // 1.5 from Seed. Song_Unlocked reports the passed 31 and not the current song 12. The three ad
    // events read the stored counters 5, 6 and 8, which these calls do not raise.
    const Case cases[] = {
        {"First_Launch", [] { LogManager::Log_FirstLaunch(); }, {{"user_lives", "7"}, {"user_xplevel", ""}}},
        {"App_Launch", [] { LogManager::Log_AppLaunch(3.25f, "app launch"); },
         {{"user_lives", "7"}, {"user_xplevel", ""}, {"type", "app launch"}, {"time_sec", "3.25"},
          {"isIDFA", ""}, {"isPN", ""}}},
        {"App_Exit", [] { LogManager::Log_AppExit(42.5f, "quit"); },
         {{"user_lives", "7"}, {"user_xplevel", ""}, {"type", "quit"}, {"time_sec", "42.5"}}},
        {"Game_Start", [] { LogManager::Log_GameStart("all-song list"); },
         {{"user_lives", "7"}, {"user_xplevel", ""}, {"level_id", "12"}, {"game_mode", ""}, {"skin_id", ""},
          {"loading_time", ""}, {"checkpoint_start", ""}, {"revive_count", ""}, {"high_score", "900"},
          {"retry_count", "2"}, {"is_retry", "True"}, {"which_menu", "all-song list"}}},
        {"Game_Complete", [] { LogManager::Log_GameComplete(1234, 2, 1); },
         {{"user_lives", "7"}, {"user_xplevel", ""}, {"level_id", "12"}, {"game_mode", ""}, {"time_sec", "42.5"},
          {"victory", ""}, {"ad_ready", "not met"}, {"rv_ready", "no fill"}, {"day_of_playing", ""},
          {"loading_time", ""}, {"fps", ""}, {"ram", ""}, {"score", "1234"}, {"trophies_gained", "1"},
          {"star_gained", "2"}, {"revive_count", "2"}, {"high_score", "900"}, {"coins_gained", ""},
          {"is_revive", "True"}, {"speed", "1.5"}, {"exp_gained", ""}, {"checkpoint_start", ""},
          {"checkpoint_complete", ""}, {"retry_count", "2"}, {"is_retry", "True"}}},
        {"Interact_With_Menu", [] { LogManager::Log_InteractWithMenu("play song", "none", 0); },
         {{"state", ""}, {"value", "0"}, {"user_lives", "7"}, {"user_xplevel", ""}, {"player_choice", "play song"},
          {"type", "InvalidScene"}, {"reward", "none"}}},
        {"Interact_With_Popup", [] { LogManager::Log_InteractWithPopup("daily reward popup", "claim", "diamond", 25); },
         {{"state", ""}, {"value", "25"}, {"user_lives", "7"}, {"user_xplevel", ""}, {"player_choice", "claim"},
          {"type", "daily reward popup"}, {"reward", "diamond"}, {"source", "InvalidScene"}}},
        {"LTV_Ad_Banner", [this] { LogManager::Log_LTV_Ad_Banner(Ad(AdsState::Attempt, 0)); },
         {{"network", "Mediation"}, {"state", "Attempt"}, {"value", "0"}, {"user_lives", ""}, {"user_xplevel", ""},
          {"error_string", "none"}, {"source", "lives popup"}, {"count", "5"}, {"is_idfa", ""},
          {"ad_fill_time", ""}, {"ad_wait_time", ""}}},
        {"LTV_Ad_Interstitial", [this] { LogManager::Log_LTV_Ad_Interstitial(Ad(AdsState::Fail, 0, "timeout")); },
         {{"network", "Mediation"}, {"state", "Fail"}, {"value", "0"}, {"user_lives", ""}, {"user_xplevel", ""},
          {"error_string", "timeout"}, {"source", "lives popup"}, {"count", "6"}, {"is_idfa", ""},
          {"ad_fill_time", ""}, {"ad_wait_time", ""}}},
        {"LTV_Ad_Video", [this] { LogManager::Log_LTV_Ad_Video(Ad(AdsState::Success, 0.25f)); },
         {{"network", "Mediation"}, {"state", "Success"}, {"value", "0.25"}, {"user_lives", ""},
          {"user_xplevel", ""}, {"error_string", "none"}, {"source", "lives popup"}, {"count", "8"},
          {"is_idfa", ""}, {"ad_fill_time", ""}, {"ad_wait_time", ""}}},
        {"Rate_Us", [] { LogManager::Log_RateUs(); },
         {{"user_lives", "7"}, {"user_xplevel", ""}, {"attempts", "3"}, {"is_rewarded", ""}}},
        {"Share", [] { LogManager::Log_Share(); },
         {{"network", "Mediation"}, {"state", ""}, {"user_lives", "7"}, {"user_xplevel", ""},
          {"current_score", ""}}},
        {"Skin_Changed", [] { LogManager::Log_SkinChanged(); }, {{"skin_id", ""}}},
        {"Soft_Currency_Purchase", [] { LogManager::Log_SoftCurrencyPurchase(); },
         {{"state", ""}, {"value", ""}, {"user_lives", "7"}, {"user_xplevel", ""}, {"item_id", ""}, {"type", ""}}},
        {"Song_Unlocked", [] { LogManager::Log_SongUnlocked("reached star requirement", 31); },
         {{"user_lives", "7"}, {"user_xplevel", ""}, {"source", "reached star requirement"}, {"level_id", "31"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing sizes shows that one call adds exactly one event; looking at the last event
        // alone would let a duplicate through.
        const size_t before = Plugin()->Events().size();
        c.send();
        ASSERT_EQ(Plugin()->Events().size(), before + 1);
        auto [name, attributes] = LastEvent();
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(attributes, WithBase(c.own));
    }
}

// The two channels are independent: finishing the loading writes to the session log alone, while a
// first launch goes to the plug-in alone. Where both are used, the native event has to come first.
TEST_F(LogManagerTest, OnlyTheOperationsWithASessionLogEventWriteOneAfterTheNativeEvent) {
    SetDebugBuild(true);  // the session log writes its debug line
    struct Case {
        const char* operation;
        std::function<void()> send;
        const char* nativeEvent;  // "" for none
        const char* sessionLine;  // "" for none
    };
    // The session entry is a smaller record of its own and can differ from the native event in
    // name and content. The popup becomes UI_Popup with a type and a sub type, and App_Exit has no
    // values. For videos the state decides: an attempt carries source and network, a success
    // carries the amount, here "2.5".
    const Case cases[] = {
        {"finish loading", [] { LogManager::Log_FinishLoading("SplashScreen", "success"); }, "",
         R"(eventName = App_Finish_Loading , eventCategory = Heartbeat , Value : {"type":"SplashScreen","sub_type":"success"})"},
        {"first launch", [] { LogManager::Log_FirstLaunch(); }, "First_Launch", ""},
        {"app launch", [] { LogManager::Log_AppLaunch(0, "multitask"); }, "App_Launch",
         R"(eventName = App_Launch , eventCategory = Heartbeat , Value : {"type":"multitask"})"},
        {"app exit", [] { LogManager::Log_AppExit(5, "multitask"); }, "App_Exit",
         "eventName = App_Exit , eventCategory = Heartbeat , Value : {}"},
        {"game start", [] { LogManager::Log_GameStart("home"); }, "Game_Start",
         R"(eventName = Game_Start , eventCategory = Game , Value : {"type":"home"})"},
        {"game complete", [] { LogManager::Log_GameComplete(10, 1, 0); }, "Game_Complete",
         R"(eventName = Game_Complete , eventCategory = Game , Value : {"type":""})"},
        {"menu", [] { LogManager::Log_InteractWithMenu("rate", "none", 0); }, "Interact_With_Menu", ""},
        {"popup", [] { LogManager::Log_InteractWithPopup("continue popup", "close", "none", 0); },
         "Interact_With_Popup",
         R"(eventName = UI_Popup , eventCategory = UI , Value : {"type":"continue popup","sub_type":"close"})"},
        {"banner", [this] { LogManager::Log_LTV_Ad_Banner(Ad(AdsState::Success, 0)); }, "LTV_Ad_Banner", ""},
        {"interstitial", [this] { LogManager::Log_LTV_Ad_Interstitial(Ad(AdsState::Attempt, 0)); },
         "LTV_Ad_Interstitial",
         R"(eventName = Ad_Interstitial_Attempt , eventCategory = LTV , Value : {"type":"lives popup"})"},
        {"video attempt", [this] { LogManager::Log_LTV_Ad_Video(Ad(AdsState::Attempt, 0)); }, "LTV_Ad_Video",
         R"(eventName = Ad_Video_Attempt , eventCategory = LTV , Value : {"type":"lives popup","sub_type":"Mediation"})"},
        {"video success", [this] { LogManager::Log_LTV_Ad_Video(Ad(AdsState::Success, 2.5f)); }, "LTV_Ad_Video",
         R"(eventName = Ad_Video_Success , eventCategory = LTV , Value : {"coin_amt":"2.5"})"},
        {"rate us", [] { LogManager::Log_RateUs(); }, "Rate_Us", ""},
        {"share", [] { LogManager::Log_Share(); }, "Share", ""},
        {"skin", [] { LogManager::Log_SkinChanged(); }, "Skin_Changed", ""},
        {"soft currency", [] { LogManager::Log_SoftCurrencyPurchase(); }, "Soft_Currency_Purchase", ""},
        {"song unlocked", [] { LogManager::Log_SongUnlocked("purchase", 4); }, "Song_Unlocked", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        // The log is emptied so that it holds this operation's lines alone. The plug-in's events
        // are not, hence the comparison with the list taken before.
        LogLines().Clear();
        const auto before = EventNames();
        c.send();
        auto after = EventNames();
        // Tests the first character, so an empty text means that no native event is expected.
        if (*c.nativeEvent) {
            ASSERT_EQ(after.size(), before.size() + 1);
            EXPECT_EQ(after.back(), c.nativeEvent);
        } else {
            EXPECT_EQ(after.size(), before.size());
        }
        // The engine-log lines of both channels, in the order they were written.
        std::vector<std::string> order;
        // Walks the entries in writing order and notes the channel of each line it recognises. For
        // a row that expects both, the result must be "native", "session"; a missing, doubled or
        // swapped line changes the list.
        for (const auto& entry : LogLines().Entries()) {
            if (entry.message.find("Localytics Log Event: ") != std::string::npos) order.push_back("native");
            if (entry.message.find("ZQM Log ") != std::string::npos) {
                order.push_back("session");
                // With an empty `sessionLine` this search matches at position 0 and passes, so an
                // unexpected session line is caught by the order comparison below.
                EXPECT_NE(entry.message.find(c.sessionLine), std::string::npos) << entry.message;
            }
        }
        std::vector<std::string> expected;
        if (*c.nativeEvent) expected.push_back("native");
        if (*c.sessionLine) expected.push_back("session");
        EXPECT_EQ(order, expected);
    }
}

TEST_F(LogManagerTest, ReviveCountAndReadinessOfTheGameComplete) {
    Seed();
    struct Case {
        int revives;
        const char* count;
        const char* isRevive;
    };
    // The count is sent as it stands, even when negative, while `is_revive` turns to "True" for a
    // count above zero: -1 gives "-1" and "False", 2 gives "2" and "True".
    for (const auto& c : {Case{-1, "-1", "False"}, Case{0, "0", "False"}, Case{2, "2", "True"}}) {
        SCOPED_TRACE(c.revives);
        VariableUtilities::ReviveCount = c.revives;
        LogManager::Log_GameComplete(1, 0, 0);
        auto attributes = LastEvent().second;
        EXPECT_EQ(Value(attributes, "revive_count"), c.count);
        EXPECT_EQ(Value(attributes, "is_revive"), c.isRevive);
    }

    // Ads loaded and the pacing rule met: both ready.
    sdk::AdMediation::SetBehaviour(sdk::AdMediation::Behaviour::Fill);
    // The adapter is started after the fill behaviour is chosen, and the frames that follow give
    // the ads time to load. Without them the rewarded video would still read "no fill", as it does
    // in the seeded table.
    Vantor::MediationAdapter::OnBeforeSceneLoad();
    RunFrames(40);
    GamePlayerPrefs::SetIsFirstGameComplete(false);
    // Ten losses and an hour since the last interstitial satisfy the pacing rule. With the seeded
    // values alone `ad_ready` reads "not met".
    GameRecord::SetLossCountSinceLastInterstitial(10);
    GameRecord::SetLastInterstitialTime(engine::DateTime::Now() - std::chrono::hours(1));
    LogManager::Log_GameComplete(1, 0, 0);
    auto attributes = LastEvent().second;
    EXPECT_EQ(Value(attributes, "ad_ready"), "ready");
    EXPECT_EQ(Value(attributes, "rv_ready"), "ready");
}

TEST_F(LogManagerTest, WithoutACurrentSongTheSongAttributesAreEmpty) {
    // Seed is not called, so the session has no current level. The song attributes must then be
    // empty texts, not "0" or a left-over value, and the event is still sent.
    LogManager::Log_GameStart("home");
    auto attributes = LastEvent().second;
    EXPECT_EQ(Value(attributes, "level_id"), "");
    EXPECT_EQ(Value(attributes, "high_score"), "");
    EXPECT_EQ(Value(attributes, "retry_count"), "");
    EXPECT_EQ(Value(attributes, "which_menu"), "home");
}

TEST_F(LogManagerTest, AnEventWithoutAttributesOfItsOwnCarriesTheSevenBaseOnes) {
    Seed();
    Localytics::LogEvent("Custom", {});
    // Compares name and attributes together; with no own attributes the list is exactly the base
    // one.
    EXPECT_EQ(LastEvent(), std::make_pair(std::string("Custom"), Base()));

    // An own attribute of a base key is replaced where it stands.
    Localytics::LogEvent("Custom", {{"a", "1"}, {"coin_bal", "stale"}, {"b", "2"}});
    // `coin_bal` keeps its second place and takes the base value, and the other six base keys
    // follow at the end. Three own keys plus six make nine, with no key twice.
    EXPECT_EQ(Keys(LastEvent().second),
              (std::vector<std::string>{"a", "coin_bal", "b", "flight", "game_count", "session_count", "star_count",
                                        "trophy_count", "user_level"}));
    EXPECT_EQ(Value(LastEvent().second, "coin_bal"), "13");
}

TEST_F(LogManagerTest, EveryEventIsWrittenToTheEngineLog) {
    // Without Seed the counters are 0 and the new profile holds 20 diamonds. The whole event is
    // one log message: a header line, then one line per attribute, with the own one before the
    // base ones.
    Localytics::LogEvent("Custom", {{"type", "x y"}});
    EXPECT_TRUE(LogLines().Contains("Localytics Log Event: Custom\n"
                                    "localytics attr: type = x y\n"
                                    "localytics attr: flight = 3\n"
                                    "localytics attr: game_count = 0\n"
                                    "localytics attr: session_count = 0\n"
                                    "localytics attr: star_count = 0\n"
                                    "localytics attr: trophy_count = 0\n"
                                    "localytics attr: user_level = \n"
                                    "localytics attr: coin_bal = 20\n",
                                    engine::LogLevel::Info));
}

TEST_F(LogManagerTest, ADebugBuildWithTheTestSwitchAddsTheTestId) {
    // Two things are needed for the id: a debug build and a non-empty test id. The checks further
    // down take away one at a time.
    SetDebugBuild(true, "qa-7");
    LogManager::Log_SkinChanged();
    // The id goes behind the base attributes, so it is the last key of the event.
    EXPECT_EQ(Keys(LastEvent().second).back(), "test_id");
    EXPECT_EQ(Value(LastEvent().second, "test_id"), "qa-7");
    EXPECT_TRUE(LogLines().Contains("Localytics> LocalyticsTagEvent EventName Skin_Changed\nskin_id: \n"));

    // Not in a release build, and not in a debug build without the switch.
    SetDebugBuild(false, "qa-7");
    LogManager::Log_SkinChanged();
    // "<missing>" is what Value gives for a key that is not there. It differs from the empty text,
    // which would mean that the attribute was sent without a value.
    EXPECT_EQ(Value(LastEvent().second, "test_id"), "<missing>");
    SetDebugBuild(true, "");
    LogManager::Log_SkinChanged();
    EXPECT_EQ(Value(LastEvent().second, "test_id"), "<missing>");
}

TEST_F(LogManagerTest, FloatTextsUseTheShortGeneralFormWhateverTheCulture) {
    // German number formatting uses a decimal comma, so 12.5 would come out as "12,5" if the
    // current culture were used for the text.
    engine::Culture::SetCurrent(*engine::Culture::Find("de-DE"));
    struct Case {
        float time;
        const char* text;
    };
    // The values cover zero, a plain fraction, a fraction that a float cannot hold exactly, and a
    // large whole number. 0.1f must not show its rounding digits, and 86400 must not turn into
    // exponent form.
    for (const auto& c : {Case{0, "0"}, Case{12.5f, "12.5"}, Case{0.1f, "0.1"}, Case{86400, "86400"}}) {
        LogManager::Log_AppExit(c.time, "multitask");
        EXPECT_EQ(Value(LastEvent().second, "time_sec"), c.text);
    }
}
