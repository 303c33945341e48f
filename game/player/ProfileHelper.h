#pragma once
// Owns the player's profile (lives, diamonds, best records, bought songs, life-countdown stamp, ad pause).
// Its setters save the profile (except during a run) and announce LifeChanged / DiamondChanged on the bus.
//
//   ProfileHelper::Instance()->Initialize(nullptr);
//   ProfileHelper::Instance()->InitializeUserData(nullptr);   // reads the profile file through the store
//   ProfileHelper::Instance()->SetCurrentLife(5);
//
// Until InitializeUserData has run, the lives, currency, countdown and best-record getters answer their
// fallbacks (0, none) and their setters do nothing. A profile file that does not read is kept aside by the
// file layer and a new profile is made, so the start-up step always completes. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/foundation/Message.h"
#include "game/foundation/MonoSingleton.h"
#include "game/player/UserDataModel.h"
#include "platform/engine/Routine.h"

namespace Nuvo::Keyrun {

class ProfileHelper : public MonoSingleton<ProfileHelper> {
public:
    using Message = Nuvo::Utils::MessageBus::Message;

    // Lives and diamonds of a new profile, and the lives maximum before the start-up load completes.
    static constexpr int DEFAULT_LIFE = 20;
    static constexpr int DEFAULT_DIAMOND = 20;

    static std::string currentDevice;
    static std::shared_ptr<Message> MSG_LIFE_CHANGED;
    static std::shared_ptr<Message> MSG_DIAMOND_CHANGED;
    // Whether the screen switched to last is the play screen, or the splash screen (the scene navigation
    // sets them; unset answers false). While the play screen is current, lives and currency changes are
    // announced but not written.
    static std::function<bool()> isPlayScreenCurrent;
    static std::function<bool()> isSplashScreenCurrent;

    void Initialize(const std::function<void(bool)>& onInitializeCompleted);
    void InitializeUserData(const std::function<void(bool)>& onInitializeCompleted);

    void DeserializeUserData(const std::string& json);
    // The profile read from its file, or a new one when there was none (or neither the file nor its backup
    // could be read; the file layer logged that).
    void UseStoredUserData(std::shared_ptr<UserDataModel> data);
    std::shared_ptr<UserDataModel> PrepareNewUserData();
    std::shared_ptr<UserDataModel> ParseUserDataModel(const std::string& json);
    std::string SerializedUserData() const;
    std::string GetJSONString(const UserDataModel& data) const;

    void SaveLocalUserData();
    void PushUserData(bool force);
    void IncreaseDataVersion();
    void LoadLocalUserData() {}
    // A per-frame task (nothing starts it): pushes a changed profile whenever the current screen is
    // neither the play screen nor the splash screen.
    engine::Routine CheckPushUserData();

    int CurrentLife() const;
    void SetCurrentLife(int value);
    int CurrentDiamond() const;
    void SetCurrentDiamond(int value);
    int MaxLife() const;
    double LastLifeCountdownUnixTimeStamp() const;
    void SetLastLifeCountdownUnixTimeStamp(double value);
    int64_t TimeToResumeAds() const;
    void SetTimeToResumeAds(int64_t value);
    // Needs a loaded profile.
    std::vector<std::string>& ListBoughtSongs();
    // None before the start-up load.
    std::vector<ScoreItemModel>* ListHighScore();
    void SetListHighScore(std::vector<ScoreItemModel> list);
    std::string AchievementPropertiesCSV() const;
    void SetAchievementPropertiesCSV(std::string text);
    std::string AchievementUnlockedAndClaimedCSV() const;
    void SetAchievementUnlockedAndClaimedCSV(std::string text);
    int TotalStars() const;
    int TotalCrowns() const;
    bool IsLoggedInFacebook() const { return false; }
    bool HasConnectedFacebook() const { return rawUserData && rawUserData->isLoggedInFacebook; }
    bool IsUserDataInitialized() const { return isUserDataInitialized; }
    bool IsInit() const { return isInit; }
    bool IsUserDataChanged() const { return isUserDatachanged; }
    const std::shared_ptr<UserDataModel>& RawUserData() const { return rawUserData; }
    void SetRawUserData(std::shared_ptr<UserDataModel> data);

    int oldLife = 0;
    int oldDiamond = 0;
    int CurrentPlayerLevel = 0;
    int CurrentXP = 0;

protected:
    void OnDestroy() override;

private:
    void OnAchievementDataChanged(const Message& message);
    static bool OnPlayScreen();
    static bool OnSplashScreen();

    std::shared_ptr<UserDataModel> rawUserData;
    bool isInit = false;
    bool isUserDataInitialized = false;
    bool isUserDatachanged = false;
    bool subscribed_ = false;
};

}  // namespace Nuvo::Keyrun
