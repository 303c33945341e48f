#include "framework/save/SaveDataHelper.h"

#include <exception>
#include <utility>

#include "framework/AES.h"
#include "framework/EventCenter.h"
#include "framework/Events.h"
#include "framework/FileHelper.h"
#include "framework/GlobalContext.h"
#include "framework/Json.h"
#include "framework/Paths.h"
#include "framework/VtDebug.h"
#include "framework/online/VtAuthentication.h"
#include "framework/online/VtMultiplayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SafeFile.h"

namespace Vantor {
namespace {

bool Cipher() { return GlobalContext::Environment().ShouldEncryptSaveData(); }

std::string FilePath() { return Paths::Combine(SaveDataHelper::Directory(), SaveDataHelper::FILENAME); }

// Runs `onEnd` when a task's frame is dropped before the task finished (its host went away).
struct EndGuard {
    std::function<void()> onEnd;
    bool finished = false;
    ~EndGuard() {
        if (finished || !onEnd) return;
        try {
            onEnd();
        } catch (...) {
        }
    }
};

constexpr const char* NOT_LOGGED_IN_DOWNLOAD = "Vantor cloud save downloading failed, error = client is not logged in";
constexpr const char* NOT_LOGGED_IN_UPLOAD = "Vantor cloud save uploading failed, error = client is not logged in";

}  // namespace

void SaveDataHelper::Initialize() {
    saveData_ = LoadDocument();
    lastUpdateTimeBeforeLaunch_ = saveData_->LastUpdateTime();
    // A write still waiting for the next frame is made when the program quits, not lost with that frame.
    std::weak_ptr<int> life = life_;
    engine::Engine::AddQuitHook(TAG, [life] {
        if (!life.expired() && Exists() && Instance()->isScheduleSaving_) Instance()->SaveImmediate();
    });
}

std::shared_ptr<SaveData> SaveDataHelper::LoadDocument() {
    // The file, else the copy the write before it kept; a damaged copy is kept aside, with one line.
    std::shared_ptr<SaveData> document;
    engine::SafeFile::ReadStored(
        FilePath(), TAG,
        [&document](const std::string& bytes, std::string& why) {
            std::string text = FileHelper::DecodeText(bytes);
            if (text.empty()) {
                why = "empty";
                return false;
            }
            std::string cipherWhy;
            // A text that does not decipher is read as it stands: one written before the cipher was on.
            if (Cipher())
                if (auto plain = AES::TryDecrypt(text, cipherWhy)) text = *std::move(plain);
            auto json = Json::parse(text, nullptr, false);
            if (json.is_discarded() || !json.is_object()) {
                why = cipherWhy.empty() ? "not a JSON object" : "cannot decipher: " + cipherWhy;
                return false;
            }
            document = std::make_shared<SaveData>(std::optional<std::string>(text));
            return !document->WasUnreadable();
        },
        "starting with an empty store");
    return document ? document : std::make_shared<SaveData>();
}

void SaveDataHelper::Listed(const std::string& key) {
    currentSaveKeyList_.push_back(key);
    Save();
}

void SaveDataHelper::SetBool(const std::string& key, bool value) {
    saveData_->SetBool(key, value);
    Listed(key);
}
void SaveDataHelper::SetInt(const std::string& key, int value) {
    saveData_->SetInt(key, value);
    Listed(key);
}
void SaveDataHelper::SetLong(const std::string& key, int64_t value) {
    saveData_->SetLong(key, value);
    Listed(key);
}
void SaveDataHelper::SetFloat(const std::string& key, float value) {
    saveData_->SetFloat(key, value);
    Listed(key);
}
void SaveDataHelper::SetDouble(const std::string& key, double value) {
    saveData_->SetDouble(key, value);
    Listed(key);
}
void SaveDataHelper::SetString(const std::string& key, const std::optional<std::string>& value) {
    saveData_->SetString(key, value);
    Listed(key);
}
void SaveDataHelper::SetDateTime(const std::string& key, engine::DateTime value) {
    saveData_->SetDateTime(key, value);
    Listed(key);
}

bool SaveDataHelper::DeleteKey(const std::string& key) {
    const bool removed = saveData_->DeleteKey(key);
    Save();
    return removed;
}

void SaveDataHelper::DeleteAll() {
    saveData_->DeleteAll();
    Save();
}

void SaveDataHelper::DeleteSaveFile() {
    if (Exists()) Instance()->saveData_->DeleteAll();
    FileHelper::DeleteFile(Directory(), FILENAME);
}

engine::Routine SaveDataHelper::WriteTask(std::weak_ptr<int> life) {
    // A dropped task (its host destroyed) still writes what was pending.
    EndGuard guard{[life] {
        if (life.expired() || !Exists()) return;
        if (Instance()->isScheduleSaving_) Instance()->SaveImmediate();
    }};
    co_await engine::NextFrame{};
    guard.finished = true;
    if (life.expired() || !Exists()) co_return;
    // A SaveImmediate in between already wrote.
    if (Instance()->isScheduleSaving_) Instance()->SaveImmediate();
}

void SaveDataHelper::Save() {
    auto* root = GlobalContext::Instance();
    if (!root) {
        SaveImmediate();
        return;
    }
    if (isScheduleSaving_) return;
    isScheduleSaving_ = true;
    // A root that refuses the task (inactive, or being destroyed) would leave the mark set for good and
    // every later save absorbed by it: write at once instead, as without a root.
    if (root->StartCoroutine(WriteTask(life_)) == 0) SaveImmediate();
}

void SaveDataHelper::SaveImmediate() {
    const std::string text = saveData_->Serialize();
    bool written = FileHelper::SaveFile(Directory(), FILENAME, text, Cipher());
    // The store is written seldom (often only at the first launch): it keeps a backup from its first write
    // (the same write made twice, through the one cipher path).
    if (written && !engine::SafeFile::HasBackup(FilePath()))
        written = FileHelper::SaveFile(Directory(), FILENAME, text, Cipher());
    isScheduleSaving_ = false;
    // A failed write announces nothing: its keys and callback wait for the next good write.
    if (!written) return;
    OnSaveFinishEvent finished;
    finished.keyList = std::exchange(currentSaveKeyList_, {});
    if (auto callback = std::exchange(overrideSaveDataCallback_, nullptr)) callback();
    EventCenter::PostEvent(finished);
}

void SaveDataHelper::OverrideSaveData(std::shared_ptr<SaveData> saveData, std::function<void()> finishCallback) {
    saveData_ = saveData ? std::move(saveData) : std::make_shared<SaveData>();
    overrideSaveDataCallback_ = std::move(finishCallback);
    Save();
}

std::string SaveDataHelper::ToSaveText() const {
    std::string text = saveData_->Serialize();
    return Cipher() ? AES::Encrypt(text) : text;
}

std::shared_ptr<SaveData> SaveDataHelper::FromSaveText(const std::string& text) {
    return std::make_shared<SaveData>(Cipher() ? AES::Decrypt(text) : text);
}

std::string SaveDataHelper::Directory() { return Paths::DocumentsDirectory(); }

void SaveDataHelper::DownloadCloudSave(OnDownloadCloudSaveCallback callback) {
    auto* account = VtAuthentication::Instance();
    if (!account->IsLogin()) {
        VtDebug::LogError(TAG, NOT_LOGGED_IN_DOWNLOAD);
        if (callback) callback(nullptr);
        return;
    }
    std::weak_ptr<int> life = life_;
    VtMultiplayer::Instance()->GetUserShareData(
        account->UserId(), account->AuthToken(), account->UserId(), true,
        [life, callback](const VtMultiplayer::GetUserShareDataResult& result) {
            if (life.expired()) return;
            std::shared_ptr<SaveData> document;
            if (result.isSuccess) {
                document = std::make_shared<SaveData>(std::optional<std::string>(result.data));
            } else {
                VtDebug::LogErrorFormat(TAG, "Vantor cloud save downloading failed, error = {0}", result.ToString());
            }
            if (callback) callback(document);
        });
}

engine::Routine SaveDataHelper::UploadTask(std::weak_ptr<int> life) {
    EndGuard guard{[life] {
        if (!life.expired() && Exists()) Instance()->isScheduleUploadCloud_ = false;
    }};
    co_await engine::NextFrame{};
    guard.finished = true;
    if (life.expired() || !Exists()) co_return;
    Instance()->UploadCloudSaveImmediate();
}

void SaveDataHelper::UploadCloudSave() {
    if (!VtAuthentication::Instance()->IsLogin()) {
        VtDebug::LogError(TAG, NOT_LOGGED_IN_UPLOAD);
        return;
    }
    auto* root = GlobalContext::Instance();
    if (!root) {
        UploadCloudSaveImmediate();
        return;
    }
    if (isScheduleUploadCloud_) return;
    isScheduleUploadCloud_ = true;
    if (root->StartCoroutine(UploadTask(life_)) == 0) UploadCloudSaveImmediate();  // refused: as without a root
}

void SaveDataHelper::UploadCloudSaveImmediate() {
    isScheduleUploadCloud_ = false;
    auto* account = VtAuthentication::Instance();
    if (!account->IsLogin()) {
        VtDebug::LogError(TAG, NOT_LOGGED_IN_UPLOAD);
        return;
    }
    VtMultiplayer::Instance()->UpdateUserShareDataLarge(
        account->UserId(), account->AuthToken(), saveData_->Serialize(), [](const HttpRequestResult& result) {
            if (result.isSuccess) {
                VtDebug::Debug(TAG, "Vantor cloud save uploaded");
            } else {
                VtDebug::LogErrorFormat(TAG, "Vantor cloud save uploading failed, error = {0}", result.ToString());
            }
        });
}

}  // namespace Vantor
