#pragma once
// The framework's key-value save document. Entries, for a caller's key k:
//   "_" + k    the value; for numbers and booleans the value plus a random offset
//   "__" + k   that offset (numbers and booleans only)
//   "Vantor_SaveData_LAST_UPDATE_TIME"   local-time ticks of the last set (refreshed while
//              EnableLastUpdateTime is on)
// so a plain number never stands in the saved text. Offsets are drawn from 1..9998, or -9998..-1 for a
// value within 10000 of its type's maximum (floats: at or above the largest finite value), so the sums
// never overflow. Floats come back with the rounding the addition caused (0.1f stored with 5000 reads
// 0.10009765625).
//
// Getters never fail: a missing entry answers the default (a warning when the settings'
// saveKeyNotFoundWarning is on), a value that does not convert answers the default with an error line.
// Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/Json.h"
#include "framework/ParseApi.h"
#include "framework/VtDebug.h"
#include "framework/save/SerializableContainers.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/JsonRecord.h"

namespace Vantor {

class SaveData {
public:
    static constexpr const char* TAG = "SaveData";
    static constexpr const char* VALUE_PREFIX = "_";
    static constexpr const char* OFFSET_PREFIX = "__";
    static constexpr const char* LAST_UPDATE_TIME_KEY = "Vantor_SaveData_LAST_UPDATE_TIME";
    static constexpr int OFFSET_MAX = 9998;
    static constexpr int64_t HEADROOM = 10000;

    // An empty document.
    SaveData() = default;
    // A document from its JSON text: none gives an empty document, and so does any text that is not one
    // JSON object (a text that is not JSON at all also logs "Save data failed! error=...").
    explicit SaveData(const std::optional<std::string>& text);

    // Whether the text given to the constructor was something other than none and did not make a
    // document (the caller may keep that text aside).
    bool WasUnreadable() const { return unreadable_; }

    // The JSON text of the entries (one object).
    std::string Serialize() const;

    bool HasKey(const std::string& key) const;
    // Removes "_" + key; the offset entry stays (it is ignored alone). True when the entry existed.
    bool DeleteKey(const std::string& key);
    // Removes every entry, the last-update entry included.
    void DeleteAll();

    bool GetBool(const std::string& key, bool defaultValue) const;
    int GetInt(const std::string& key, int defaultValue) const;
    int64_t GetLong(const std::string& key, int64_t defaultValue) const;
    float GetFloat(const std::string& key, float defaultValue) const;
    double GetDouble(const std::string& key, double defaultValue) const;
    std::string GetString(const std::string& key, const std::string& defaultValue) const;
    engine::DateTime GetDateTime(const std::string& key, engine::DateTime defaultValue) const;

    void SetBool(const std::string& key, bool value);
    void SetInt(const std::string& key, int value);
    void SetLong(const std::string& key, int64_t value);
    void SetFloat(const std::string& key, float value);
    void SetDouble(const std::string& key, double value);
    // None is stored as JSON null (and reads back as the default).
    void SetString(const std::string& key, const std::optional<std::string>& value);
    void SetString(const std::string& key, const char* value) {
        SetString(key, value ? std::optional<std::string>(value) : std::nullopt);
    }
    // Stored as SetLong of its ticks.
    void SetDateTime(const std::string& key, engine::DateTime value);

    // The last set's local time; 1970-01-01 00:00:00 when the entry is missing or unreadable.
    engine::DateTime LastUpdateTime() const;
    void SetLastUpdateTime(engine::DateTime time);
    bool EnableLastUpdateTime() const { return enableLastUpdateTime; }
    void SetEnableLastUpdateTime(bool enable) { enableLastUpdateTime = enable; }
    // Writes the current local time into the last-update entry when EnableLastUpdateTime is on.
    void UpdateTimestamp();

    // --- Collections, records and enumerations, stored as texts under "_" + key ---
    // A list: records as their JSON objects, enumerations as their 32-bit values, others as they are.
    template <class T>
        requires(!std::is_same_v<T, Json>)
    void SetList(const std::string& key, const std::vector<T>& list) {
        Json out = Json::array();
        for (const auto& item : list) out.push_back(ItemJson(item));
        SetString(key, Dump(out));
    }
    template <class T>
        requires(!std::is_same_v<T, Json>)
    std::vector<T> GetList(const std::string& key, std::vector<T> defaultValue = {}) const {
        auto text = TextEntry(key, "Get list data failed! key=");
        if (!text) return defaultValue;
        try {
            Json parsed = Json::parse(*text);
            if (!parsed.is_array()) return defaultValue;
            std::vector<T> out;
            for (const auto& item : parsed) out.push_back(ItemFrom<T>(item));
            return out;
        } catch (const std::exception& e) {
            VtDebug::LogErrorFormat(TAG, "Get list data failed! key={0},error={1}", key, std::string(e.what()));
            return defaultValue;
        }
    }

