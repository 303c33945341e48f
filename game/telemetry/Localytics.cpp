/*
 * Turns game moments into named analytics events with text attributes. Each Log_ operation gathers
 * its facts at the moment of the call from the profile, the current session, the preferences and
 * the ad manager, then passes a list to LogEvent, which completes it, sends it and writes it to
 * the log. Nothing is cached between events, so callers must report a moment while the state it
 * describes is still in place. The helpers at the top keep the shared facts, such as lives, song
 * and screen, in the same form across events.
 */
#include "game/telemetry/Localytics.h"

#include "framework/GlobalContext.h"
#include "game/ads/AdsManager.h"
#include "game/foundation/VariableUtilities.h"
#include "game/play/LevelDataModel.h"
#include "game/player/GameManager.h"
#include "game/player/GamePlayerPrefs.h"
#include "game/player/GameRecord.h"
#include "game/player/HighScoreManager.h"
#include "game/player/ProfileHelper.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "game/telemetry/AppBehaviourUtilities.h"
#include "game/telemetry/LocalyticsHelper.h"
#include "platform/engine/Culture.h"
#include "platform/engine/Log.h"
#include "platform/engine/NumberText.h"

using Vantor::OrderedFields;

namespace {

std::string Lives() { return Localytics::Text(Nuvo::Keyrun::ProfileHelper::Instance()->CurrentLife()); }

// The song being opened or played, or none.
const Nuvo::Keyrun::SongDataModel* CurrentSong() {
    // Both the session and its level can be absent, for example when an event is logged from a
    // menu, so each is tested before it is used. The returned pointer is borrowed from the level
    // and is used only within the event being built.
    auto* session = Nuvo::Keyrun::GameManager::Instance()->SessionData();
    if (!session || !session->currentLevel) return nullptr;
    return session->currentLevel->songData.get();
}

// The song's id, its best score and its retry count ("" each without a song).
struct SongFacts {
    // The order of these members matters, because FactsOf fills them by position.
    std::string levelId, highScore, retryCount, isRetry;
};

// Without a song all four texts stay empty, so is_retry can be "True", "False" or "", the last
// meaning that there was no song to ask about.
SongFacts FactsOf(const Nuvo::Keyrun::SongDataModel* song) {
    if (!song) return {};
    // The two lookups use different keys: the best score is stored under the song's storeID, the
    // retry count under its ID.
    const int best =
        Nuvo::Keyrun::HighScoreManager::Instance()->GetHighScore(song->storeID, Nuvo::Keyrun::ScoreType::Score);
    // One read feeds two attributes so that they agree: 2 retries give "2" and "True", 0 gives "0"
    // and "False".
    const int retries = GameRecord::GetRetryCount(song->ID);
    return {Localytics::Text(song->ID), Localytics::Text(best), Localytics::Text(retries),
            Localytics::Text(retries > 0)};
}

// The name of the screen switched to last (the navigator's start value while there is none).
std::string CurrentSceneName() {
    using Nuvo::Keyrun::SceneManager;
    // Existence is checked first so that an event logged before the navigator is there can still
    // name a screen.
    const auto scene =
        SceneManager::Exists() ? SceneManager::Instance()->CurrentScene() : ProjectConstants::Scenes::ScenesManager;
    return ProjectConstants::ExtentionHelpers::GetName(scene);
}

// Shared by the three ad events, which differ only in their name and in the counter passed as
// count. The counter is read when the event is built, so an increase made after the call shows up
// only in the next event of that kind.
OrderedFields AdAttributes(const Vantor::OnAdsEvent& e, int count) {
    return {{"network", Localytics::NETWORK_NAME},
            {"state", Localytics::StateName(e.state)},
            {"value", Localytics::Text(e.value)},
            {"user_lives", ""},
            {"user_xplevel", ""},
            {"error_string", e.error},
            {"source", e.source},
            {"count", Localytics::Text(count)},
            {"is_idfa", ""},
            {"ad_fill_time", ""},
            {"ad_wait_time", ""}};
}

}  // namespace

std::string Localytics::Text(int value) { return std::to_string(value); }

// The invariant culture keeps the decimal point whatever the device's language, so one and a half
// is sent as "1.5" and not as "1,5".
std::string Localytics::Text(float value) {
    return engine::NumberText::Format(value, "", engine::Culture::Invariant());
}

