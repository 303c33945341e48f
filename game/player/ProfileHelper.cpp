/*
 * Holds the player's profile in memory as one shared record and guards access to it. Initialize()
 * sets the device id and bus subscription; InitializeUserData() then has GameManager load the
 * record and opens the getters and setters gated on isInit. Changes take two routes to disk: lives
 * and diamonds save at once outside the play screen, while other changes may only raise
 * isUserDatachanged, which PushUserData() clears as it saves. SaveLocalUserData() refreshes the
 * device id and achievement texts before GameManager writes.
 */
#include "game/player/ProfileHelper.h"

#include "game/foundation/MessageBus.h"
#include "game/player/AchievementHelper.h"
#include "game/player/GameManager.h"
#include "game/player/HighScoreManager.h"
#include "platform/engine/JsonRecord.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"
#include "platform/engine/SafeFile.h"

namespace Nuvo::Keyrun {

namespace {
using Nuvo::Utils::MessageBus::MessageBus;
using Nuvo::Utils::MessageBus::MessageBusType;

// The function-local static runs its lambda on the first call only, so repeated Initialize() calls
// register a single reset. The reset drops the screen callbacks too, after which both screen
// checks answer false until they are set again.
bool RegisterStaticsReset() {
    static bool once = [] {
        engine::RegisterReset([] {
            ProfileHelper::currentDevice.clear();
            ProfileHelper::isPlayScreenCurrent = nullptr;
            ProfileHelper::isSplashScreenCurrent = nullptr;
        });
        return true;
    }();
    return once;
}
}  // namespace

std::string ProfileHelper::currentDevice;
// The two message objects are built once and reused for every announcement. They carry only their
// type here, so a listener reads the new amount from the profile.
std::shared_ptr<ProfileHelper::Message> ProfileHelper::MSG_LIFE_CHANGED =
    std::make_shared<ProfileHelper::Message>(MessageBusType::LifeChanged);
std::shared_ptr<ProfileHelper::Message> ProfileHelper::MSG_DIAMOND_CHANGED =
    std::make_shared<ProfileHelper::Message>(MessageBusType::DiamondChanged);
std::function<bool()> ProfileHelper::isPlayScreenCurrent;
std::function<bool()> ProfileHelper::isSplashScreenCurrent;

// Must run before a profile is created or saved, because currentDevice is copied into the record
// at those points. A missing device id becomes an empty string.
void ProfileHelper::Initialize(const std::function<void(bool)>& onInitializeCompleted) {
    RegisterStaticsReset();
    currentDevice = GameManager::Instance()->DeviceID().value_or("");
    // Guards against a second subscription when Initialize() is called again, which OnDestroy()
    // would not balance with its single Unsubscribe.
    if (!subscribed_) {
        MessageBus::Instance()->Subscribe(MessageBusType::AchievementDataChanged, this,
                                          &ProfileHelper::OnAchievementDataChanged);
        subscribed_ = true;
    }
    if (onInitializeCompleted) onInitializeCompleted(true);
}

void ProfileHelper::OnDestroy() {
    // Instance() is reached only if the bus still exists, since teardown order may have removed it
    // first.
    if (subscribed_ && MessageBus::Exists())
        MessageBus::Instance()->Unsubscribe(MessageBusType::AchievementDataChanged, this,
                                            &ProfileHelper::OnAchievementDataChanged);
    subscribed_ = false;
    MonoSingleton<ProfileHelper>::OnDestroy();
}

void ProfileHelper::InitializeUserData(const std::function<void(bool)>& onInitializeCompleted) {
    GameManager::Instance()->LoadLocalUserData();
    // Set only after the load call, so a MaxLife() call made during it returns DEFAULT_LIFE rather
    // than a configured maximum.
    isInit = true;
    if (onInitializeCompleted) onInitializeCompleted(true);
}

// Only marks the profile as changed. The achievement texts are collected later, when
// SaveLocalUserData() runs.
void ProfileHelper::OnAchievementDataChanged(const Message&) {
    if (rawUserData) isUserDatachanged = true;
}

// ---- reading and writing ----

void ProfileHelper::DeserializeUserData(const std::string& json) {
    // Empty text counts as "no profile yet" and gets a new one without an error or a kept-aside
    // file; only text that fails to parse takes the path below.
    if (json.empty()) {
        SetRawUserData(PrepareNewUserData());
        return;
    }
    auto parsed = ParseUserDataModel(json);
    if (!parsed) {
        engine::Log::Error("Could not de-serialize user data...");
        // The damaged file is kept for inspection and a new profile takes its place, so start-up goes on.
        const std::string& path = GameManager::Instance()->FilePath(GameManager::USER_DATA_FILE);
        if (auto aside = engine::SafeFile::KeepAside(path))
            engine::Log::Warning("Damaged profile kept as " + *aside + "; starting a new profile");
        parsed = PrepareNewUserData();
    }
    SetRawUserData(std::move(parsed));
}

void ProfileHelper::UseStoredUserData(std::shared_ptr<UserDataModel> data) {
    SetRawUserData(data ? std::move(data) : PrepareNewUserData());
}

// Builds the record without installing it; callers pass it to SetRawUserData(). Lives come from
// MaxLife(), so before isInit is set a new profile starts with 20.
std::shared_ptr<UserDataModel> ProfileHelper::PrepareNewUserData() {
    auto data = std::make_shared<UserDataModel>();
    data->life = MaxLife();
    data->diamond = DEFAULT_DIAMOND;
    data->lastsyncDevice = currentDevice;
    return data;
}

// Returns null on a parse failure, so a half-filled record never reaches the caller.
std::shared_ptr<UserDataModel> ProfileHelper::ParseUserDataModel(const std::string& json) {
    auto data = std::make_shared<UserDataModel>();
    if (!engine::FromJsonText(json, *data)) return nullptr;
    return data;
}

std::string ProfileHelper::SerializedUserData() const {
    return rawUserData ? engine::ToJsonText(*rawUserData) : std::string();
}

std::string ProfileHelper::GetJSONString(const UserDataModel& data) const {
    return engine::ToJsonText(data);
}

// Replaces the whole record, so references and pointers handed out by ListBoughtSongs() and
// ListHighScore() must not be kept across this call. Passing null removes the profile but leaves
// isUserDataInitialized as it was.
void ProfileHelper::SetRawUserData(std::shared_ptr<UserDataModel> data) {
    rawUserData = std::move(data);
    if (rawUserData) isUserDataInitialized = true;
}

void ProfileHelper::SaveLocalUserData() {
    if (!rawUserData) return;
    rawUserData->lastsyncDevice = currentDevice;
    // Both achievement texts are overwritten from AchievementHelper on every save, so a value set
    // through the CSV setters lasts in the record only until then.
    rawUserData->achievementPropertiesValueCSV = AchievementHelper::DumpCurrentProperties();
    rawUserData->achievementUnlockedAndClaimedCSV = AchievementHelper::DumpUnlockedAndClaimedAchievements();
    GameManager::Instance()->SaveUserData(false);
}

// The argument is ignored. With no profile the changed flag stays as it is; otherwise it is
// cleared before the save.
void ProfileHelper::PushUserData(bool) {
    if (!rawUserData) {
        engine::Log::Warning("Trying to push null data. No-go.");
        return;
    }
    isUserDatachanged = false;
    SaveLocalUserData();
}

void ProfileHelper::IncreaseDataVersion() {
    if (!rawUserData) return;
    rawUserData->lastsyncDevice = currentDevice;
    rawUserData->dataVersion += 1;
}

bool ProfileHelper::OnPlayScreen() {
    return isPlayScreenCurrent && isPlayScreenCurrent();
}

bool ProfileHelper::OnSplashScreen() {
    return isSplashScreenCurrent && isSplashScreenCurrent();
}

// Loops without end, yielding a frame before each check, so several changes within one frame lead
// to one push. Changes made on the play or splash screen keep the flag raised and are pushed on
// the first check after leaving it.
engine::Routine ProfileHelper::CheckPushUserData() {
    while (true) {
        co_await engine::NextFrame{};
        if (isUserDatachanged && !OnPlayScreen() && !OnSplashScreen()) {
            PushUserData(true);
            isUserDatachanged = false;
        }
    }
}

// ---- properties ----

int ProfileHelper::CurrentLife() const {
    return isInit && rawUserData ? rawUserData->life : 0;
}

// Stores the value as given, without clamping it to MaxLife(). oldLife is updated even when
// nothing changes: setting 5 over 5 leaves oldLife at 5 and returns before any save or message,
// while setting 4 over 5 leaves oldLife at 5 and announces.
void ProfileHelper::SetCurrentLife(int value) {
    if (!isInit || !rawUserData) return;
    oldLife = rawUserData->life;
    rawUserData->life = value;
    if (oldLife == value) return;
    engine::Log::Info("Setting lives to " + std::to_string(value));
    isUserDatachanged = true;
    if (!OnPlayScreen()) SaveLocalUserData();
    // Announced last, so listeners that read the profile or oldLife see the finished change.
    MessageBus::Annouce(MSG_LIFE_CHANGED);
}

int ProfileHelper::CurrentDiamond() const {
    return isInit && rawUserData ? rawUserData->diamond : 0;
}

void ProfileHelper::SetCurrentDiamond(int value) {
    if (!isInit || !rawUserData) return;
    oldDiamond = rawUserData->diamond;
    rawUserData->diamond = value;
    if (oldDiamond == value) return;
    if (!OnPlayScreen()) SaveLocalUserData();
    isUserDatachanged = true;
    MessageBus::Annouce(MSG_DIAMOND_CHANGED);
}

// Falls back to DEFAULT_LIFE until the profile is initialised or while there is no configuration.
// After that the linked-account flag in the record picks the maximum, and a missing record counts
// as a guest.
int ProfileHelper::MaxLife() const {
    if (!isInit) return DEFAULT_LIFE;
    auto* configs = GameManager::Instance()->GameConfigs();
    if (!configs) return DEFAULT_LIFE;
    return rawUserData && rawUserData->isLoggedInFacebook ? configs->maxLifeLinkedUser
                                                          : configs->maxLifeGuestUser;
}

double ProfileHelper::LastLifeCountdownUnixTimeStamp() const {
    return isInit && rawUserData ? rawUserData->timeStartCountdown : 0;
}

// Raises the changed flag but does not save, so the stamp reaches disk with the next save from
// elsewhere.
void ProfileHelper::SetLastLifeCountdownUnixTimeStamp(double value) {
    if (!isInit || !rawUserData) return;
    if (rawUserData->timeStartCountdown == value) return;
    rawUserData->timeStartCountdown = value;
    isUserDatachanged = true;
}

int64_t ProfileHelper::TimeToResumeAds() const {
    return rawUserData ? rawUserData->timeToResumeAds : 0;
}

// Unlike the life and diamond setters, this needs only a record, not isInit, and marks a change
// even for an equal value.
void ProfileHelper::SetTimeToResumeAds(int64_t value) {
    if (!rawUserData) return;
    rawUserData->timeToResumeAds = value;
    isUserDatachanged = true;
}

std::vector<std::string>& ProfileHelper::ListBoughtSongs() {
    if (rawUserData) return rawUserData->listBoughtSongs;
    // Without a profile a buyer gets a scratch list; nothing added there is kept.
    static std::vector<std::string> scratch;
    // Emptied on each call so that one caller's additions are not seen by the next.
    scratch.clear();
    return scratch;
}

// Points into the live record, so edits take effect directly, but they do not raise the changed
// flag; the caller has to arrange the save.
std::vector<ScoreItemModel>* ProfileHelper::ListHighScore() {
    return isInit && rawUserData ? &rawUserData->listHighscore : nullptr;
}

void ProfileHelper::SetListHighScore(std::vector<ScoreItemModel> list) {
    if (isInit && rawUserData) rawUserData->listHighscore = std::move(list);
}

std::string ProfileHelper::AchievementPropertiesCSV() const {
    return isInit && rawUserData ? rawUserData->achievementPropertiesValueCSV : std::string();
}

void ProfileHelper::SetAchievementPropertiesCSV(std::string text) {
    if (isInit && rawUserData) rawUserData->achievementPropertiesValueCSV = std::move(text);
}

std::string ProfileHelper::AchievementUnlockedAndClaimedCSV() const {
    return isInit && rawUserData ? rawUserData->achievementUnlockedAndClaimedCSV : std::string();
}

void ProfileHelper::SetAchievementUnlockedAndClaimedCSV(std::string text) {
    if (isInit && rawUserData) rawUserData->achievementUnlockedAndClaimedCSV = std::move(text);
}

int ProfileHelper::TotalStars() const {
    return HighScoreManager::Instance()->TotalStars();
}
int ProfileHelper::TotalCrowns() const {
    return HighScoreManager::Instance()->TotalCrowns();
}

}  // namespace Nuvo::Keyrun
