/*
 * Loads, holds and saves the game's shared records: configuration, song catalogue, versions, game
 * state and achievement texts, with the player's profile reached through ProfileHelper. The
 * constructor puts default records in place, the local load steps replace them, and Initialize
 * subscribes the handlers that save when a change is announced. On the download path, the
 * configuration and catalogue refreshes compare version numbers before fetching, and a failure
 * falls back on the data in memory if that is usable. Order matters: versions come before the
 * catalogue, which takes its number from them, and the local configuration comes before its remote
 * overrides.
 */
#include "game/player/GameManager.h"

#include <cstdint>
#include <exception>
#include <unordered_map>

#include "framework/GlobalContext.h"
#include "game/foundation/AssetDownloader.h"
#include "game/foundation/CSVReader.h"
#include "game/foundation/FileUtilities.h"
#include "game/foundation/MessageBus.h"
#include "game/foundation/ZibUtilities.h"
#include "game/play/LevelDataModel.h"
#include "game/player/AchievementHelper.h"
#include "game/player/ProfileHelper.h"
#include "platform/android/JavaClass.h"
#include "platform/android/Player.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/NumberText.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SafeFile.h"
#include "platform/engine/render/FontLibrary.h"
#include "platform/ui/Label.h"
#include "platform/ui/SceneNavigator.h"

