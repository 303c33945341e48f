#include "game/telemetry/LogManager.h"

#include "platform/engine/Log.h"

// TODO: forward to the event channels.
void LogManager::Log_FinishLoading(const std::string& type, const std::string& subType) {
    engine::Log::Info("App_Finish_Loading type=" + type + " sub_type=" + subType);
}
void LogManager::Log_FirstLaunch() { engine::Log::Info("First_Launch"); }
void LogManager::Log_AppLaunch(float time, const std::string& type) {
    engine::Log::Info("App_Launch type=" + type + " time=" + std::to_string(time));
}
void LogManager::Log_AppExit(float time, const std::string& type) {
    engine::Log::Info("App_Exit type=" + type + " time=" + std::to_string(time));
}
void LogManager::Log_GameStart(const std::string& menu) { engine::Log::Info("Game_Start menu=" + menu); }
void LogManager::Log_GameComplete(int score, int star, int crown) {
    engine::Log::Info("Game_Complete score=" + std::to_string(score) + " star=" + std::to_string(star) +
                      " crown=" + std::to_string(crown));
}
void LogManager::Log_InteractWithMenu(const std::string& choice, const std::string& reward, int value) {
    engine::Log::Info("Interact_With_Menu choice=" + choice + " reward=" + reward +
                      " value=" + std::to_string(value));
}
void LogManager::Log_InteractWithPopup(const std::string& type, const std::string& choice,
                                       const std::string& reward, int value) {
    engine::Log::Info("Interact_With_Popup type=" + type + " choice=" + choice + " reward=" + reward +
                      " value=" + std::to_string(value));
}
void LogManager::Log_LTV_Ad_Banner(const Vantor::OnAdsEvent& e) { engine::Log::Info("LTV_Ad_Banner source=" + e.source); }
void LogManager::Log_LTV_Ad_Interstitial(const Vantor::OnAdsEvent& e) {
    engine::Log::Info("LTV_Ad_Interstitial source=" + e.source);
}
void LogManager::Log_LTV_Ad_Video(const Vantor::OnAdsEvent& e) { engine::Log::Info("LTV_Ad_Video source=" + e.source); }
void LogManager::Log_RateUs() { engine::Log::Info("Rate_Us"); }
void LogManager::Log_Share() { engine::Log::Info("Share"); }
void LogManager::Log_SkinChanged() { engine::Log::Info("Skin_Changed"); }
void LogManager::Log_SoftCurrencyPurchase() { engine::Log::Info("Soft_Currency_Purchase"); }
void LogManager::Log_SongUnlocked(const std::string& source, int levelId) {
    engine::Log::Info("Song_Unlocked source=" + source + " level_id=" + std::to_string(levelId));
}
