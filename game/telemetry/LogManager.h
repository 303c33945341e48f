#pragma once
// Game event facade: each operation sends one native analytics event (Localytics) and, where the game
// keeps one, the matching session-log event (VtLogs), in that order. Static, no state; main thread only.
#include <string>

#include "framework/ads/OnAdsEvent.h"

class LogManager {
public:
    // Loading finished (session log only).
    static void Log_FinishLoading(const std::string& type, const std::string& subType);
    // The very first launch of the app (instead of App_Launch).
    static void Log_FirstLaunch();
    // The app launched or came back to the foreground; time in seconds.
    static void Log_AppLaunch(float time, const std::string& type);
    // The app went to the background or quit; time is the session's length in seconds.
    static void Log_AppExit(float time, const std::string& type);
    // A song starts; menu names the screen it was started from.
    static void Log_GameStart(const std::string& menu);
    // A run ended with its score, stars and crowns.
    static void Log_GameComplete(int score, int star, int crown);
    // Also writes the one-line summary "Interact_With_Menu choice=<choice> reward=<reward> value=<value>".
    static void Log_InteractWithMenu(const std::string& choice, const std::string& reward, int value);
    static void Log_InteractWithPopup(const std::string& type, const std::string& choice, const std::string& reward,
                                      int value);
    static void Log_LTV_Ad_Banner(const Vantor::OnAdsEvent& adEvent);
    static void Log_LTV_Ad_Interstitial(const Vantor::OnAdsEvent& adEvent);
    static void Log_LTV_Ad_Video(const Vantor::OnAdsEvent& adEvent);
    static void Log_RateUs();
    static void Log_Share();
    static void Log_SkinChanged();
    static void Log_SoftCurrencyPurchase();
    // A song was unlocked: source "purchase" or "reached star requirement".
    static void Log_SongUnlocked(const std::string& source, int levelId);
};