namespace Nuvo::Keyrun {

namespace {
using Nuvo::Utils::MessageBus::MessageBus;
using Nuvo::Utils::MessageBus::MessageBusType;

// The remote values share one table and one column; the setting names passed in
// ApplyFlightOverrides select the entry.
constexpr const char* FLIGHT_TABLE = "GameConfig";
constexpr const char* FLIGHT_COLUMN = "value";

// The constructor resolves a writable path for each of these names. A new device file has to be
// added here, otherwise FilePath answers with an empty path for it.
const char* const DEVICE_FILES[] = {
    GameManager::GAME_STATE_DATA_FILE,
    GameManager::USER_DATA_FILE,
    GameManager::ACHIEVEMENT_PROPERTY_DATA_FILE,
    GameManager::ACHIEVEMENT_DATA_FILE,
    GameManager::ACHIEVEMENT_PROPERTY_DATA_DUMP_FILE,
    GameManager::ACHIEVEMENT_DATA_DUMP_FILE,
    GameManager::GAME_CONFIG_FILE,
    GameManager::STORE_DATA_FILE,
    GameManager::GAME_VERSION_DATA_FILE,
};

// Thrown inside the catalogue parse for a table that cannot be read; caught by ParseStoreData.
struct CatalogueError : std::exception {
    // Owned by the exception, so the pointer returned by what() stays valid as long as the
    // exception object lives.
    std::string text;
    explicit CatalogueError(std::string t) : text(std::move(t)) {}
    const char* what() const noexcept override { return text.c_str(); }
};

// A file that cannot be read and a file that is empty both give an empty text, which
// RefreshAchievementData takes as having no device copy.
std::string ReadText(const std::string& path) {
    return FileUtilities::LoadFileWithPassword(path, GameManager::ENCRYPTION_KEY, true).value_or("");
}

}  // namespace

// Prepares paths and defaults only; the saved records are read later by the separate load steps.
// The paths are resolved first because those steps look them up through FilePath.
GameManager::GameManager() {
    for (const char* name : DEVICE_FILES) paths_.emplace_back(name, FileUtilities::GetWritablePath(name));
    engine::Application::SetTargetFrameRate(60);
    engine::Application::SetSleepTimeout(engine::Application::NEVER_SLEEP);
    Vantor::GlobalContext::Flight().ReloadFlightData();
    // Built once and kept, so StoreLastPlayLevel can announce the same message object each time.
    gameDataChanged_ = std::make_shared<Message>(MessageBusType::GameDataChanged);
    // Empty records until their start-up steps replace them, so an early reader sees defaults, never none.
    configs = std::make_shared<GameConfigModel>();
    storeData = std::make_shared<StoreDataModel>();
    versionsData = std::make_shared<GameVersionModel>();
    gameData = std::make_shared<GameDataModel>();
    sessionData = std::make_shared<SessionDataModel>();
}

// Returns a reference into paths_, so the list must not change while a caller holds the result.
// For an unlisted name the reference is to a static empty string, which outlives the call where a
// local one would not.
const std::string& GameManager::FilePath(const char* fileName) const {
    for (const auto& [name, path] : paths_)
        if (name == fileName) return path;
    static const std::string none;
    return none;
}

// Silent unless printDebug is set; messages that must reach the log in any case go to engine::Log
// directly.
void GameManager::Print(std::string_view text) const {
    if (printDebug) engine::Log::Info(text);
}

// ---- game state ----

void GameManager::LoadLocalGameData() {
    // A null result covers a first start as well as a file that could not be read, and both begin
    // again from a default record.
    gameData = FileUtilities::DeserializeObjectFromFile<GameDataModel>(FilePath(GAME_STATE_DATA_FILE),
                                                                       ENCRYPTION_KEY, true);
    if (!gameData) {
        Print("No local game data found, creating new one...");
        gameData = std::make_shared<GameDataModel>();
        gameData->numStart = 0;
    }
    // Raised in memory only, so a first start goes from 0 to 1; the new number reaches the disk
    // with the next SaveGameData.
    gameData->numStart += 1;
}

void GameManager::SaveGameData() {
    if (!gameData) return;
    FileUtilities::SerializeObjectToFile(gameData, FilePath(GAME_STATE_DATA_FILE), ENCRYPTION_KEY, true);
}

// ---- bus ----

void GameManager::Initialize() {
    // Keeps a repeated Initialize from subscribing the same handlers again, and tells OnDestroy
    // whether there is anything to undo. A handler added here needs its counterpart there.
    if (!subscribed_) {
        auto* bus = MessageBus::Instance();
        bus->Subscribe(MessageBusType::UserDataChanged, this, &GameManager::OnUserDataChanged);
        bus->Subscribe(MessageBusType::GameDataChanged, this, &GameManager::OnGameDataChanged);
        bus->Subscribe(MessageBusType::UserDataConflictSolved, this, &GameManager::OnUserDataConflictSolved);
        bus->Subscribe(MessageBusType::OnUserDataInitialized, this, &GameManager::OnUserDataInitialized);
        bus->Subscribe(MessageBusType::RewardVideoDiamond, this, &GameManager::OnRewardVideoDiamond);
        subscribed_ = true;
    }
    // Outside the guard, so it is applied on each call. A scene without this object, or an object
    // without a camera, is passed over.
    if (auto* object = engine::GameObject::Find("SolidCamera"))
        if (auto* camera = object->GetComponent<engine::Camera>())
            camera->SetClearFlags(engine::CameraClearFlags::Nothing);
}

// The handlers are registered with a pointer to this object, so they have to be removed before it
// goes away. During shutdown the bus may be gone already, which is why Exists() is asked before
// Instance() is used. The base class is cleaned up last.
void GameManager::OnDestroy() {
    if (subscribed_ && MessageBus::Exists()) {
        auto* bus = MessageBus::Instance();
        bus->Unsubscribe(MessageBusType::UserDataChanged, this, &GameManager::OnUserDataChanged);
        bus->Unsubscribe(MessageBusType::GameDataChanged, this, &GameManager::OnGameDataChanged);
        bus->Unsubscribe(MessageBusType::UserDataConflictSolved, this,
                         &GameManager::OnUserDataConflictSolved);
        bus->Unsubscribe(MessageBusType::OnUserDataInitialized, this, &GameManager::OnUserDataInitialized);
        bus->Unsubscribe(MessageBusType::RewardVideoDiamond, this, &GameManager::OnRewardVideoDiamond);
    }
    subscribed_ = false;
    MonoSingleton<GameManager>::OnDestroy();
}

// Each announced profile change is written at once, and since SaveUserData raises the data
// version, each one also counts as a new version.
void GameManager::OnUserDataChanged(const Message&) {
    SaveUserData(false);
}
void GameManager::OnGameDataChanged(const Message&) {
    SaveGameData();
}

// After a profile conflict has been settled, the achievement dumps carried by the winning profile
// replace the ones held here and are restored into AchievementHelper. Both texts are required: if
// either is empty, nothing is replaced, so property values and unlocked achievements stay a
// matching pair.
void GameManager::OnUserDataConflictSolved(const Message&) {
    auto* profile = ProfileHelper::Instance();
    if (!profile->RawUserData()) return;
    const auto& user = *profile->RawUserData();
    if (user.achievementPropertiesValueCSV.empty() || user.achievementUnlockedAndClaimedCSV.empty()) {
        engine::Log::Warning(
            "Achievement data is null or empty when trying to solve user data conflict. Skipping...");
        return;
    }
    rawPropertyDump = user.achievementPropertiesValueCSV;
    rawAchievementDump = user.achievementUnlockedAndClaimedCSV;
    AchievementHelper::RestoreAchievementDataFromDump(rawPropertyDump, rawAchievementDump);
}

void GameManager::OnUserDataInitialized(const Message&) {}

// Expects a bool in the message: true pays the reward, false is only logged. The pointer form of
// any_cast gives null for a missing or differently typed payload instead of throwing.
void GameManager::OnRewardVideoDiamond(const Message& message) {
    const bool* flag = std::any_cast<bool>(&message.data);
    if (!flag) {
        engine::Log::Warning("Null data in video reward event, skip processing");
        return;
    }
    if (auto* navigator = ui::SceneNavigator::Instance()) navigator->HideLoadingOverlay();
    engine::Log::Info(std::string("Video reward view: ") + (*flag ? "True" : "False"));
    if (*flag) {
        // With 20 diamonds and videoAdsReward 5, the balance becomes 25. Without a configuration
        // the reward is 0 and the balance stays the same.
        int reward = configs ? configs->videoAdsReward : 0;
        engine::Log::Info("============Video reward value: " + std::to_string(reward));
        auto* profile = ProfileHelper::Instance();
        profile->SetCurrentDiamond(profile->CurrentDiamond() + reward);
    }
}

// ---- versions and configuration ----

void GameManager::LoadLocalGameVersions() {
    // Reads the asset shipped with the app. Without that asset, the record from the constructor
    // stays in place.
    auto text = engine::Resources::LoadText(GAME_VERSION_DATA_FILE);
    if (text) versionsData = FileUtilities::DeserializeObjectFromText<GameVersionModel>(*text);
    // A text that does not parse leaves a null pointer behind, so a default record takes its
    // place.
    if (!versionsData) versionsData = std::make_shared<GameVersionModel>();
}

// Replaces the whole record, so it has to run before LoadGameConfigDataFromFlights, whose
// overrides would otherwise be lost. A text that does not parse leaves configs null until that
// step.
void GameManager::LoadGameConfigDataFromLocal() {
    auto text = engine::Resources::LoadText(GAME_CONFIG_FILE);
    if (text) {
        configs = FileUtilities::DeserializeObjectFromText<GameConfigModel>(*text);
    } else {
        configs = std::make_shared<GameConfigModel>();
    }
}

// Overwrites four fields and leaves the others as they were read locally. The last argument of
// each call is the built-in default for that setting.
void GameManager::ApplyFlightOverrides(GameConfigModel& config) {
    config.secondsPerLife =
        ZibUtilities::GetFlightValue<int>(FLIGHT_TABLE, "SecondsToLifeRegen", FLIGHT_COLUMN, 600);
    // The position in the list is the day index. In the two defaults, index 3 gives 3 lives and 0
    // diamonds, while index 0 gives no lives and 5 diamonds.
    config.dailyRewardLivesList = ZibUtilities::GetFlightValueAsIntList(FLIGHT_TABLE, "DailyRewardLives",
                                                                        FLIGHT_COLUMN, "0,0,0,3,3,4,5");
    config.dailyRewardCoinsList = ZibUtilities::GetFlightValueAsIntList(FLIGHT_TABLE, "DailyRewardCoins",
                                                                        FLIGHT_COLUMN, "5,7,9,0,5,7,10");
    config.defaultSpeedTable = ZibUtilities::GetFlightValueAsFloatList(
        FLIGHT_TABLE, "DefaultSongSpeedTable", FLIGHT_COLUMN, "1.0, 1.1, 1.25, 1.5, 1.8, 0.05");
}

void GameManager::LoadGameConfigDataFromFlights() {
    // The local step leaves configs null when its text does not parse, and the overrides need a
    // record to write into.
    if (!configs) configs = std::make_shared<GameConfigModel>();
    ApplyFlightOverrides(*configs);
    ZibUtilities::LogFormat("LoadedGameConfigModelFromFlightTable: {0}", std::string(FLIGHT_TABLE));
}

// ---- catalogue ----

void GameManager::LoadStoreDataFromLocal() {
    auto text = engine::Resources::LoadText(STORE_DATA_FILE);
    if (!text) {
        storeData = std::make_shared<StoreDataModel>();
        return;
    }
    // Parsed into a separate record, which is put in place only on success, so a failed read
    // cannot disturb a catalogue already held.
    auto fresh = std::make_shared<StoreDataModel>();
    if (!ParseStoreData(*text, *fresh)) {
        engine::Log::Warning("Could not de-serialize store data");
        // A catalogue that did not read leaves an empty one, so the song screens still open.
        if (!storeData) storeData = std::make_shared<StoreDataModel>();
        return;
    }
    storeData = fresh;
    // The parser sets no version, so the number comes from the version record, which must be
    // loaded first. RefreshStoreData then finds the two equal and skips the download until the
    // version record changes.
    storeData->version = versionsData ? versionsData->store : 0;
}

// Finds cells by column name, so the order of the columns does not matter. Every accepted song
// goes into the full list, and new and hot songs also enter their own lists, sharing the same
// object. The results are moved into storeData only after the whole text has been read, so a
// return of false leaves it untouched; setting the version is up to the caller.
bool GameManager::ParseStoreData(std::string_view csv, StoreDataModel& storeData) {
    if (csv.empty()) return false;
    std::vector<SongDataModelRef> all, hot, fresh;
    all.reserve(100);
    hot.reserve(10);
    fresh.reserve(10);
    std::unordered_map<std::string, size_t> columns;
    columns.reserve(10);
    size_t headerSize = 0;

    // The position is not checked against this line's length, so it may only be used on lines as
    // long as the header. The returned reference points into the line and is valid only as long as
    // that is.
    auto column = [&](const std::vector<std::string>& line, const char* name) -> const std::string& {
        auto it = columns.find(name);
        if (it == columns.end())
            throw CatalogueError(std::string("the catalogue has no column \"") + name + "\"");
        return line[it->second];
    };
    auto integer = [&](const std::vector<std::string>& line, const char* name, int lineIndex) {
        const std::string& text = column(line, name);
        auto value = engine::NumberText::ParseInt(text);
        if (!value)
            throw CatalogueError("line " + std::to_string(lineIndex) + ": \"" + name +
                                 "\" is not an integer: \"" + text + "\"");
        return *value;
    };

    // The exceptions leave through the reader's callback and end the read at the first fault. One
    // unreadable number therefore rejects the whole catalogue, while a line of the wrong length is
    // merely left out.
    try {
        CSVReader::LoadFromString(csv, [&](int lineIndex, const std::vector<std::string>& line) {
            if (lineIndex == 0) {
                // Maps each column name to its position: a header starting "ID,name" gives ID 0
                // and name 1. A name that occurs twice keeps its last position.
                for (size_t i = 0; i < line.size(); ++i) columns[line[i]] = i;
                headerSize = line.size();
                // Every column must exist even when no row follows.
                for (const char* name :
                     {"ID", "name", "author", "songURL", "fileVersion", "storeID", "price", "starsToUnlock",
                      "maxBPM", "tickPerTile", "speedModifier", "speedPerStar", "type"})
                    if (!columns.count(name))
                        throw CatalogueError(std::string("the catalogue has no column \"") + name + "\"");
                return;
            }
            // Lines with more or fewer cells than the header are dropped without a message. This
            // test is also what keeps the positions used by `column` in range.
            if (line.size() != headerSize) return;
            auto song = std::make_shared<SongDataModel>();
            song->ID = integer(line, "ID", lineIndex);
            song->name = column(line, "name");
            song->author = column(line, "author");
            song->songURL = column(line, "songURL");
            // Some columns and fields have different names: fileVersion fills version, price fills
            // pricePrimary and starsToUnlock fills levelToUnlock.
            song->version = integer(line, "fileVersion", lineIndex);
            song->storeID = column(line, "storeID");
            song->pricePrimary = integer(line, "price", lineIndex);
            song->levelToUnlock = integer(line, "starsToUnlock", lineIndex);
            song->maxBPM = static_cast<float>(integer(line, "maxBPM", lineIndex));
            song->tickPerTile = integer(line, "tickPerTile", lineIndex);
            {
                // Read apart from the other numbers because it may have a fraction: a value such
                // as 1.25 would be refused by `integer`.
                const std::string& text = column(line, "speedModifier");
                auto value = engine::NumberText::ParseFloat(text);
                if (!value)
                    throw CatalogueError("line " + std::to_string(lineIndex) +
                                         ": \"speedModifier\" is not a number: \"" + text + "\"");
                song->speedModifier = *value;
            }
            (void)column(line, "speedPerStar");
            // The number is cast without a range check. A type that is neither New nor Hot puts
            // the song in the full list only.
            song->type = static_cast<SongItemType>(integer(line, "type", lineIndex));
            SongDataModelRef ref(song);
            if (song->type == SongItemType::New) fresh.push_back(ref);
            if (song->type == SongItemType::Hot) hot.push_back(ref);
            all.push_back(ref);
        });
    } catch (const CatalogueError& e) {
        engine::Log::Error(std::string("Could not read the song catalogue: ") + e.what());
        return false;
    }
    // Still 0 when the reader delivered no header line, in which case the output lists are left as
    // they were.
    if (headerSize == 0) return false;
    storeData.listAllSongs = std::move(all);
    storeData.listHotSongs = std::move(hot);
    storeData.listNewSongs = std::move(fresh);
    return true;
}

// ---- achievements ----

void GameManager::LoadLocalAchievementData() {
    // These two texts decide in RefreshAchievementData whether the device copies or the shipped
    // tables are used; a missing file simply leaves its text empty.
    rawPropertiesData = ReadText(FilePath(ACHIEVEMENT_PROPERTY_DATA_FILE));
    rawAchievementData = ReadText(FilePath(ACHIEVEMENT_DATA_FILE));
    LoadLocalAchievementValue();
}

// Reads just the two dumps, which hold the player's progress apart from the achievement tables
// themselves.
void GameManager::LoadLocalAchievementValue() {
    rawPropertyDump = ReadText(FilePath(ACHIEVEMENT_PROPERTY_DATA_DUMP_FILE));
    rawAchievementDump = ReadText(FilePath(ACHIEVEMENT_DATA_DUMP_FILE));
}

// Uses the device copies only when both are present. If either is empty, both tables come from the
// shipped assets, so properties and achievements are not mixed from two sources. onComplete is
// called on both paths once AchievementHelper has been initialized, even after the warning about a
// missing asset.
void GameManager::RefreshAchievementData(const std::function<void()>& onComplete,
                                         const std::function<void(std::string)>&) {
    if (rawPropertiesData.empty() || rawAchievementData.empty()) {
        auto properties = engine::Resources::LoadText(ACHIEVEMENT_PROPERTY_FILE);
        auto achievements = engine::Resources::LoadText(ACHIEVEMENT_FILE);
        if (!properties || !achievements)
            engine::Log::Warning("Can't read achievement data from resource =.=");
        AchievementHelper::InitializeWithCSV(properties.value_or(""), achievements.value_or(""));
        SaveAchievementData();
    } else {
        AchievementHelper::InitializeWithCSV(rawPropertiesData, rawAchievementData);
    }
    if (onComplete) onComplete();
}

// An empty text is not written, so it cannot replace a filled file on the device. The two texts
// are tested and saved independently.
void GameManager::SaveAchievementData() {
    if (!rawPropertiesData.empty())
        FileUtilities::SaveFileWithPassword(rawPropertiesData, FilePath(ACHIEVEMENT_PROPERTY_DATA_FILE),
                                            ENCRYPTION_KEY, true);
    if (!rawAchievementData.empty())
        FileUtilities::SaveFileWithPassword(rawAchievementData, FilePath(ACHIEVEMENT_DATA_FILE),
                                            ENCRYPTION_KEY, true);
}

// Takes fresh dumps from AchievementHelper, writes each to its file and puts a copy into the
// profile. OnUserDataConflictSolved reads those profile copies back, which is how progress travels
// with the profile. An empty dump leaves both its file and its profile field unchanged.
void GameManager::SaveAchievementValue() {
    rawPropertyDump = AchievementHelper::DumpCurrentProperties();
    rawAchievementDump = AchievementHelper::DumpUnlockedAndClaimedAchievements();
    auto* profile = ProfileHelper::Instance();
    if (!rawPropertyDump.empty()) {
        FileUtilities::SaveFileWithPassword(rawPropertyDump, FilePath(ACHIEVEMENT_PROPERTY_DATA_DUMP_FILE),
                                            ENCRYPTION_KEY, true);
        profile->SetAchievementPropertiesCSV(rawPropertyDump);
    }
    if (!rawAchievementDump.empty()) {
        FileUtilities::SaveFileWithPassword(rawAchievementDump, FilePath(ACHIEVEMENT_DATA_DUMP_FILE),
                                            ENCRYPTION_KEY, true);
        profile->SetAchievementUnlockedAndClaimedCSV(rawAchievementDump);
    }
}

// ---- localization ----

void GameManager::RefreshLocalizationData(const std::function<void()>& onComplete,
                                          const std::function<void(std::string)>&) {
    // A missing asset keeps the bytes already held and still counts as finished, so start-up can
    // go on.
    auto bytes = engine::Resources::LoadBytes(LOCALIZATION_DATA_FILE);
    if (bytes) {
        LocalizationData = std::move(*bytes);
    } else {
        engine::Log::Warning("Could not load localization data");
    }
    if (onComplete) onComplete();
}

// ---- profile file ----

void GameManager::LoadLocalUserData() {
    // A damaged or empty profile is kept aside (logged) and the copy before the last save is read instead.
    auto data = FileUtilities::DeserializeObjectFromFile<UserDataModel>(
        FilePath(USER_DATA_FILE), ENCRYPTION_KEY, true, "Could not de-serialize user data...");
    // The record is handed over to ProfileHelper; SaveUserData later fetches the serialized text
    // from there, so no second copy has to be kept in step here.
    ProfileHelper::Instance()->UseStoredUserData(std::move(data));
}

void GameManager::SaveUserData(bool) {
    auto* profile = ProfileHelper::Instance();
    if (!profile->RawUserData()) return;
    // Raised before the profile is serialized, so the text on disk carries the new number. Without
    // a profile record the method has already returned, and neither the number nor the file
    // changes.
    profile->IncreaseDataVersion();
    FileUtilities::SaveFileWithPassword(profile->SerializedUserData(), FilePath(USER_DATA_FILE),
                                        ENCRYPTION_KEY, true);
}

// Saves whichever way the pause flag is set. The initialization test keeps a pause early in
// start-up from writing a profile that is not ready yet. The local save comes first, so the push
// that follows works on the profile with its raised version.
void GameManager::OnApplicationPause(bool) {
    if (!ProfileHelper::Exists()) return;
    auto* profile = ProfileHelper::Instance();
    if (!profile->IsUserDataInitialized()) return;
    SaveUserData(false);
    profile->PushUserData(true);
}

// Makes the current level the last one and remembers its song. No direct save is needed: the
// announcement reaches OnGameDataChanged, which writes the file, provided Initialize has
// subscribed it. A level without song data keeps the previous lastPlaySongID, but the message is
// still sent.
void GameManager::StoreLastPlayLevel() {
    if (!sessionData) return;
    sessionData->lastLevel = sessionData->currentLevel;
    if (gameData && sessionData->lastLevel && sessionData->lastLevel->songData)
        gameData->lastPlaySongID = sessionData->lastLevel->songData->storeID;
    MessageBus::Annouce(gameDataChanged_);
}

// ---- download path ----

namespace {

// Tells only whether the device has a network connection. A request can still fail afterwards, so
// the download callbacks handle that separately.
bool Online() {
    return engine::Application::InternetReachability() != engine::NetworkReachability::NotReachable;
}

constexpr float DOWNLOAD_TIMEOUT = 15;

}  // namespace

// Asks the server whenever the device is online, without comparing versions first, since this
// record supplies the numbers the other two refreshes compare against. A failure goes to onError
// only if no record is held; otherwise it ends in onComplete with the record in memory.
void GameManager::RefreshGameVersionsData(std::function<void()> onComplete,
                                          std::function<void(std::string)> onError) {
    const bool needed = versionsData == nullptr;
    // Both wrappers accept an empty callback, since calling an empty std::function throws. They
    // capture by value because the download can finish after this method has returned.
    auto complete = [onComplete] {
        if (onComplete) onComplete();
    };
    auto error = [onError](const std::string& text) {
        if (onError) onError(text);
    };
    if (!Online()) {
        if (needed) return error("Fail to initial game version file");
        complete();
        Print("Can not connect to the Internet, using local game version data");
        return;
    }
    // The answer may arrive after this object has been destroyed. The callbacks test the Ref first
    // and then return without calling either of the caller's functions.
    engine::Ref<GameManager> self(this);
    AssetDownloader::Instance()->DownloadAsset(
        gameVersionURL, [](float) {},
        [self, needed, complete, error](const std::string& failure) {
            if (!self) return;
            if (needed) return error("Error trying to download game versions data \n " + failure);
            self->Print("Failed to download game versions data from the Internet, using local one");
            complete();
        },
        [self, needed, complete, error](engine::WebRequest& request) {
            if (!self) return;
            self->Print("Successfully download game versions from the internet");
            auto record = FileUtilities::DeserializeObjectFromText<GameVersionModel>(request.Text());
            if (record) {
                // Put in place before complete() runs, so a configuration or catalogue refresh
                // started from there already compares against the new numbers.
                self->versionsData = record;
                self->SaveGameVersionsData();
                return complete();
            }
            self->Print("Could not de-serialize game version data downloaded from server");
            if (needed) return error("Error trying to parse game version data \n ");
            self->Print("Failed to download game version data from the Internet, using local game version");
            complete();
        },
        DOWNLOAD_TIMEOUT);
}

// onComplete receives true only when a new configuration was put in place, and false when the held
// one stays in use. Refresh the versions first: with configVersion 4 held and 5 in the version
// record it downloads, with 5 and 5 it does not.
void GameManager::RefreshGameConfigData(std::function<void(bool)> onComplete,
                                        std::function<void(std::string)> onError) {
    auto complete = [onComplete](bool changed) {
        if (onComplete) onComplete(changed);
    };
    auto error = [onError](const std::string& text) {
        if (onError) onError(text);
    };
    // Version 0, the field's default, is treated as having no usable configuration, so a failure
    // then goes to onError. The comparison below comes first, however, so 0 against 0 still
    // finishes as unchanged.
    const bool needed = configs == nullptr || configs->configVersion == 0;
    const int version = versionsData ? versionsData->config : 0;
    if (configs && configs->configVersion == version) {
        Print("No changed in game config version, skipping updates...");
        return complete(false);
    }
    if (!Online()) {
        if (needed) return error("Fail to load configuration file");
        complete(false);
        Print("Can not connect to the Internet, using local game config");
        return;
    }
    engine::Ref<GameManager> self(this);
    AssetDownloader::Instance()->DownloadAndCacheAsset(
        configURL, version, [](float) {},
        [self, needed, complete, error](const std::string& failure) {
            if (!self) return;
            if (needed) return error("Error trying to download config data \n " + failure);
            self->Print("Failed to download game data from the Internet, using local game config");
            complete(false);
        },
        [self, needed, version, complete, error](engine::WebRequest& request) {
            if (!self) return;
            self->Print("Successfully download game config");
            auto record = FileUtilities::DeserializeObjectFromText<GameConfigModel>(request.Text());
            if (record) {
                // The requested version replaces any number inside the downloaded text. If the two
                // differed, the next refresh would see a mismatch and download again.
                record->configVersion = version;
                // Replaces the record as a whole, including the fields set by
                // ApplyFlightOverrides, rather than merging into it.
                self->configs = record;
                self->SaveGameConfigData();
                self->Print("New game config data loaded, version: " + std::to_string(version));
                return complete(true);
            }
            self->Print("Could not de-serialize game data downloaded from server");
            if (needed) return error("Error trying to parse config data \n ");
            self->Print("Failed to download game data from the Internet, using local game config");
            complete(false);
        },
        true, DOWNLOAD_TIMEOUT);
}

// Needs the configuration for the download address, so it has to be refreshed or loaded first;
// without one this is an error even when a catalogue is held. The flag passed to onComplete tells
// whether new songs were put in place.
void GameManager::RefreshStoreData(std::function<void(bool)> onComplete, std::function<void(std::string)> onError) {
    auto complete = [onComplete](bool changed) {
        if (onComplete) onComplete(changed);
    };
    auto error = [onError](const std::string& text) {
        if (onError) onError(text);
    };
    if (!configs) return error("Config is null");
    // A catalogue without songs counts as missing, so the constructor's empty record does not hide
    // a failed download.
    const bool needed = storeData == nullptr || storeData->listAllSongs.empty();
    const int version = versionsData ? versionsData->store : 0;
    if (storeData && storeData->version == version) {
        Print("No changes to store data, skipping updates...");
        return complete(false);
    }
    if (!Online()) {
        if (needed) return error("Fail to load store data file");
        complete(false);
        Print("Can not connect to the Internet, using local game store data");
        return;
    }
    engine::Ref<GameManager> self(this);
    AssetDownloader::Instance()->DownloadAndCacheAsset(
        configs->storeDataURL, version, [](float) {},
        [self, needed, complete, error](const std::string& failure) {
            if (!self) return;
            if (needed) return error("Error trying to download store data \n " + failure);
            engine::Log::Info("Failed to download game data from the Internet, using local game store data");
            complete(false);
        },
        [self, needed, version, complete, error](engine::WebRequest& request) {
            if (!self) return;
            engine::Log::Info("Successfully download store data");
            // Parses into the record already held, so others sharing it see the new songs too.
            // This cannot damage the current list, because ParseStoreData writes its results only
            // on success.
            auto record = self->storeData ? self->storeData : std::make_shared<StoreDataModel>();
            if (ParseStoreData(request.Text(), *record)) {
                record->version = version;
                self->storeData = record;
                self->SaveStoreData();
                engine::Log::Info("New game store data loaded, version: " + std::to_string(version));
                return complete(true);
            }
            engine::Log::Info("Could not de-serialize game data downloaded from server");
            if (needed) return error("Error trying to parse store data");
            engine::Log::Info("Failed to download game data from the Internet, using local store data");
            complete(false);
        },
        true, DOWNLOAD_TIMEOUT);
}

void GameManager::SaveGameVersionsData() {
    if (versionsData)
        FileUtilities::SerializeObjectToFile(versionsData, FilePath(GAME_VERSION_DATA_FILE), ENCRYPTION_KEY, true);
}

void GameManager::SaveGameConfigData() {
    if (configs) FileUtilities::SerializeObjectToFile(configs, FilePath(GAME_CONFIG_FILE), ENCRYPTION_KEY, true);
}

void GameManager::SaveStoreData() {
    if (storeData) FileUtilities::SerializeObjectToFile(storeData, FilePath(STORE_DATA_FILE), ENCRYPTION_KEY, true);
}

// The dumps are written only when the helper reports a change, which saves two file writes on
// other messages.
void GameManager::OnAchievementDataChanged(const Message&) {
    const auto* helper = AchievementHelper::Instance();
    if (helper && helper->IsDataChanged) SaveAchievementValue();
}

// ---- font and device ----

void GameManager::SetupGameFont(const std::string& language) {
    // Matches part of the text, so a longer language name that contains the word is accepted as
    // well.
    auto has = [&](const char* word) { return language.find(word) != std::string::npos; };
    // Each language group has its own slot, resource and error text. A language outside these
    // groups returns early and keeps the font already in use.
    std::string* slot = nullptr;
    const char* resource = nullptr;
    const char* error = nullptr;
    if (has("Vietnamese") || has("English") || has("Russian")) {
        slot = &defaultFont;
        resource = FONT_RESOURCE_DEFAULT;
        error = "Can't load default font from resource. No text will be shown";
    } else if (has("Japanese")) {
        slot = &japaneseFont;
        resource = FONT_RESOURCE_JAPANESE;
        error = "Can't load Japanese font from resource. No text will be shown";
    } else if (has("Korean")) {
        slot = &koreanFont;
        resource = FONT_RESOURCE_KOREAN;
        error = "Can't load Korean font from resource. No text will be shown";
    } else {
        return;
    }
    // A filled slot means an earlier call found the font, so switching back to it skips the
    // lookup. After a failure the slot stays empty, the current font is kept and the next call
    // tries again.
    if (slot->empty()) {
        // A font file shipped under the name, else the installed face the font library maps it to.
        const bool available = engine::Resources::Exists(resource) ||
                               engine::FontLibrary::Shared().IsInstalled(resource);
        if (!available) {
            engine::Log::Error(error);
            return;
        }
        *slot = resource;
    }
    referenceFontAtlas = *slot;
    ui::Label::SetReferenceFont(referenceFontAtlas);
}

// Asks Android once and returns the remembered answer afterwards. The result is an empty optional
// when the id could not be read, so callers have to test it.
const std::optional<std::string>& GameManager::DeviceID() {
    if (!deviceIdRead_) {
        // Set before the attempt, so a call that throws also counts as made and is not repeated.
        deviceIdRead_ = true;
        try {
            android::JavaObject activity = android::Player::CurrentActivity();
            android::JavaObject resolver = activity.Call("getContentResolver").AsObject();
            android::JavaClass secure("android.provider.Settings$Secure");
            auto answer = secure.CallStatic("getString", {resolver, std::string("android_id")});
            // An answer that is not text leaves the optional empty instead of storing a made-up
            // id.
            if (answer.IsText()) deviceId_ = answer.AsText();
            resolver.Dispose();
            activity.Dispose();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Could not read the device id: ") + e.what());
        }
    }
    return deviceId_;
}

}  // namespace Nuvo::Keyrun