// A string literal passed to Text would select this overload, since a pointer converts to bool,
// and would come out as "True". Texts are therefore put into the attribute lists directly.
std::string Localytics::Text(bool value) { return value ? "True" : "False"; }

std::string Localytics::StateName(Vantor::AdsState state) {
    switch (state) {
        case Vantor::AdsState::Attempt: return "Attempt";
        case Vantor::AdsState::Success: return "Success";
        case Vantor::AdsState::Fail: return "Fail";
    }
    // Reached only for a state outside the three cases above, which is then sent as its number
    // instead of being lost.
    return Text(static_cast<int>(state));
}

// None of the events built in this class uses one of these keys, so the base attributes end up
// after the event's own, in the order set here. An event that added a key such as "coin_bal" would
// have its value overwritten.
void Localytics::AddBaseAttributes(OrderedFields& attributes) {
    auto* profile = Nuvo::Keyrun::ProfileHelper::Instance();
    attributes.Set("flight", Text(Vantor::GlobalContext::Flight().FlightNumber()));
    attributes.Set("game_count", Text(GamePlayerPrefs::GameCount()));
    attributes.Set("session_count", Text(GamePlayerPrefs::SessionCount()));
    attributes.Set("star_count", Text(profile->TotalStars()));
    // The analytics names differ from the game's: crowns are reported as trophies, and the diamond
    // balance below as coins.
    attributes.Set("trophy_count", Text(profile->TotalCrowns()));
    attributes.Set("user_level", "");
    attributes.Set("coin_bal", Text(profile->CurrentDiamond()));
}

void Localytics::DebugLogEvent(const std::string& name, const OrderedFields& attributes) {
    std::string line = "Localytics Log Event: " + name + "\n";
    for (const auto& [key, value] : attributes) line += "localytics attr: " + key + " = " + value + "\n";
    engine::Log::Info(line);
}

// The list is taken by value, so the base attributes are added to this call's own copy. They must
// be added before the hand-over, or the plug-in would receive the event without them. Anything the
// helper adds for itself, such as a test id, goes into its own copy and does not appear in the
// line logged here.
void Localytics::LogEvent(const std::string& name, OrderedFields attributes) {
    AddBaseAttributes(attributes);
    Vantor::LocalyticsHelper::Instance()->LogEvent(name, attributes);
    DebugLogEvent(name, attributes);
}

// Carries neither a time nor a type, unlike App_Launch.
void Localytics::Log_FirstLaunch() { LogEvent("First_Launch", {{"user_lives", Lives()}, {"user_xplevel", ""}}); }

void Localytics::Log_AppLaunch(float time, const std::string& type) {
    LogEvent("App_Launch", {{"user_lives", Lives()},
                            {"user_xplevel", ""},
                            {"type", type},
                            {"time_sec", Text(time)},
                            {"isIDFA", ""},
                            {"isPN", ""}});
}

void Localytics::Log_AppExit(float time, const std::string& type) {
    LogEvent("App_Exit",
             {{"user_lives", Lives()}, {"user_xplevel", ""}, {"type", type}, {"time_sec", Text(time)}});
}

void Localytics::Log_GameStart(const std::string& menu) {
    // The song comes from the current session, so the session must already hold the chosen level
    // when this is called; otherwise the song attributes are sent empty.
    const auto song = FactsOf(CurrentSong());
    LogEvent("Game_Start", {{"user_lives", Lives()},
                            {"user_xplevel", ""},
                            {"level_id", song.levelId},
                            {"game_mode", ""},
                            {"skin_id", ""},
                            {"loading_time", ""},
                            {"checkpoint_start", ""},
                            {"revive_count", ""},
                            {"high_score", song.highScore},
                            {"retry_count", song.retryCount},
                            {"is_retry", song.isRetry},
                            {"which_menu", menu}});
}

