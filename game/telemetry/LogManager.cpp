/*
 * Fans each game event out to the analytics event and, for some, to a second record in the session
 * log. Callers use this one entry point and need not know which events have a second record.
 * Arguments pass through unchecked, and each call finishes both steps before it returns.
 */
#include "game/telemetry/LogManager.h"

#include "game/telemetry/Localytics.h"
#include "game/telemetry/VtLogs.h"
#include "platform/engine/Log.h"

void LogManager::Log_FinishLoading(const std::string& type, const std::string& subType) {
    VtLogs::VtAppFinishLoadingLog(type, subType);
}

void LogManager::Log_FirstLaunch() { Localytics::Log_FirstLaunch(); }

void LogManager::Log_AppLaunch(float time, const std::string& type) {
    Localytics::Log_AppLaunch(time, type);
    VtLogs::VtAppLaunchLog(type);
}

void LogManager::Log_AppExit(float time, const std::string& type) {
    Localytics::Log_AppExit(time, type);
    // The session log is given neither the time nor the type; both go only to the analytics event.
    VtLogs::VtAppExitLog();
}

void LogManager::Log_GameStart(const std::string& menu) {
    Localytics::Log_GameStart(menu);
    VtLogs::VtGameStartLog(menu);
}

void LogManager::Log_GameComplete(int score, int star, int crown) {
    Localytics::Log_GameComplete(score, star, crown);
    // Score, stars and crowns are passed only to the analytics event.
    VtLogs::VtGameCompleteLog("");
}

void LogManager::Log_InteractWithMenu(const std::string& choice, const std::string& reward, int value) {
    Localytics::Log_InteractWithMenu(choice, reward, value);
    // This summary goes to the engine log, where other operations would call VtLogs.
    engine::Log::Info("Interact_With_Menu choice=" + choice + " reward=" + reward + " value=" + std::to_string(value));
}

void LogManager::Log_InteractWithPopup(const std::string& type, const std::string& choice,
                                       const std::string& reward, int value) {
    Localytics::Log_InteractWithPopup(type, choice, reward, value);
    VtLogs::VtUiPopupLog(type, choice);
}

// Banners have no session-log entry, unlike the two ad kinds below.
void LogManager::Log_LTV_Ad_Banner(const Vantor::OnAdsEvent& adEvent) { Localytics::Log_LTV_Ad_Banner(adEvent); }

void LogManager::Log_LTV_Ad_Interstitial(const Vantor::OnAdsEvent& adEvent) {
    Localytics::Log_LTV_Ad_Interstitial(adEvent);
    VtLogs::VtAdInterstitialLog(adEvent.source, adEvent.state);
}

void LogManager::Log_LTV_Ad_Video(const Vantor::OnAdsEvent& adEvent) {
    Localytics::Log_LTV_Ad_Video(adEvent);
    // Uses the same network name and text conversion as the analytics event, so the two records of
    // one video can be matched.
    VtLogs::VtAdVideoLog(adEvent.source, Localytics::NETWORK_NAME, Localytics::Text(adEvent.value), adEvent.state);
}

void LogManager::Log_RateUs() { Localytics::Log_RateUs(); }
void LogManager::Log_Share() { Localytics::Log_Share(); }
void LogManager::Log_SkinChanged() { Localytics::Log_SkinChanged(); }
void LogManager::Log_SoftCurrencyPurchase() { Localytics::Log_SoftCurrencyPurchase(); }

void LogManager::Log_SongUnlocked(const std::string& source, int levelId) {
    Localytics::Log_SongUnlocked(source, levelId);
}
