#pragma once
// The framework's save store: one SaveData document kept in memory and written as the file "saveData"
// in the documents folder (enciphered with the string cipher while the settings' encryptSaveData is on).
// The document in memory is the truth; the file follows it within a frame: any number of sets in one
// frame make one write at the start of the next, announced by OnSaveFinishEvent with the keys set since
// the previous write. A write still pending when the program quits is made then. A write that fails is logged
// and shown by FileHelper; its keys and its override callback wait for the next write that succeeds, and no
// event is posted for it.
//
// A file that cannot be read as a document (empty, cut short, not deciphered, not a JSON object) is kept
// aside ("saveData.damaged-<time>") and the copy of the write before it is tried, with one error line for
// the damage; when none reads, the store starts empty. The first write is made twice, so that copy exists
// from the start.
//
// The cloud copy is the document's plain JSON text stored as the device account's shared data.
// Main thread only; writes and uploads scheduled for the next frame run as tasks on the framework root.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "framework/save/SaveData.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Routine.h"

namespace Vantor {

class SaveDataHelper : public Singleton<SaveDataHelper> {
public:
    static constexpr const char* TAG = "SaveData";
    static constexpr const char* FILENAME = "saveData";

    // Receives a downloaded document, or none when the download failed.
    using OnDownloadCloudSaveCallback = std::function<void(std::shared_ptr<SaveData>)>;

    // Loads the file (see above).
    void Initialize() override;

    bool HasKey(const std::string& key) const { return saveData_->HasKey(key); }
    bool GetBool(const std::string& key, bool defaultValue) const { return saveData_->GetBool(key, defaultValue); }
    int GetInt(const std::string& key, int defaultValue) const { return saveData_->GetInt(key, defaultValue); }
    int64_t GetLong(const std::string& key, int64_t defaultValue) const {
        return saveData_->GetLong(key, defaultValue);
    }
    float GetFloat(const std::string& key, float defaultValue) const { return saveData_->GetFloat(key, defaultValue); }
    double GetDouble(const std::string& key, double defaultValue) const {
        return saveData_->GetDouble(key, defaultValue);
    }
    std::string GetString(const std::string& key, const std::string& defaultValue) const {
        return saveData_->GetString(key, defaultValue);
    }
    engine::DateTime GetDateTime(const std::string& key, engine::DateTime defaultValue) const {
        return saveData_->GetDateTime(key, defaultValue);
    }

    // Each set stores the value, lists the key for the next write's event and schedules that write.
    void SetBool(const std::string& key, bool value);
    void SetInt(const std::string& key, int value);
    void SetLong(const std::string& key, int64_t value);
    void SetFloat(const std::string& key, float value);
    void SetDouble(const std::string& key, double value);
    void SetString(const std::string& key, const std::optional<std::string>& value);
    void SetString(const std::string& key, const char* value) {
        SetString(key, value ? std::optional<std::string>(value) : std::nullopt);
    }
    void SetDateTime(const std::string& key, engine::DateTime value);

    // Change the document and schedule a write; they list no key.
    bool DeleteKey(const std::string& key);
    void DeleteAll();
    // Empties the live store's document (when there is one) and deletes the file, without writing.
    static void DeleteSaveFile();

    // Schedules a write for the next frame (at once when there is no framework root); a write already
    // pending absorbs the request.
    void Save();
    // Writes now.
    void SaveImmediate();
    // Replaces the whole document (none: an empty one), schedules a write and runs finishCallback
    // right after that write.
    void OverrideSaveData(std::shared_ptr<SaveData> saveData, std::function<void()> finishCallback = nullptr);

    // The document's JSON text, enciphered while encryptSaveData is on; FromSaveText is the reverse.
    std::string ToSaveText() const;
    static std::shared_ptr<SaveData> FromSaveText(const std::string& text);

    static std::string Directory();
    engine::DateTime LastUpdateTime() const { return saveData_->LastUpdateTime(); }
    engine::DateTime LastUpdateTimeBeforeLaunch() const { return lastUpdateTimeBeforeLaunch_; }
    bool EnableLastUpdateTime() const { return saveData_->EnableLastUpdateTime(); }
    void SetEnableLastUpdateTime(bool enable) { saveData_->SetEnableLastUpdateTime(enable); }

