#pragma once
// The game data store: the configuration, the song catalogue, the data versions, the session record and
// the game-state record, loaded from the shipped text assets and the device's files at start-up (the
// start-up sequence calls the loaders in order), plus the profile file's reads and writes, the
// localization bytes, the UI font choice and the device id.
//
//   auto* store = GameManager::Instance();     // first access: file paths, 60 fps, no sleep, flight cache
//   store->LoadLocalGameData(); store->SaveGameData();
//   store->Initialize();                        // bus handlers
//   store->LoadLocalGameVersions(); store->LoadGameConfigDataFromLocal(); ...
//
// Every device file is plain UTF-8 text in the persistent data folder, written through FileUtilities with
// the empty password. Damaged input never stalls start-up: a game-state file that does not read is kept
// aside and replaced by a new record; a shipped record text that does not parse gives a new record; a
// catalogue that does not parse (a missing column, a number that does not convert) is logged as an error
// and leaves an empty catalogue. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/ads/AllCrossPromotion.h"
#include "game/ads/CrossPromotion.h"
#include "game/foundation/Message.h"
#include "game/foundation/MonoSingleton.h"
#include "game/player/GameConfigModel.h"
#include "game/player/GameDataModel.h"
#include "game/player/GameVersionModel.h"
#include "game/player/SessionDataModel.h"
#include "game/player/StoreDataModel.h"

namespace Nuvo::Keyrun {

class GameManager : public MonoSingleton<GameManager> {
public:
    using Message = Nuvo::Utils::MessageBus::Message;

    static constexpr const char* ENCRYPTION_KEY = "";
    static constexpr const char* GAME_STATE_DATA_FILE = "gf0gf9h8";
    static constexpr const char* USER_DATA_FILE = "lkh456";
    static constexpr const char* ACHIEVEMENT_PROPERTY_DATA_FILE = "kjh34jh5";
    static constexpr const char* ACHIEVEMENT_DATA_FILE = "544jk6kh7";
    static constexpr const char* ACHIEVEMENT_PROPERTY_DATA_DUMP_FILE = "654gfh324dg";
    static constexpr const char* ACHIEVEMENT_DATA_DUMP_FILE = "k5h46kj56";
    static constexpr const char* GAME_CONFIG_FILE = "config";
    static constexpr const char* STORE_DATA_FILE = "store";
    static constexpr const char* GAME_VERSION_DATA_FILE = "version";

    static constexpr const char* LOCALIZATION_DATA_FILE = "Localization";
    static constexpr const char* ACHIEVEMENT_PROPERTY_FILE = "achievementProperties";
    static constexpr const char* ACHIEVEMENT_FILE = "achievement";
    static constexpr const char* FONT_RESOURCE_DEFAULT = "Fonts/fontLatin";
    static constexpr const char* FONT_RESOURCE_JAPANESE = "Fonts/fontJapanese";
    static constexpr const char* FONT_RESOURCE_KOREAN = "Fonts/fontKorean";
    static constexpr const char* FONT_RESOURCE_CHINESE = "Fonts/fontChinese";

    // Records (read and written in place by the rest of the game): empty records from creation, replaced by
    // their start-up steps.
    std::shared_ptr<GameConfigModel> configs;
    std::shared_ptr<StoreDataModel> storeData;
    std::shared_ptr<GameVersionModel> versionsData;
    std::shared_ptr<GameDataModel> gameData;
    std::shared_ptr<SessionDataModel> sessionData;
    std::vector<uint8_t> LocalizationData;

    GameConfigModel* GameConfigs() const { return configs.get(); }
    StoreDataModel* StoreData() const { return storeData.get(); }
    GameVersionModel* VersionsData() const { return versionsData.get(); }
    GameDataModel* GameData() const { return gameData.get(); }
    SessionDataModel* SessionData() const { return sessionData.get(); }

    // Raw achievement texts: the two tables and the two dumps (empty when their file does not exist).
    std::string rawPropertiesData;
    std::string rawAchievementData;
    std::string rawPropertyDump;
    std::string rawAchievementDump;

    // While on, the store's own progress messages go to the engine log.
    bool printDebug = true;

    // Font names: the one labels refer to, and each language's font once loaded.
    std::string referenceFontAtlas;
    std::string defaultFont;
    std::string japaneseFont;
    std::string koreanFont;

    // Only the download path reads these; nothing sets them.
    std::string configURL;
    std::string gameVersionURL;

    // Promotion records; nothing sets or reads them.
    std::shared_ptr<AllCrossPromotion> crossPromotion;
    std::shared_ptr<CrossPromotion> crossItem;

    GameManager();

    // Start-up loaders.
    void LoadLocalGameData();
    void SaveGameData();
    void Initialize();
    void LoadLocalGameVersions();
    void LoadGameConfigDataFromLocal();
    void LoadGameConfigDataFromFlights();
    void LoadStoreDataFromLocal();
    void LoadLocalAchievementData();
    void LoadLocalAchievementValue();
    void RefreshAchievementData(const std::function<void()>& onComplete,
                                const std::function<void(std::string)>& onError);
    void LoadLocalUserData();
    void RefreshLocalizationData(const std::function<void()>& onComplete,
                                 const std::function<void(std::string)>& onError);

    // Runtime operations.
    void SaveUserData(bool alsoSaveToParse);
    void StoreLastPlayLevel();
    void SaveAchievementValue();
    void SaveAchievementData();
    void SetupGameFont(const std::string& language);
    const std::optional<std::string>& DeviceID();
    void ResetCrossPromotion() {}

    // Download path (nothing calls it): the data versions, the configuration and the catalogue fetched
    // through the downloaded-asset cache (15 s stall time-out), each written to its device file. A download
    // is needed when the record is missing (configuration: or its configVersion is 0; catalogue: or it has
    // no songs); an unchanged version skips it. Without internet access or on a failed download or parse, a
    // needed record reports onError, any other keeps the local record (onComplete, false for the
    // configuration and the catalogue). onComplete(true): a new record was taken.
    void RefreshGameVersionsData(std::function<void()> onComplete, std::function<void(std::string)> onError);
    void RefreshGameConfigData(std::function<void(bool)> onComplete, std::function<void(std::string)> onError);
    void RefreshStoreData(std::function<void(bool)> onComplete, std::function<void(std::string)> onError);
    void SaveGameVersionsData();
    void SaveGameConfigData();
    void SaveStoreData();

    // Saves the achievement dumps when the achievement helper reports changed data (nothing subscribes it).
    void OnAchievementDataChanged(const Message& message);

    // The catalogue parser: fills storeData from the CSV text; false for an empty text or a table that
    // does not read (logged as an error, storeData's lists left as they were).
    static bool ParseStoreData(std::string_view csv, StoreDataModel& storeData);

    // Absolute path of one of the device files.
    const std::string& FilePath(const char* fileName) const;

    void OnApplicationPause(bool paused) override;

protected:
    void OnDestroy() override;

private:
    void OnUserDataChanged(const Message& message);
    void OnGameDataChanged(const Message& message);
    void OnUserDataConflictSolved(const Message& message);
    void OnUserDataInitialized(const Message& message);
    void OnRewardVideoDiamond(const Message& message);
    void ApplyFlightOverrides(GameConfigModel& config);
    void Print(std::string_view text) const;

    std::vector<std::pair<std::string, std::string>> paths_;
    std::optional<std::string> deviceId_;
    bool deviceIdRead_ = false;
    bool subscribed_ = false;
    std::shared_ptr<Message> gameDataChanged_;
};

}  // namespace Nuvo::Keyrun
