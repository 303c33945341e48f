#pragma once
// The game configuration: read from the shipped text asset "config" (JSON), four fields then overridden
// from the remote configuration's "GameConfig" table at start-up. "Not read" fields are part of the text
// form only.
#include <cstdint>
#include <string>
#include <vector>

namespace Nuvo::Keyrun {

class GameConfigModel {
public:
    // Version of the configuration last taken from the download path.
    int configVersion = 0;
    int64_t TIME_DISCONNECT_ALLOW = 3600;  // not read
    std::string ONLINE_URL_SERVER;         // not read
    // Lives maximum of a linked user, and of a guest (always the case).
    int maxLifeLinkedUser = 0;
    int maxLifeGuestUser = 0;
    // Seconds to regenerate one life.
    int secondsPerLife = 0;
    int sessionTime = 30;  // not read
    // Diamonds needed to enter the online room screen.
    int rubyForOnline = 2;
    float pecentRewardOnline = 1;               // not read
    std::string onesignal_app_id;               // not read
    std::string google_project_id;              // not read
    std::vector<std::string> mopub_ids;         // not read
    std::vector<std::string> mopub_reward_ids;  // not read
    // Minimum seconds between two full-screen ads of the older ad helper.
    float adsInterval = 0;
    std::vector<bool> priorityMopub;  // not read
    // First entries: native-ad placement ids of the song list's two ad rows.
    std::vector<std::string> nativeAdsSlot1;
    std::vector<std::string> nativeAdsSlot2;
    // Empty, or the entry numbers of the two native-ad rows, increasing.
    std::vector<int> indexNativeAds;
    // False hides the menu layer's online tab.
    bool flagOnline = true;
    // Diamonds for one watched diamond video.
    int videoAdsReward = 0;
    std::vector<int> lives_exchange_values;  // not read
    std::vector<int> lives_exchange_prices;  // not read
    std::vector<std::string> ga_ids;         // not read
    // First entry: whether the home screen opens the promotion popup.
    std::vector<bool> showFullscreenAds;
    // First entries: the promotion's message, image address and target address.
    std::vector<std::string> adsMessages;
    std::vector<std::string> adsImages;
    std::vector<std::string> adsURL;
    std::string eventsURL;  // not read
    // Address of the catalogue for the download path.
    std::string storeDataURL;
    std::string achievementPropertiesURL;  // not read
    std::string achievementURL;            // not read
    std::string localizationURL;           // not read
    // Diamond tiles: most per run, chance per generated tile (0 to 1), score and speed from which they drop.
    int maxDiamondPerGame = 0;
    float diamondChance = 0;
    int maxContinuePerGame = 0;  // not read
    int startingPriceToContinue = 0;
    int scoreToDropDiamond = 0;
    float speedToDropDiamond = 0;
    float TIME_SYNC_LIMIT = 0.1f;  // not read
    bool onlineChallenge = true;   // not read
    // Lives and diamonds of the seven daily-reward days.
    std::vector<int> dailyRewardLivesList;
    std::vector<int> dailyRewardCoinsList;
    // Speed table of a song that has none of its own.
    std::vector<float> defaultSpeedTable;
    bool enableTips = false;
    std::vector<std::string> tipsKey;
    // Finished games after which the rating popup opens; 0 or less means 5.
    int ratingCondition = 0;
    std::vector<std::string> urlCrossPromotion;     // not read
    std::vector<std::string> crossPromotionIngame;  // not read
    std::string crossDefault;                       // not read
    bool enableNativeAdsHomeScreen = false;         // not read

    template <class V>
    void Fields(V& v) {
        v("configVersion", configVersion);
        v("TIME_DISCONNECT_ALLOW", TIME_DISCONNECT_ALLOW);
        v("ONLINE_URL_SERVER", ONLINE_URL_SERVER);
        v("maxLifeLinkedUser", maxLifeLinkedUser);
        v("maxLifeGuestUser", maxLifeGuestUser);
        v("secondsPerLife", secondsPerLife);
        v("sessionTime", sessionTime);
        v("rubyForOnline", rubyForOnline);
        v("pecentRewardOnline", pecentRewardOnline);
        v("onesignal_app_id", onesignal_app_id);
        v("google_project_id", google_project_id);
        v("mopub_ids", mopub_ids);
        v("mopub_reward_ids", mopub_reward_ids);
        v("adsInterval", adsInterval);
        v("priorityMopub", priorityMopub);
        v("nativeAdsSlot1", nativeAdsSlot1);
        v("nativeAdsSlot2", nativeAdsSlot2);
        v("indexNativeAds", indexNativeAds);
        v("flagOnline", flagOnline);
        v("videoAdsReward", videoAdsReward);
        v("lives_exchange_values", lives_exchange_values);
        v("lives_exchange_prices", lives_exchange_prices);
        v("ga_ids", ga_ids);
        v("showFullscreenAds", showFullscreenAds);
        v("adsMessages", adsMessages);
        v("adsImages", adsImages);
        v("adsURL", adsURL);
        v("eventsURL", eventsURL);
        v("storeDataURL", storeDataURL);
        v("achievementPropertiesURL", achievementPropertiesURL);
        v("achievementURL", achievementURL);
        v("localizationURL", localizationURL);
        v("maxDiamondPerGame", maxDiamondPerGame);
        v("diamondChance", diamondChance);
        v("maxContinuePerGame", maxContinuePerGame);
        v("startingPriceToContinue", startingPriceToContinue);
        v("scoreToDropDiamond", scoreToDropDiamond);
        v("speedToDropDiamond", speedToDropDiamond);
        v("TIME_SYNC_LIMIT", TIME_SYNC_LIMIT);
        v("onlineChallenge", onlineChallenge);
        v("dailyRewardLivesList", dailyRewardLivesList);
        v("dailyRewardCoinsList", dailyRewardCoinsList);
        v("defaultSpeedTable", defaultSpeedTable);
        v("enableTips", enableTips);
        v("tipsKey", tipsKey);
        v("ratingCondition", ratingCondition);
        v("urlCrossPromotion", urlCrossPromotion);
        v("crossPromotionIngame", crossPromotionIngame);
        v("crossDefault", crossDefault);
        v("enableNativeAdsHomeScreen", enableNativeAdsHomeScreen);
    }
};

}  // namespace Nuvo::Keyrun