    // The cloud copy through the device account (VtAuthentication) and its shared data (VtMultiplayer).
    // A download needs a logged-in account; the callback receives the document made from the stored
    // text (never deciphered), or none on failure.
    void DownloadCloudSave(OnDownloadCloudSaveCallback callback);
    // Uploads at the next frame (at once without a root); at most one upload pending.
    void UploadCloudSave();
    void UploadCloudSaveImmediate();

    // Generic forms, forwarded to the document and scheduled like the other sets.
    template <class T>
    void SetList(const std::string& key, const std::vector<T>& list) {
        saveData_->SetList(key, list);
        Listed(key);
    }
    template <class T>
    std::vector<T> GetList(const std::string& key, std::vector<T> defaultValue = {}) const {
        return saveData_->GetList(key, std::move(defaultValue));
    }
    template <class K, class V>
    void SetDictionary(const std::string& key, const std::map<K, V>& map) {
        saveData_->SetDictionary(key, map);
        Listed(key);
    }
    template <class K, class V>
    std::map<K, V> GetDictionary(const std::string& key, std::map<K, V> defaultValue = {}) const {
        return saveData_->GetDictionary(key, std::move(defaultValue));
    }
    template <class T>
    void SetClass(const std::string& key, const T& record) {
        saveData_->SetClass(key, record);
        Listed(key);
    }
    template <class T>
    T GetClass(const std::string& key, T defaultValue = {}) const {
        return saveData_->GetClass(key, std::move(defaultValue));
    }
    template <class T>
    void SetEnum(const std::string& key, T value) {
        saveData_->SetEnum(key, value);
        Listed(key);
    }
    template <class T>
    T GetEnum(const std::string& key, T defaultValue) const {
        return saveData_->GetEnum(key, defaultValue);
    }

    template <class T>
    void SetSerializableList(const std::string& key, const SerializableList<T>& list) {
        saveData_->SetSerializableList(key, list);
        Listed(key);
    }
    template <class T>
    SerializableList<T> GetSerializableList(const std::string& key, SerializableList<T> defaultValue = {}) const {
        return saveData_->GetSerializableList(key, std::move(defaultValue));
    }
    template <class T>
    void SetSerializableArray(const std::string& key, const SerializableArray<T>& array) {
        saveData_->SetSerializableArray(key, array);
        Listed(key);
    }
    template <class T>
    SerializableArray<T> GetSerializableArray(const std::string& key, SerializableArray<T> defaultValue = {}) const {
        return saveData_->GetSerializableArray(key, std::move(defaultValue));
    }
    template <class K, class V>
    void SetSerializableDictionary(const std::string& key, const SerializableDictionary<K, V>& map) {
        saveData_->SetSerializableDictionary(key, map);
        Listed(key);
    }
    template <class K, class V>
    SerializableDictionary<K, V> GetSerializableDictionary(const std::string& key,
                                                           SerializableDictionary<K, V> defaultValue = {}) const {
        return saveData_->GetSerializableDictionary(key, std::move(defaultValue));
    }

    // The live document (replaced by OverrideSaveData).
    const std::shared_ptr<SaveData>& Data() const { return saveData_; }
    bool IsScheduleSaving() const { return isScheduleSaving_; }
    bool IsScheduleUploadCloud() const { return isScheduleUploadCloud_; }
    const std::vector<std::string>& CurrentSaveKeyList() const { return currentSaveKeyList_; }

private:
    void Listed(const std::string& key);
    static engine::Routine WriteTask(std::weak_ptr<int> life);
    static engine::Routine UploadTask(std::weak_ptr<int> life);
    // Loads the file's text; none when missing. A damaged file is kept aside and the previous copy read.
    static std::shared_ptr<SaveData> LoadDocument();

    std::shared_ptr<SaveData> saveData_ = std::make_shared<SaveData>();
    bool isScheduleSaving_ = false;
    bool isScheduleUploadCloud_ = false;
    std::vector<std::string> currentSaveKeyList_;
    std::function<void()> overrideSaveDataCallback_;
    engine::DateTime lastUpdateTimeBeforeLaunch_;
    // Tasks and replies hold a weak copy: nothing runs for a store that is gone.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace Vantor
