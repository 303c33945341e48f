/*
 * Turns game moments into named, categorised events, all sent through Log. Each wrapper fixes the
 * event name, category and parameter keys, so callers supply only the values. The two ad
 * dispatchers pick a wrapper by ad state. Log writes a readable line in debug builds and passes
 * the original parameters to VtLogsHelper, so the JSON text made here serves the debug line alone.
 */
#include "game/telemetry/VtLogs.h"

#include "framework/Json.h"
#include "framework/VtDebug.h"
#include "framework/telemetry/VtLogsHelper.h"

using Vantor::OrderedFields;

namespace {

std::string ParametersJson(const OrderedFields& parameters) {
    Vantor::Json json = Vantor::Json::object();
    // If a key occurs twice, the later value replaces the earlier one in this text, while the list
    // given to the session log is untouched.
    for (const auto& [key, value] : parameters) json[key] = value;
    // The -1 keeps the JSON on one line and false leaves non-ASCII characters unescaped. The
    // replace handler substitutes invalid UTF-8; the default handler would throw, and a malformed
    // parameter could then break the game through a debug line.
    return json.dump(-1, ' ', false, Vantor::Json::error_handler_t::replace);
}

}  // namespace

void VtLogs::Log(const std::string& eventName, const std::string& eventCategory,
                 const OrderedFields& parameters) {
    // The check comes first so that other builds do not spend time building the JSON text.
    if (Vantor::VtDebug::IsDebugBuild())
        Vantor::VtDebug::Log("ZQM Log eventName = " + eventName + " , eventCategory = " + eventCategory +
                             " , Value : " + ParametersJson(parameters));
    // Runs in every build, whether or not the debug line was written.
    Vantor::VtLogsHelper::Instance()->LogEventAsync(eventName, eventCategory, parameters);
}

void VtLogs::VtAppLaunchLog(const std::string& type) {
    Log(ZQM_EVENT_NAME_APP_LAUNCH, ZQM_CATEGORY_HEART_BEAT, {{ZQM_ATTRIBUTE_TYPE, type}});
}
void VtLogs::VtAppExitLog() {
    // An event without parameters still passes an empty list, so it takes the same path as the
    // others.
    Log(ZQM_EVENT_NAME_APP_EXIT, ZQM_CATEGORY_HEART_BEAT, {});
}
void VtLogs::VtAppFinishLoadingLog(const std::string& type, const std::string& subType) {
    Log(ZQM_EVENT_NAME_APP_FINISH_LOADING, ZQM_CATEGORY_HEART_BEAT,
        {{ZQM_ATTRIBUTE_TYPE, type}, {ZQM_ATTRIBUTE_SUB_TYPE, subType}});
}

void VtLogs::VtAdVideoAttemptLog(const std::string& type, const std::string& subType) {
    Log(ZQM_EVENT_NAME_AD_VIDEO_ATTEMPT, ZQM_CATEGORY_LTV,
        {{ZQM_ATTRIBUTE_TYPE, type}, {ZQM_ATTRIBUTE_SUB_TYPE, subType}});
}
// Carries only the amount; the type and subtype are sent with the attempt event, not repeated
// here.
void VtLogs::VtAdVideoSuccessLog(const std::string& amount) {
    Log(ZQM_EVENT_NAME_AD_VIDEO_SUCCESS, ZQM_CATEGORY_LTV, {{ZQM_ATTRIBUTE_COIN_AMT, amount}});
}
void VtLogs::VtAdVideoFailedLog() {
    Log(ZQM_EVENT_NAME_AD_VIDEO_FAILED, ZQM_CATEGORY_LTV, {});
}
void VtLogs::VtAdInterstitialAttemptLog(const std::string& type) {
    Log(ZQM_EVENT_NAME_AD_INTERSTITIAL_ATTEMPT, ZQM_CATEGORY_LTV, {{ZQM_ATTRIBUTE_TYPE, type}});
}
void VtLogs::VtAdInterstitialSuccessLog() {
    Log(ZQM_EVENT_NAME_AD_INTERSTITIAL_SUCCESS, ZQM_CATEGORY_LTV, {});
}
void VtLogs::VtAdInterstitialFailedLog() {
    Log(ZQM_EVENT_NAME_AD_INTERSTITIAL_FAILED, ZQM_CATEGORY_LTV, {});
}

