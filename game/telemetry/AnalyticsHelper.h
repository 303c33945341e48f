#pragma once
// The game's clicks, screen changes and run results as custom events of the engine's analytics service.
// A scene component: the first one created is kept across scene changes and is the instance; a later one
// destroys itself. Instance() finds a component in the loaded scenes when none is cached and never
// creates one, so without a component every event call is a no-op.
//
// Events with parameters clear the one shared dictionary and fill it before anything is sent, so it holds
// the last event's parameters until the next event. Sending needs useEngineAnalytics on and the player not
// opted out (read at each event). Main thread only.
#include <string>

#include "platform/engine/Analytics.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace Nuvo::Utils {

class AnalyticsHelper : public engine::Component {
public:
    // Event names.
    static constexpr const char* EVENT_START_LEVEL = "Start Level";
    static constexpr const char* EVENT_LEVEL_FINISHED = "Level Finished";
    static constexpr const char* EVENT_BUY_INGAME_ITEM = "Buy Ingame Item";
    static constexpr const char* EVENT_AD_EXPIRED = "AD Expired";
    static constexpr const char* EVENT_AB_TEST = "AB TEST";
    static constexpr const char* EVENT_CLICK = "Click";
    static constexpr const char* EVENT_DAILY_REWARD = "Daily reward";
    static constexpr const char* EVENT_CLAIMED = "Claimed";
    static constexpr const char* EVENT_UNLOCKED = "Unlocked";
    static constexpr const char* EVENT_PREMIUM_SONG_PURCHASE = "Premium song purchase";
    static constexpr const char* EVENT_SONG_START = "Song start";
    static constexpr const char* EVENT_FB_LOGIN = "FB login";
    static constexpr const char* EVENT_REWARDED_VIDEO = "Rewarded video ";
    static constexpr const char* EVENT_ADS_FULL = "Ads full ";
    static constexpr const char* EVENT_GAME_STARTED = "game started";
    static constexpr const char* EVENT_ACHIEVEMENT_CLAIMED = "Achievement claimed";
    static constexpr const char* EVENT_ACHIEVEMENT_CLAIMABLE = "Achievement claimable";
    static constexpr const char* EVENT_OPEN_SCENE = "Open Scene";
    // The online mode's names (nothing sends them).
    static constexpr const char* EVENT_ONLINE_OPEN_ONLINE = "Online Open Online";
    static constexpr const char* EVENT_ONLINE_LEAVE_ROOM = "Online LeaveRoom";
    static constexpr const char* EVENT_ONLINE_PLAY_CLICK = "Online Play Click";
    static constexpr const char* EVENT_ONLINE_WIN = "Online Win";
    static constexpr const char* EVENT_ONLINE_LOSE = "Online lose";
    static constexpr const char* EVENT_ONLINE_CONNECTION_ERROR = "Online OnConnectionError";
    static constexpr const char* EVENT_ONLINE_SERVER_DISCONNECT = "Online OnServerDisconnect";
    static constexpr const char* EVENT_ONLINE_ROOM = "Online Room";
    static constexpr const char* EVENT_ONLINE_START = "Online start ";
    static constexpr const char* EVENT_ONLINE_REVENGE_CLICK = "Online revenge click";
    static constexpr const char* EVENT_ONLINE_REVENGE_JOINED = "Online revenge joined";
    static constexpr const char* EVENT_ONLINE_REVENGE_ROOM_CREATE = "Online revenge room create";

    // Sending on or off (scene data).
    bool useEngineAnalytics = true;

    // The kept component, found in the loaded scenes on first use; none when no scene carries one.
    static AnalyticsHelper* Instance();
    // The shared dictionary of the last event with parameters.
    static const engine::AnalyticsParameters& Parameters();

    // Each event goes through Instance() and does nothing without one.
    static void LogClickItem(const std::string& itemID);
    static void LogOpenScene(const std::string& sceneName);
    static void LogLevelStarted(const std::string& levelName);
    // Sends "stars" and "crowns" only.
    static void LogLevelFinished(const std::string& levelName, int score, int numStar, int crown);
    static void LogSongstart(const std::string& songName);
    static void LogClaimDailyReward(const std::string& index);
    static void LogBuyInGameItem(const std::string& itemType, int quantity, int price);
    static void LogBuyPremiumSong(const std::string& songName);
    static void LogUnlockAchievement(const std::string& achievementID);
    static void LogClamiableAchievement(const std::string& achievementName);
    static void LogClaimedAchievement(const std::string& achievementName);
    static void LogClaimAchievement(const std::string& achievementID);
    static void LogFullScreenAds(const std::string& state);
    static void LogABTest(const std::string& eventType, const std::string& eventValue);
    static void LogAdExpired(const std::string& adID);
    static void LogRewardedvideo(const std::string& state);
    static void LogFBLogin();
    static void LogGameStarted();
    static void LogOnline(const std::string& logEvent);

    // These do nothing.
    static void Initialize() {}
    static void LogGameOpened(int /*numStart*/) {}
    static void LogShareSocial(int /*currentLevel*/) {}
    static void SetGAID(const std::string& /*androidID*/, const std::string& /*iosID*/,
                        const std::string& /*otherID*/, bool /*alsoUseGA*/) {}

    void Awake() override;

private:
    // Whether this component may send now.
    bool SendingAllowed() const;
    static void Send(const std::string& name, bool withParameters);
    static void SendWith(const std::string& name, engine::AnalyticsParameters entries);
};

}  // namespace Nuvo::Utils
