#pragma once
// The native analytics events of the game: each operation builds the event's own attributes in a fixed
// order, LogEvent appends the base attributes (flight, game_count, session_count, star_count,
// trophy_count, user_level, coin_bal) and hands the event to Vantor::LocalyticsHelper, then writes the
// event to the engine log ("Localytics Log Event: <name>" and one "localytics attr: <key> = <value>" line
// per attribute). Every value is text: integers in decimal, floats in the short general form, booleans
// "True"/"False", unset attributes "". Static, no state; main thread only.
#include <string>

#include "framework/OrderedFields.h"
#include "framework/ads/AdsHelper.h"
#include "framework/ads/OnAdsEvent.h"

class Localytics {
public:
    // The mediation network's name sent in the ad and share events.
    static constexpr const char* NETWORK_NAME = Vantor::AdsHelper::MEDIATION_NETWORK_NAME;

    static void Log_FirstLaunch();
    static void Log_AppLaunch(float time, const std::string& type);
    static void Log_AppExit(float time, const std::string& type);
    static void Log_GameStart(const std::string& menu);
    static void Log_GameComplete(int score, int star, int crown);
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
    static void Log_SongUnlocked(const std::string& source, int levelId);

    // AddBaseAttributes, the plug-in, then the log line.
    static void LogEvent(const std::string& name, Vantor::OrderedFields attributes);
    // Sets the base attributes over the event's own (a same key is replaced in place, others appended).
    static void AddBaseAttributes(Vantor::OrderedFields& attributes);
    static void DebugLogEvent(const std::string& name, const Vantor::OrderedFields& attributes);

    // The text forms of the values.
    static std::string Text(int value);
    static std::string Text(float value);
    static std::string Text(bool value);
    // "Attempt", "Success" or "Fail".
    static std::string StateName(Vantor::AdsState state);
};
