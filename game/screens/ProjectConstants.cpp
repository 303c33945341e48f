/*
 * Turns a scene id into its name by using the id as an index into a fixed table. The table's order
 * must follow the Scenes values exactly: an entry added or dropped in the middle renames all
 * scenes after it.
 */
#include "game/screens/ProjectConstants.h"

namespace ProjectConstants {

const std::array<const char*, 30> SceneNames::ScenesNameArray = {
    "ScenesManager",
    "SSEmpty",
    "ContinuePopup",
    "Loading",
    "MainGame",
    "HomeUI",
    "MainMenu",
    "ResultUI",
    "SettingUI",
    "SplashScreen",
    "AdsPopup",
    "AchievementListUI",
    "FeedbackPopup",
    "SongList",
    "MessageBoxPopup",
    "LeaderBoard",
    "LivesPopup",
    "IAP",
    "DailyRewardPopUp",
    "ChooseLanguagePopUp",
    "LevelRanking",
    "InviteFriends",
    "MessageInviteFriends",
    "ShareFacebookPopUp",
    "",
    "RatePopUp",
    "SongUnlockedPopup",
    "JoinRoom",
    "OnlineMainGame",
    "ResultOnlinePopUp",
};

std::string SceneNames::GetSceneName(Scenes id) {
    const auto index = static_cast<std::int32_t>(id);
    // The index is still signed here, so a negative id is caught before the cast to size_t could
    // turn it into a huge index.
    if (index <= 0 || index == 24 || index >= static_cast<std::int32_t>(ScenesNameArray.size()))
        return INVALID_SCENE;
    return ScenesNameArray[static_cast<size_t>(index)];
}

}  // namespace ProjectConstants
