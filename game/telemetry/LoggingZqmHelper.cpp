/*
 * Reports launches, level progress and ad results to the tracking services. The start-up hook only
 * subscribes Init; once the context is ready, Init subscribes the ad handlers and then sends the
 * launch milestone. OnAds feeds two separate tallies: the one behind RvCount, which decides the
 * rewarded-video milestones, and the per-type counters in GamePlayerPrefs. The first-launch time
 * is kept as encoded text, which DayOfPlaying reads back through FirstLaunchDate and DecodeTime.
 */
#include "game/telemetry/LoggingZqmHelper.h"

#include <algorithm>

#include "framework/EventCenter.h"
#include "framework/Events.h"
#include "framework/GlobalContext.h"
#include "framework/VtDebug.h"
#include "framework/save/SaveDataHelper.h"
#include "framework/telemetry/AnalyticsSdkHelper.h"
#include "framework/telemetry/SocialEventsHelper.h"
#include "game/player/GamePlayerPrefs.h"
#include "game/telemetry/AttributionHelper.h"
#include "game/telemetry/Localytics.h"
#include "game/telemetry/LocalyticsHelper.h"
#include "game/telemetry/LogManager.h"
#include "platform/engine/DateText.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/StartupHooks.h"

namespace Vantor {
namespace {

std::string Replace(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

const char* TypeName(AdsType type) {
    switch (type) {
        case AdsType::Banner: return "Banner";
        case AdsType::Interstitial: return "Interstitial";
        case AdsType::RewardedVideo: return "RewardedVideo";
    }
    // Reached only by a value outside the three cases; NoFillSwitch falls back to the banner too,
    // so the switch and the reported type stay in step.
    return "Banner";
}

const char* NoFillSwitch(AdsType type) {
    switch (type) {
        case AdsType::Banner: return LoggingZqmHelper::LOG_NO_FILL_BANNER;
        case AdsType::Interstitial: return LoggingZqmHelper::LOG_NO_FILL_INTERSTITIAL;
        case AdsType::RewardedVideo: return LoggingZqmHelper::LOG_NO_FILL_RV;
    }
    return LoggingZqmHelper::LOG_NO_FILL_BANNER;
}

}  // namespace

void LoggingZqmHelper::BeforeSceneLoad() {
    // Init asks GlobalContext whether this is the first launch, so it waits for the ready event
    // instead of running inside the hook.
    EventCenter::RegisterEvent<OnGlobalContextReadyEvent>(
        EventCenter::EventCallback(Instance(), &LoggingZqmHelper::Init));
}

void LoggingZqmHelper::RegisterStartupHook() {
    engine::StartupHooks::Register("Vantor.LoggingZqmHelper", &LoggingZqmHelper::BeforeSceneLoad);
}

std::string LoggingZqmHelper::FlightTableName() {
    const auto& table = GlobalContext::Environment().LoggingZqmFlightTable();
    // An empty setting counts as not set.
    return table.empty() ? DEFAULT_FLIGHT_TABLE : table;
}

std::string LoggingZqmHelper::FlightColumnName() {
    const auto& column = GlobalContext::Environment().LoggingZqmFlightColumn();
    return column.empty() ? DEFAULT_FLIGHT_COLUMN : column;
}

int LoggingZqmHelper::RvCount() { return engine::Prefs::GetInt(RV_COUNT_KEY, 0); }
void LoggingZqmHelper::SetRvCount(int value) { engine::Prefs::SetInt(RV_COUNT_KEY, value); }

void LoggingZqmHelper::Init() {
    EventCenter::RegisterEvent<OnAdsEvent>(
        EventCenter::EventCallbackWithData<OnAdsEvent>(this, &LoggingZqmHelper::OnAds));
    EventCenter::RegisterEvent<OnAdsNoFillEvent>(
        EventCenter::EventCallbackWithData<OnAdsNoFillEvent>(this, &LoggingZqmHelper::OnAdsNoFill));
    // RecordFirstLaunchTime overwrites without looking, so this guard keeps later starts from
    // replacing the original time.
    if (GlobalContext::IsFirstLaunch()) RecordFirstLaunchTime();
    LogAppLaunch();
}

void LoggingZqmHelper::SendMilestone(const std::string& eventName, bool withSocial) {
    AttributionHelper::Instance()->LogEvent(eventName);
    AnalyticsSdkHelper::Instance()->LogEvent(eventName);
    if (withSocial) SocialEventsHelper::Instance()->LogEvent(eventName);
}

void LoggingZqmHelper::LogAppLaunch() { SendMilestone(APP_LAUNCH, true); }
void LoggingZqmHelper::LogTutorialComplete() { SendMilestone(TUTORIAL_COMPLETE, true); }
void LoggingZqmHelper::LogLevelComplete(int level) {
    // Level 12 is sent as "level_complete_12"; the number is not range-checked.
    SendMilestone(LEVEL_COMPLETE_PREFIX + std::to_string(level), true);
}

void LoggingZqmHelper::OnAds(OnAdsEvent& adEvent) {
    engine::Log::Info("OnAds Event");
    const bool success = adEvent.state == AdsState::Success;
    if (adEvent.adsType == AdsType::RewardedVideo && success) {
        // The new count is stored before the milestone is chosen: a stored 2 becomes 3 and sends
        // "rv_3_complete". The tests are for equality, so a count of 4 to 9, or above 10, sends
        // nothing and a milestone does not repeat as the count grows.
        const int count = RvCount() + 1;
        SetRvCount(count);
        if (count == 10)
            SendMilestone(RV_10_COMPLETE, false);
        else if (count == 3)
            SendMilestone(RV_3_COMPLETE, true);
        else if (count == 1)
            SendMilestone(RV_1_COMPLETE, false);
    }
    // Attempts and failures are forwarded as well; only a success raises a counter. The counter
    // goes up before the forward, so code behind that call that reads it finds this ad already
    // included.
    switch (adEvent.adsType) {
        case AdsType::RewardedVideo:
            if (success) GamePlayerPrefs::SetSuccessfulRewardedVideoCount(GamePlayerPrefs::SuccessfulRewardedVideoCount() + 1);
            LogManager::Log_LTV_Ad_Video(adEvent);
            break;
        case AdsType::Interstitial:
            if (success) GamePlayerPrefs::SetSuccessfulInterstitialCount(GamePlayerPrefs::SuccessfulInterstitialCount() + 1);
            LogManager::Log_LTV_Ad_Interstitial(adEvent);
            break;
        case AdsType::Banner:
            if (success) GamePlayerPrefs::SetSuccessfulBannerCount(GamePlayerPrefs::SuccessfulBannerCount() + 1);
            Localytics::Log_LTV_Ad_Banner(adEvent);
            break;
    }
}

void LoggingZqmHelper::OnAdsNoFill(OnAdsNoFillEvent& noFillEvent) {
    // The last argument is the fallback, so no-fill reports stay off unless the flight value turns
    // them on.
    const bool on = GlobalContext::Flight().GetFlightValue<bool>(FlightTableName(), NoFillSwitch(noFillEvent.adsType),
                                                                 FlightColumnName(), false);
    if (!on) return;
    LocalyticsHelper::Instance()->LogEvent(
        ADS_NO_FILL_EVENT_NAME, OrderedFields{{"type", TypeName(noFillEvent.adsType)}, {"trigger", noFillEvent.source}});
}

std::string LoggingZqmHelper::EncodeTime(const engine::DateTime& time) {
    // Only the slashes and colons change; other characters that the format produces, such as
    // spaces, are kept.
    return Replace(Replace(engine::DateText::Format(time), '/', '-'), ':', '_');
}

std::optional<engine::DateTime> LoggingZqmHelper::DecodeTime(const std::string& text) {
    // Underscores are turned back first because both parse attempts need the colons. "12-27-2026
    // 13_55_20" becomes "12-27-2026 13:55:20" here and "12/27/2026 13:55:20" for the first
    // attempt. Text that was never encoded holds neither mark in such a format and passes through
    // unchanged.
    const std::string withColons = Replace(text, '_', ':');
    if (auto t = engine::DateText::Parse(Replace(withColons, '-', '/'), engine::Culture::Current(),
                                         engine::DateTimeKind::Local))
        return t;
    // A culture whose dates hold "-" themselves ("yyyy-MM-dd") reads back only with its dashes kept.
    return engine::DateText::Parse(withColons, engine::Culture::Current(), engine::DateTimeKind::Local);
}

void LoggingZqmHelper::RecordFirstLaunchTime() {
    SaveDataHelper::Instance()->SetString(FIRST_LAUNCH_TIME_KEY, EncodeTime(engine::DateTime::Now()));
}

engine::DateTime LoggingZqmHelper::FirstLaunchDate() {
    auto* save = SaveDataHelper::Instance();
    // A missing key and an empty text both come out as "", so the check below treats them alike.
    auto stored = [save] { return save->HasKey(FIRST_LAUNCH_TIME_KEY) ? save->GetString(FIRST_LAUNCH_TIME_KEY, "") : ""; };
    if (stored().empty()) {
        // The preferences are the second source, under the same key. Their text is copied without
        // being decoded, so later calls find it in the save store; only when both are empty does
        // the current time become the first launch.
        const std::string fromPrefs = engine::Prefs::GetString(FIRST_LAUNCH_TIME_KEY, "");
        if (!fromPrefs.empty())
            save->SetString(FIRST_LAUNCH_TIME_KEY, fromPrefs);
        else
            RecordFirstLaunchTime();
    }
    // Read again, because the branch above may just have written the value.
    const std::string text = stored();
    if (auto t = DecodeTime(text)) return *t;
    VtDebug::LogWarning(TAG, "Unreadable first launch time: " + text);
    // With this answer DayOfPlaying gives 1, as on the first day.
    return engine::DateTime::Now();
}

int LoggingZqmHelper::DayOfPlaying() {
    const auto elapsed = engine::DateTime::Now() - FirstLaunchDate();
    // Integer division drops the part day: 47 hours give 1, so the result is day 2. A clock set
    // back before the first launch gives zero or less, which the clamp turns into day 1.
    const int64_t days = elapsed.count() / engine::DateTime::TICKS_PER_DAY;
    return std::max<int64_t>(days, 0) + 1;
}

}  // namespace Vantor