    // A map with text or number keys, stored as one JSON object.
    template <class K, class V>
        requires(!std::is_same_v<K, Json> && !std::is_same_v<V, Json>)
    void SetDictionary(const std::string& key, const std::map<K, V>& map) {
        Json out = Json::object();
        for (const auto& [k, v] : map) out[KeyText(k)] = ItemJson(v);
        SetString(key, Dump(out));
    }
    template <class K, class V>
        requires(!std::is_same_v<K, Json> && !std::is_same_v<V, Json>)
    std::map<K, V> GetDictionary(const std::string& key, std::map<K, V> defaultValue = {}) const {
        auto text = TextEntry(key, "Get dictionary data failed! key=");
        if (!text) return defaultValue;
        try {
            Json parsed = Json::parse(*text);
            if (!parsed.is_object()) {
                VtDebug::LogWarning(TAG, "Get dictionary data failed! key=" + key);
                return defaultValue;
            }
            std::map<K, V> out;
            for (auto it = parsed.begin(); it != parsed.end(); ++it)
                out.insert_or_assign(ParseApi::ParseObject<K>(std::string_view(it.key())), ItemFrom<V>(it.value()));
            return out;
        } catch (const std::exception& e) {
            VtDebug::LogErrorFormat(TAG, "Get dictionary data failed! key={0},error={1}", key,
                                    std::string(e.what()));
            return defaultValue;
        }
    }

    // A record (a type with Fields), stored as its JSON text.
    template <engine::jsonrecord::Record T>
    void SetClass(const std::string& key, const T& record) {
        SetString(key, engine::ToJsonText(record));
    }
    template <engine::jsonrecord::Record T>
    T GetClass(const std::string& key, T defaultValue = {}) const {
        auto text = TextEntry(key, "Get struct/class data failed! key=");
        if (!text) return defaultValue;
        T record{};
        if (!engine::FromJsonText(*text, record)) return defaultValue;
        return record;
    }

    // An enumeration, stored as SetInt of its value.
    template <class T>
        requires std::is_enum_v<T>
    void SetEnum(const std::string& key, T value) {
        SetInt(key, static_cast<int>(value));
    }
    template <class T>
        requires std::is_enum_v<T>
    T GetEnum(const std::string& key, T defaultValue) const {
        return static_cast<T>(GetInt(key, static_cast<int>(defaultValue)));
    }

    // Serializable containers, stored as their record JSON text.
    template <class T>
    void SetSerializableList(const std::string& key, const SerializableList<T>& list) {
        SetString(key, engine::ToJsonText(list));
    }
    template <class T>
    SerializableList<T> GetSerializableList(const std::string& key, SerializableList<T> defaultValue = {}) const {
        return GetSerializable(key, std::move(defaultValue), "Get serializable list data failed! key=",
                               "Get serializable list data failed! key={0},error={1}");
    }
    template <class T>
    void SetSerializableArray(const std::string& key, const SerializableArray<T>& array) {
        SetString(key, engine::ToJsonText(array));
    }
    template <class T>
    SerializableArray<T> GetSerializableArray(const std::string& key, SerializableArray<T> defaultValue = {}) const {
        return GetSerializable(key, std::move(defaultValue), "Get serializable array data failed! key=",
                               "Get serializable array data failed! key={0},error={1}");
    }
    template <class K, class V>
    void SetSerializableDictionary(const std::string& key, const SerializableDictionary<K, V>& map) {
        SetString(key, engine::ToJsonText(map));
    }
    template <class K, class V>
    SerializableDictionary<K, V> GetSerializableDictionary(const std::string& key,
                                                           SerializableDictionary<K, V> defaultValue = {}) const {
        return GetSerializable(key, std::move(defaultValue), "Get serializable dictionary data failed! key=",
                               "Get serializable dictionary data failed! key={0},error={1}");
    }

    // The entries, as the file holds them.
    Json rawData = Json::object();
    bool enableLastUpdateTime = true;

private:
    // A random offset for a value: positive unless nearMax.
    static int DrawOffset(bool nearMax);
    // The entry "_" + key, or none (with the warning) when it is missing.
    const Json* ValueEntry(const std::string& key, const char* missingText) const;
    const Json* OffsetEntry(const std::string& key, const char* missingText) const;
    // The text under "_" + key (the generic forms); none with a warning when missing or not a text.
    std::optional<std::string> TextEntry(const std::string& key, const char* missingText) const;
    void WarnMissing(const char* missingText, const std::string& key) const;
    static std::string Dump(const Json& value);

    template <class T>
    static Json ItemJson(const T& item) {
        if constexpr (engine::jsonrecord::Record<T>) {
            return Json(engine::ToJsonText(item));
        } else if constexpr (std::is_enum_v<T>) {
            return Json(static_cast<int>(item));
        } else {
            return Json(item);
        }
    }
    template <class T>
    static T ItemFrom(const Json& item) {
        return ParseApi::ParseObject<T>(item);
    }
    template <class K>
    static std::string KeyText(const K& key) {
        if constexpr (std::is_same_v<K, std::string>) {
            return key;
        } else {
            return *ParseApi::TextOf(Json(key));
        }
    }

    template <class R>
    R GetSerializable(const std::string& key, R defaultValue, const char* missingText, const char* errorFormat) const {
        auto text = TextEntry(key, missingText);
        if (!text) return defaultValue;
        try {
            R record{};
            if (!engine::FromJsonText(*text, record)) return defaultValue;
            return record;
        } catch (const std::exception& e) {
            VtDebug::LogErrorFormat(TAG, errorFormat, key, std::string(e.what()));
            return defaultValue;
        }
    }

    bool unreadable_ = false;
};

}  // namespace Vantor
