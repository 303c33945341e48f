/*
 * Turns typed game events into named custom events for the engine's analytics. Events with details
 * pass through SendWith, which rewrites the shared dictionary and hands over to Send; those
 * without go to Send directly. Send is the one place that checks permission and calls the service.
 * The kept component and the dictionary live together in one static state, so a reset drops both
 * at once.
 */
#include "game/telemetry/AnalyticsHelper.h"

#include "framework/telemetry/PrivacyHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Reset.h"

namespace Nuvo::Utils {
namespace {

struct Statics {
    engine::Ref<AnalyticsHelper> instance;
    engine::AnalyticsParameters parameters;
};

// The state is created on first use, and the second static registers the reset handler just once,
// during the first call. The handler assigns a fresh Statics, so the next Instance() call has to
// search the scenes again.
Statics& State() {
    static Statics state;
    static bool registered = [] {
        engine::RegisterReset([] { state = Statics(); });
        return true;
    }();
    (void)registered;
    return state;
}

}  // namespace

AnalyticsHelper* AnalyticsHelper::Instance() {
    auto& s = State();
    // A failed search is not remembered: while no component exists, each call searches again.
    if (!s.instance) {
        if (auto* found = engine::GameObject::FindObjectOfType<AnalyticsHelper>()) s.instance = found;
    }
    return s.instance.Get();
}

const engine::AnalyticsParameters& AnalyticsHelper::Parameters() {
    return State().parameters;
}

// Instance() may have cached this very component before its Awake ran; comparing with this keeps
// it from destroying itself as a duplicate.
void AnalyticsHelper::Awake() {
    auto& s = State();
    if (s.instance && s.instance.Get() != this) {
        // Destroys the whole game object, so other components placed on it go too.
        engine::GameObject::Destroy(GetGameObject());
        return;
    }
    s.instance = this;
    // Only an object without a parent is marked to persist; one placed under a parent is left as
    // it is.
    if (!GetGameObject().Parent()) engine::GameObject::DontDestroyOnLoad(GetGameObject());
}

bool AnalyticsHelper::SendingAllowed() const {
    return useEngineAnalytics && !Vantor::PrivacyHelper::Instance()->IsOptOut();
}

void AnalyticsHelper::Send(const std::string& name, bool withParameters) {
    auto* self = Instance();
    if (!self || !self->SendingAllowed()) return;
    if (withParameters) {
        engine::Analytics::CustomEvent(name, State().parameters);
    } else {
        engine::Analytics::CustomEvent(name);
    }
}

// Clearing first keeps old keys out: without it a click after a purchase would still carry
// "Quantity" and "Price". The dictionary is filled before Send checks permission, so Parameters()
// also reflects events that were held back.
void AnalyticsHelper::SendWith(const std::string& name, engine::AnalyticsParameters entries) {
    if (!Instance()) return;
    auto& parameters = State().parameters;
    parameters.Clear();
    for (const auto& [key, value] : entries) parameters.Set(key, value);
    Send(name, true);
}

void AnalyticsHelper::LogClickItem(const std::string& itemID) {
    SendWith(EVENT_CLICK, {{"item", itemID}});
}
void AnalyticsHelper::LogOpenScene(const std::string& sceneName) {
    SendWith(EVENT_OPEN_SCENE, {{"Scene name", sceneName}});
}
void AnalyticsHelper::LogLevelStarted(const std::string& levelName) {
    SendWith(EVENT_START_LEVEL, {{"Song name", levelName}});
}
void AnalyticsHelper::LogLevelFinished(const std::string& /*levelName*/, int /*score*/, int numStar,
                                       int crown) {
    SendWith(EVENT_LEVEL_FINISHED, {{"stars", numStar}, {"crowns", crown}});
}
// The key is "Song_name" here, "Song name" in LogLevelStarted and "song_name" in
// LogBuyPremiumSong. These are three distinct keys, so copying one spelling to another event
// changes what is reported.
void AnalyticsHelper::LogSongstart(const std::string& songName) {
    SendWith(EVENT_SONG_START, {{"Song_name", songName}});
}
void AnalyticsHelper::LogClaimDailyReward(const std::string& index) {
    SendWith(EVENT_DAILY_REWARD, {{"Day", index}});
}
void AnalyticsHelper::LogBuyInGameItem(const std::string& itemType, int quantity, int price) {
    SendWith(EVENT_BUY_INGAME_ITEM, {{"Item Type", itemType}, {"Quantity", quantity}, {"Price", price}});
}
void AnalyticsHelper::LogBuyPremiumSong(const std::string& songName) {
    SendWith(EVENT_PREMIUM_SONG_PURCHASE, {{"song_name", songName}});
}
void AnalyticsHelper::LogUnlockAchievement(const std::string& achievementID) {
    SendWith(EVENT_UNLOCKED, {{"achievement", achievementID}});
}
void AnalyticsHelper::LogClamiableAchievement(const std::string& achievementName) {
    SendWith(EVENT_ACHIEVEMENT_CLAIMABLE, {{"Name of the achievement", achievementName}});
}
void AnalyticsHelper::LogClaimedAchievement(const std::string& achievementName) {
    SendWith(EVENT_ACHIEVEMENT_CLAIMED, {{"Name of the achievement", achievementName}});
}
void AnalyticsHelper::LogClaimAchievement(const std::string& achievementID) {
    SendWith(EVENT_CLAIMED, {{"achievement", achievementID}});
}
// The state becomes part of the event name, and the constant's trailing space separates them:
// "shown" gives "Ads full shown". LogRewardedvideo builds its name the same way.
void AnalyticsHelper::LogFullScreenAds(const std::string& state) {
    Send(EVENT_ADS_FULL + state, false);
}
// The type serves as the parameter key, so "color" and "red" send the pair color = red under one
// fixed event name.
void AnalyticsHelper::LogABTest(const std::string& eventType, const std::string& eventValue) {
    SendWith(EVENT_AB_TEST, {{eventType, eventValue}});
}
void AnalyticsHelper::LogAdExpired(const std::string& adID) {
    SendWith(EVENT_AD_EXPIRED, {{"AD Expired", adID}});
}
void AnalyticsHelper::LogRewardedvideo(const std::string& state) {
    Send(EVENT_REWARDED_VIDEO + state, false);
}
void AnalyticsHelper::LogFBLogin() {
    Send(EVENT_FB_LOGIN, false);
}
void AnalyticsHelper::LogGameStarted() {
    Send(EVENT_GAME_STARTED, false);
}
// The caller supplies the complete event name; nothing is added to it.
void AnalyticsHelper::LogOnline(const std::string& logEvent) {
    Send(logEvent, false);
}

}  // namespace Nuvo::Utils