// Takes the values for all states, but each state sends only its own. With type "a", subtype "b"
// and amount "5", an attempt sends a and b, a success sends only coin_amt = "5", and a failure
// sends no parameters. A state outside the three sends nothing.
void VtLogs::VtAdVideoLog(const std::string& type, const std::string& subType, const std::string& amount,
                          Vantor::AdsState state) {
    switch (state) {
        case Vantor::AdsState::Attempt:
            VtAdVideoAttemptLog(type, subType);
            break;
        case Vantor::AdsState::Success:
            VtAdVideoSuccessLog(amount);
            break;
        case Vantor::AdsState::Fail:
            VtAdVideoFailedLog();
            break;
    }
}
// The type is sent for an attempt only; success and failure drop it.
void VtLogs::VtAdInterstitialLog(const std::string& type, Vantor::AdsState state) {
    switch (state) {
        case Vantor::AdsState::Attempt:
            VtAdInterstitialAttemptLog(type);
            break;
        case Vantor::AdsState::Success:
            VtAdInterstitialSuccessLog();
            break;
        case Vantor::AdsState::Fail:
            VtAdInterstitialFailedLog();
            break;
    }
}

void VtLogs::VtGameStartLog(const std::string& type) {
    Log(ZQM_EVENT_NAME_GAME_START, ZQM_CATEGORY_GAME, {{ZQM_ATTRIBUTE_TYPE, type}});
}
void VtLogs::VtGameCompleteLog(const std::string& type) {
    Log(ZQM_EVENT_NAME_GAME_COMPLETE, ZQM_CATEGORY_GAME, {{ZQM_ATTRIBUTE_TYPE, type}});
}
// The amount is sent under coin_amt, the same key that the video, redeem and rating events use, so
// a reader of that key must also look at the event name.
void VtLogs::VtEventStepCompletedLog(const std::string& type, const std::string& subType,
                                     const std::string& amount) {
    Log(ZQM_EVENT_NAME_EVENT_STEP_COMPLETED, ZQM_CATEGORY_GAME,
        {{ZQM_ATTRIBUTE_TYPE, type}, {ZQM_ATTRIBUTE_SUB_TYPE, subType}, {ZQM_ATTRIBUTE_COIN_AMT, amount}});
}

void VtLogs::VtUiPopupLog(const std::string& type, const std::string& subType) {
    Log(ZQM_EVENT_NAME_UI_POPUP, ZQM_CATEGORY_UI,
        {{ZQM_ATTRIBUTE_TYPE, type}, {ZQM_ATTRIBUTE_SUB_TYPE, subType}});
}
void VtLogs::VtUiNotificationSetPopupLog(const std::string& type, const std::string& subType) {
    Log(ZQM_EVENT_NAME_UI_NOTIFICATION_SET, ZQM_CATEGORY_UI,
        {{ZQM_ATTRIBUTE_TYPE, type}, {ZQM_ATTRIBUTE_SUB_TYPE, subType}});
}

// Unlike the ad results, all three share events carry the type, so a success or failure can be
// counted by type without its attempt.
void VtLogs::VtShareAttemptLog(const std::string& type) {
    Log(ZQM_EVENT_NAME_SHARE_ATTEMPT, ZQM_CATEGORY_MARKETING, {{ZQM_ATTRIBUTE_TYPE, type}});
}
void VtLogs::VtShareSuccessLog(const std::string& type) {
    Log(ZQM_EVENT_NAME_SHARE_SUCCESS, ZQM_CATEGORY_MARKETING, {{ZQM_ATTRIBUTE_TYPE, type}});
}
void VtLogs::VtShareFailedLog(const std::string& type) {
    Log(ZQM_EVENT_NAME_SHARE_FAILED, ZQM_CATEGORY_MARKETING, {{ZQM_ATTRIBUTE_TYPE, type}});
}
void VtLogs::VtRedeemCreditsLog(const std::string& amount) {
    Log(ZQM_EVENT_NAME_REDEEM_CREDITS, ZQM_CATEGORY_MARKETING, {{ZQM_ATTRIBUTE_COIN_AMT, amount}});
}
void VtLogs::VtRateAttemptLog() {
    Log(ZQM_EVENT_NAME_RATE_ATTEMPT, ZQM_CATEGORY_MARKETING, {});
}
// Among the three rating events, only success has a value to report; the amount is sent as text,
// without a check that it is a number.
void VtLogs::VtRateSuccessLog(const std::string& amount) {
    Log(ZQM_EVENT_NAME_RATE_SUCCESS, ZQM_CATEGORY_MARKETING, {{ZQM_ATTRIBUTE_COIN_AMT, amount}});
}
void VtLogs::VtRateFailedLog() {
    Log(ZQM_EVENT_NAME_RATE_FAILED, ZQM_CATEGORY_MARKETING, {});
}

void VtLogs::CreateVtLogsParameters(OrderedFields& /*parameters*/) {}
