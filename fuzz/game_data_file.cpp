// Arbitrary bytes as the game's data files: a profile file read through the file layer (plain, or as a
// password file when the first byte is odd), and the same bytes as the shipped JSON texts of the game's
// records. No reader may fail its caller; a record that was read writes out and reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "game/foundation/FileUtilities.h"
#include "game/player/GameConfigModel.h"
#include "game/player/GameDataModel.h"
#include "game/player/GameVersionModel.h"
#include "game/player/StoreDataModel.h"
#include "game/player/UserDataModel.h"
#include "platform/engine/JsonRecord.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"

namespace {

template <class T>
void CheckRoundTrip(const T& record) {
    std::string text = engine::ToJsonText(record);
    T back;
    if (!engine::FromJsonText(text, back)) __builtin_trap();
    if (engine::ToJsonText(back) != text) __builtin_trap();
}

template <class T>
void ReadText(std::string_view text) {
    if (auto record = FileUtilities::DeserializeObjectFromText<T>(text)) CheckRoundTrip(*record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        // Above every level: the readers' damage lines would only slow the run down.
        engine::Log::SetStderrLevel(static_cast<engine::LogLevel>(3));
        std::string dir = engine::Paths::MakeTempFolder("keyrun-fuzz-data");
        engine::Paths::SetPersistentDataPath(dir);
        return dir;
    }();
    if (size == 0) return 0;
    const bool withPassword = data[0] & 1;
    std::string_view content(reinterpret_cast<const char*>(data) + 1, size - 1);
    const char* password = withPassword ? "fuzz password" : "";

    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove_all(entry, ec);
    std::ofstream(folder + "/lkh456", std::ios::binary)
        .write(content.data(), static_cast<std::streamsize>(content.size()));

    if (auto text = FileUtilities::LoadFileWithPassword("lkh456", password)) {
        if (!withPassword && *text != FileUtilities::ToValidUtf8(content)) __builtin_trap();
    }
    std::ofstream(folder + "/lkh456", std::ios::binary)
        .write(content.data(), static_cast<std::streamsize>(content.size()));
    if (auto profile = FileUtilities::DeserializeObjectFromFile<UserDataModel>("lkh456", password)) {
        CheckRoundTrip(*profile);
        // What was read is stored again and reads back the same.
        if (!FileUtilities::SerializeObjectToFile(*profile, "lkh456", password)) __builtin_trap();
        auto again = FileUtilities::DeserializeObjectFromFile<UserDataModel>("lkh456", password);
        if (!again || engine::ToJsonText(*again) != engine::ToJsonText(*profile)) __builtin_trap();
    }

    ReadText<Nuvo::Keyrun::GameConfigModel>(content);
    ReadText<Nuvo::Keyrun::StoreDataModel>(content);
    ReadText<Nuvo::Keyrun::GameDataModel>(content);
    ReadText<Nuvo::Keyrun::GameVersionModel>(content);
    return 0;
}
