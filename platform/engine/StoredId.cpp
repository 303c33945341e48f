#include "platform/engine/StoredId.h"

#include <filesystem>
#include <random>

#include "platform/engine/Paths.h"
#include "platform/engine/SafeFile.h"

namespace engine {

bool StoredId::IsId(std::string_view text, size_t digits) {
    if (text.size() != digits) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string StoredId::ReadOrMake(const std::string& fileName, size_t digits, std::string_view what) {
    const std::string path = (std::filesystem::path(Paths::PersistentDataPath()) / fileName).string();
    std::string id;
    auto read = SafeFile::ReadStored(
        path, what,
        [&](const std::string& bytes, std::string& why) {
            if (!IsId(bytes, digits)) {
                why = bytes.empty() ? "empty" : "not an id of " + std::to_string(digits) + " hex digits";
                return false;
            }
            id = bytes;
            return true;
        },
        "making a new id");
    if (read == SafeFile::Stored::Main && SafeFile::HasBackup(path)) return id;
    if (id.empty()) {
        std::random_device device;
        std::uniform_int_distribution<int> digit(0, 15);
        for (size_t i = 0; i < digits; ++i) id += "0123456789abcdef"[digit(device)];
    }
    // A new id, one read from the backup (the main copy was put aside), or one stored before backups were
    // kept: both copies are written.
    SafeFile::WriteWithBackup(path, id);
    return id;
}

}  // namespace engine
