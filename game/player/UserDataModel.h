#pragma once
// The player's profile, kept as JSON text in the profile file and owned by the profile helper.
#include <cstdint>
#include <string>
#include <vector>

#include "game/player/ScoreItemModel.h"

class UserDataModel {
public:
    // Lives; no upper clamp on storing.
    int life = 20;
    // Diamonds, the soft currency (the reward code calls them coins).
    int diamond = 20;
    // Best records, one per song played to the result screen, in the order first recorded.
    std::vector<Nuvo::Keyrun::ScoreItemModel> listHighscore;
    // storeID of every song bought with diamonds, in buying order.
    std::vector<std::string> listBoughtSongs;
    // Selects the linked-user lives maximum; nothing sets it.
    bool isLoggedInFacebook = false;
    // Start of the current full life countdown: seconds since 1970-01-01 00:00:00 UTC, with fractions.
    double timeStartCountdown = 0;
    // Epoch seconds before which the older full-screen ad helper shows nothing.
    int64_t timeToResumeAds = 0;
    // Achievement dumps; every profile save stores them empty.
    std::string achievementPropertiesValueCSV;
    std::string achievementUnlockedAndClaimedCSV;
    // Id of the device that wrote the profile last (the profile helper stamps it on every write and on a new
    // profile).
    std::string lastsyncDevice;
    // Profile writes: raised by one before each write.
    int dataVersion = 0;

    template <class V>
    void Fields(V& v) {
        v("life", life);
        v("diamond", diamond);
        v("listHighscore", listHighscore);
        v("listBoughtSongs", listBoughtSongs);
        v("isLoggedInFacebook", isLoggedInFacebook);
        v("timeStartCountdown", timeStartCountdown);
        v("timeToResumeAds", timeToResumeAds);
        v("achievementPropertiesValueCSV", achievementPropertiesValueCSV);
        v("achievementUnlockedAndClaimedCSV", achievementUnlockedAndClaimedCSV);
        v("lastsyncDevice", lastsyncDevice);
        v("dataVersion", dataVersion);
    }
};