// Must run while the finished run's session, revive count and speed are still in place, because
// only the score, stars and crowns come in as arguments. The high score is whatever is stored at
// this moment, so it includes this run only if its score was saved before the call.
void Localytics::Log_GameComplete(int score, int star, int crown) {
    const auto song = FactsOf(CurrentSong());
    auto* ads = AdsManager::Instance();
    // Read once for both revive attributes: 1 revive gives "1" and "True", none gives "0" and
    // "False".
    const int revives = VariableUtilities::ReviveCount;
    LogEvent("Game_Complete", {{"user_lives", Lives()},
                               {"user_xplevel", ""},
                               {"level_id", song.levelId},
                               {"game_mode", ""},
                               {"time_sec", Text(AppBehaviourUtilities::Instance()->GetSessionTimer())},
                               {"victory", ""},
                               {"ad_ready", ads->GetAdReadyState()},
                               {"rv_ready", ads->GetRvReadyState()},
                               {"day_of_playing", ""},
                               {"loading_time", ""},
                               {"fps", ""},
                               {"ram", ""},
                               {"score", Text(score)},
                               {"trophies_gained", Text(crown)},
                               {"star_gained", Text(star)},
                               {"revive_count", Text(revives)},
                               {"high_score", song.highScore},
                               {"coins_gained", ""},
                               {"is_revive", Text(revives > 0)},
                               {"speed", Text(VariableUtilities::LastSongCurrentRunSpeed)},
                               {"exp_gained", ""},
                               {"checkpoint_start", ""},
                               {"checkpoint_complete", ""},
                               {"retry_count", song.retryCount},
                               {"is_retry", song.isRetry}});
}

// The screen's name goes into "type" here, while the popup event uses "type" for the popup and
// puts the screen into "source". Queries that combine the two events have to allow for this.
void Localytics::Log_InteractWithMenu(const std::string& choice, const std::string& reward, int value) {
    LogEvent("Interact_With_Menu", {{"state", ""},
                                    {"value", Text(value)},
                                    {"user_lives", Lives()},
                                    {"user_xplevel", ""},
                                    {"player_choice", choice},
                                    {"type", CurrentSceneName()},
                                    {"reward", reward}});
}

void Localytics::Log_InteractWithPopup(const std::string& type, const std::string& choice,
                                       const std::string& reward, int value) {
    LogEvent("Interact_With_Popup", {{"state", ""},
                                     {"value", Text(value)},
                                     {"user_lives", Lives()},
                                     {"user_xplevel", ""},
                                     {"player_choice", choice},
                                     {"type", type},
                                     {"reward", reward},
                                     {"source", CurrentSceneName()}});
}

void Localytics::Log_LTV_Ad_Banner(const Vantor::OnAdsEvent& adEvent) {
    LogEvent("LTV_Ad_Banner", AdAttributes(adEvent, GamePlayerPrefs::SuccessfulBannerCount()));
}

void Localytics::Log_LTV_Ad_Interstitial(const Vantor::OnAdsEvent& adEvent) {
    LogEvent("LTV_Ad_Interstitial", AdAttributes(adEvent, GamePlayerPrefs::SuccessfulInterstitialCount()));
}

void Localytics::Log_LTV_Ad_Video(const Vantor::OnAdsEvent& adEvent) {
    LogEvent("LTV_Ad_Video", AdAttributes(adEvent, GamePlayerPrefs::SuccessfulRewardedVideoCount()));
}

void Localytics::Log_RateUs() {
    LogEvent("Rate_Us", {{"user_lives", Lives()},
                         {"user_xplevel", ""},
                         {"attempts", Text(GamePlayerPrefs::RateAttemptCount())},
                         {"is_rewarded", ""}});
}

void Localytics::Log_Share() {
    LogEvent("Share", {{"network", NETWORK_NAME},
                       {"state", ""},
                       {"user_lives", Lives()},
                       {"user_xplevel", ""},
                       {"current_score", ""}});
}

// Leaves out the lives and level attributes the other events carry, but still gets the base
// attributes from LogEvent.
void Localytics::Log_SkinChanged() { LogEvent("Skin_Changed", {{"skin_id", ""}}); }

void Localytics::Log_SoftCurrencyPurchase() {
    LogEvent("Soft_Currency_Purchase", {{"state", ""},
                                        {"value", ""},
                                        {"user_lives", Lives()},
                                        {"user_xplevel", ""},
                                        {"item_id", ""},
                                        {"type", ""}});
}

// The caller supplies the id, because the unlocked song need not be the one in the current session
// and there may be no session at all.
void Localytics::Log_SongUnlocked(const std::string& source, int levelId) {
    LogEvent("Song_Unlocked",
             {{"user_lives", Lives()}, {"user_xplevel", ""}, {"source", source}, {"level_id", Text(levelId)}});
}
