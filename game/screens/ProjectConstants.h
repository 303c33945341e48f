#pragma once
// Scene ids and scene names. A scene's name is its member name; screens open with
// SceneManager::OpenScene, popups with SceneManager::OpenPopup.
#include <array>
#include <cstdint>
#include <string>

namespace ProjectConstants {

enum class Scenes : std::int32_t {
    ScenesManager = 0,
    SSEmpty = 1,
    ContinuePopup = 2,
    Loading = 3,
    MainGame = 4,
    HomeUI = 5,
    MainMenu = 6,
    ResultUI = 7,
    SettingUI = 8,
    SplashScreen = 9,
    AdsPopup = 10,
    AchievementListUI = 11,
    FeedbackPopup = 12,
    SongList = 13,
    MessageBoxPopup = 14,
    LeaderBoard = 15,
    LivesPopup = 16,
    IAP = 17,
    DailyRewardPopUp = 18,
    ChooseLanguagePopUp = 19,
    LevelRanking = 20,
    InviteFriends = 21,
    MessageInviteFriends = 22,
    ShareFacebookPopUp = 23,
    // 24 is not used.
    RatePopUp = 25,
    SongUnlockedPopup = 26,
    JoinRoom = 27,
    OnlineMainGame = 28,
    ResultOnlinePopUp = 29,
    END = 30,
};

class SceneNames {
public:
    static constexpr const char* INVALID_SCENE = "InvalidScene";
    // Indexed by id; index 24 is unused.
    static const std::array<const char*, 30> ScenesNameArray;

    // Ids 0 or below, 24, and 30 or above answer INVALID_SCENE.
    static std::string GetSceneName(Scenes id);
};

class ExtentionHelpers {
public:
    static std::string GetName(Scenes id) { return SceneNames::GetSceneName(id); }
};

}  // namespace ProjectConstants
