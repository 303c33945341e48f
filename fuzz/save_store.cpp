// Arbitrary bytes as the save store's file text "saveData": deciphered (first byte odd: the settings'
// encryptSaveData on) and read into a document, then every getter on every key it holds. Nothing may fail
// its caller; the document's text reads back to the same text, enciphered and plain.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/save/SaveData.h"
#include "framework/save/SaveDataHelper.h"
#include "fuzz/FuzzWorld.h"

namespace {

void ReadEvery(const Vantor::SaveData& doc, const std::string& key) {
    (void)doc.HasKey(key);
    (void)doc.GetBool(key, false);
    (void)doc.GetInt(key, -1);
    (void)doc.GetLong(key, -1);
    (void)doc.GetFloat(key, -1.0f);
    (void)doc.GetDouble(key, -1.0);
    (void)doc.GetString(key, "none");
    (void)doc.GetDateTime(key, engine::DateTime::MinValue());
    (void)doc.GetList<int>(key);
    (void)doc.GetList<std::string>(key);
    (void)doc.GetDictionary<std::string, int>(key);
    (void)doc.GetDictionary<int, std::string>(key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzzworld::Fresh();
    auto env = fuzzworld::Settings();
    env->encryptSaveData = data[0] & 1;
    Vantor::GlobalContext::SetEnvironment(env);
    const std::string text(fuzzworld::Text(data + 1, size - 1));

    auto doc = Vantor::SaveDataHelper::FromSaveText(text);
    if (!doc) __builtin_trap();
    if (!doc->rawData.is_object()) __builtin_trap();
    std::vector<std::string> keys;
    for (auto it = doc->rawData.begin(); it != doc->rawData.end() && keys.size() < 64; ++it) {
        const std::string& name = it.key();
        if (name.rfind(Vantor::SaveData::OFFSET_PREFIX, 0) == 0) continue;
        if (name.rfind(Vantor::SaveData::VALUE_PREFIX, 0) == 0) keys.push_back(name.substr(1));
    }
    for (const auto& key : keys) ReadEvery(*doc, key);
    (void)doc->LastUpdateTime();

    // The text written for the document reads back to the same document.
    const std::string plain = doc->Serialize();
    Vantor::SaveData again{std::optional<std::string>(plain)};
    if (again.WasUnreadable() || again.Serialize() != plain) __builtin_trap();
    auto helper = Vantor::SaveDataHelper::Instance();
    helper->OverrideSaveData(doc);
    auto back = Vantor::SaveDataHelper::FromSaveText(helper->ToSaveText());
    if (!back || back->Serialize() != plain) __builtin_trap();
    return 0;
}
