#pragma once
// The game's event catalogue of the session log: each operation names one game event, with its category
// and its text parameters in a fixed order, and hands it to Vantor::VtLogsHelper (which stores and
// uploads it, and does nothing while the player has opted out). Main thread only.
#include <string>

#include "framework/OrderedFields.h"
#include "framework/ads/AdsState.h"

class VtLogs {
public:
    // Categories.
    static constexpr const char* ZQM_CATEGORY_HEART_BEAT = "Heartbeat";
    static constexpr const char* ZQM_CATEGORY_LTV = "LTV";
    static constexpr const char* ZQM_CATEGORY_GAME = "Game";
    static constexpr const char* ZQM_CATEGORY_UI = "UI";
    static constexpr const char* ZQM_CATEGORY_MARKETING = "Marketing";

    // Parameter keys (the last three are used by no event).
    static constexpr const char* ZQM_ATTRIBUTE_TYPE = "type";
    static constexpr const char* ZQM_ATTRIBUTE_SUB_TYPE = "sub_type";
    static constexpr const char* ZQM_ATTRIBUTE_COIN_AMT = "coin_amt";
    static constexpr const char* ZQM_ATTRIBUTE_GAME_TOTAL = "game_total";
    static constexpr const char* ZQM_ATTRIBUTE_LEVEL_SCORE = "level_score";
    static constexpr const char* ZQM_ATTRIBUTE_COIN_BAL = "coin_bal";

    // Event names.
    static constexpr const char* ZQM_EVENT_NAME_APP_LAUNCH = "App_Launch";
    static constexpr const char* ZQM_EVENT_NAME_APP_EXIT = "App_Exit";
    static constexpr const char* ZQM_EVENT_NAME_APP_FINISH_LOADING = "App_Finish_Loading";
    static constexpr const char* ZQM_EVENT_NAME_AD_VIDEO_ATTEMPT = "Ad_Video_Attempt";
    static constexpr const char* ZQM_EVENT_NAME_AD_VIDEO_SUCCESS = "Ad_Video_Success";
    static constexpr const char* ZQM_EVENT_NAME_AD_VIDEO_FAILED = "Ad_Video_Failed";
    static constexpr const char* ZQM_EVENT_NAME_AD_INTERSTITIAL_ATTEMPT = "Ad_Interstitial_Attempt";
    static constexpr const char* ZQM_EVENT_NAME_AD_INTERSTITIAL_SUCCESS = "Ad_Interstitial_Success";
    static constexpr const char* ZQM_EVENT_NAME_AD_INTERSTITIAL_FAILED = "Ad_Interstitial_Failed";
    static constexpr const char* ZQM_EVENT_NAME_GAME_START = "Game_Start";
    static constexpr const char* ZQM_EVENT_NAME_GAME_COMPLETE = "Game_Complete";
    static constexpr const char* ZQM_EVENT_NAME_EVENT_STEP_COMPLETED = "Event_Step_Completed";
    static constexpr const char* ZQM_EVENT_NAME_UI_POPUP = "UI_Popup";
    static constexpr const char* ZQM_EVENT_NAME_UI_NOTIFICATION_SET = "UI_Notification_Set";
    static constexpr const char* ZQM_EVENT_NAME_SHARE_ATTEMPT = "Share_Attempt";
    static constexpr const char* ZQM_EVENT_NAME_SHARE_SUCCESS = "Share_Success";
    static constexpr const char* ZQM_EVENT_NAME_SHARE_FAILED = "Share_Failed";
    static constexpr const char* ZQM_EVENT_NAME_REDEEM_CREDITS = "Redeem_Credits";
    static constexpr const char* ZQM_EVENT_NAME_RATE_ATTEMPT = "Rate_Attempt";
    static constexpr const char* ZQM_EVENT_NAME_RATE_SUCCESS = "Rate_Success";
    static constexpr const char* ZQM_EVENT_NAME_RATE_FAILED = "Rate_Failed";

    // Writes the debug line "ZQM Log eventName = .. , eventCategory = .. , Value : <parameters as JSON>"
    // and hands the event to the session log.
    static void Log(const std::string& eventName, const std::string& eventCategory,
                    const Vantor::OrderedFields& parameters);

    // Heartbeat.
    static void VtAppLaunchLog(const std::string& type);
    static void VtAppExitLog();
    static void VtAppFinishLoadingLog(const std::string& type, const std::string& subType);

    // LTV: rewarded videos and interstitials; amounts are texts.
    static void VtAdVideoAttemptLog(const std::string& type, const std::string& subType);
    static void VtAdVideoSuccessLog(const std::string& amount);
    static void VtAdVideoFailedLog();
    static void VtAdInterstitialAttemptLog(const std::string& type);
    static void VtAdInterstitialSuccessLog();
    static void VtAdInterstitialFailedLog();
    // By the ad state: Attempt (type, sub_type), Success (amount) or Fail.
    static void VtAdVideoLog(const std::string& type, const std::string& subType, const std::string& amount,
                             Vantor::AdsState state);
    static void VtAdInterstitialLog(const std::string& type, Vantor::AdsState state);

    // Game.
    static void VtGameStartLog(const std::string& type);
    static void VtGameCompleteLog(const std::string& type);
    static void VtEventStepCompletedLog(const std::string& type, const std::string& subType,
                                        const std::string& amount);

    // UI.
    static void VtUiPopupLog(const std::string& type, const std::string& subType);
    static void VtUiNotificationSetPopupLog(const std::string& type, const std::string& subType);

    // Marketing.
    static void VtShareAttemptLog(const std::string& type);
    static void VtShareSuccessLog(const std::string& type);
    static void VtShareFailedLog(const std::string& type);
    static void VtRedeemCreditsLog(const std::string& amount);
    static void VtRateAttemptLog();
    static void VtRateSuccessLog(const std::string& amount);
    static void VtRateFailedLog();

    // Does nothing.
    static void CreateVtLogsParameters(Vantor::OrderedFields& parameters);
};
