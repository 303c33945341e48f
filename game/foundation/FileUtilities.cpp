#include "game/foundation/FileUtilities.h"

#include <system_error>

#include "framework/Crypto.h"
#include "game/foundation/EncryptionHelper.h"
#include "platform/engine/Paths.h"
#include "platform/engine/SafeFile.h"

const std::array<std::string_view, 15>& FileUtilities::VietnameseSigns = StringExtensions::VietnameseSigns;

namespace {

constexpr const char* TAG = "FileUtilities> ";

bool IsInvalidNameChar(char c) {
    return c == '/' || c == '\0';
}

// A relative name that would leave the data folder: absolute, or with a ".." part.
bool LeavesFolder(std::string_view name) {
    if (name.front() == '/') return true;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string_view part =
            name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..") return true;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return false;
}

// Base64 text to bytes; nothing (the reason in `why`) when it is not Base64.
std::optional<std::string> FromBase64(std::string_view text, std::string& why) {
    try {
        return Vantor::Crypto::Base64Decode(text);
    } catch (const std::exception& e) {
        why = e.what();
        return std::nullopt;
    }
}

// The plain text of a stored password file, or nothing with the reason.
std::optional<std::string> Decipher(const std::string& bytes, std::string_view password,
                                    std::string_view shownName, std::string& why) {
    std::string text = FileUtilities::ToValidUtf8(bytes);
    if (password.empty()) return text;
    std::string reason;
    std::optional<std::string> plain;
    if (auto cipher = FromBase64(text, reason))
        plain = EncryptionHelper::TryDecrypt(*cipher, password, FileUtilities::PASSWORD_SALT, &reason);
    if (!plain) why = "Can't decrypt file " + std::string(shownName) + ": " + reason;
    return plain;
}

constexpr const char* STORED = "FileUtilities";  // starts the line about a damaged file

}  // namespace

std::string FileUtilities::GetWritablePath(std::string_view relativeFilePath) {
    if (relativeFilePath.empty()) return {};
    if (relativeFilePath.find('\0') != std::string_view::npos || LeavesFolder(relativeFilePath)) {
        engine::Log::Error(std::string(TAG) + "refused a file name outside the data folder: " +
                           std::string(relativeFilePath.substr(0, relativeFilePath.find('\0'))));
        return {};
    }
    return engine::Paths::PersistentDataPath() + "/" + std::string(relativeFilePath);
}

std::string FileUtilities::Resolve(std::string_view filePath, bool isAbsolutePath) {
    if (filePath.empty()) return {};
    if (isAbsolutePath) return std::string(filePath);
    return GetWritablePath(filePath);
}

bool FileUtilities::IsFileExist(std::string_view filePath, bool isAbsolutePath) {
    std::string path = Resolve(filePath, isAbsolutePath);
    return !path.empty() && engine::SafeFile::Exists(path);
}

std::optional<std::string> FileUtilities::LoadFile(std::string_view filePath, bool isAbsolutePath) {
    std::string path = Resolve(filePath, isAbsolutePath);
    if (path.empty()) return std::nullopt;
    return engine::SafeFile::Read(path);
}

std::optional<std::string> FileUtilities::SaveFile(std::string_view bytes, std::string_view filePath,
                                                   bool isAbsolutePath) {
    std::string path = Resolve(filePath, isAbsolutePath);
    if (path.empty()) return std::nullopt;
    if (!engine::SafeFile::Write(path, bytes)) return std::nullopt;  // SafeFile logged why
    return path;
}

void FileUtilities::DeleteFile(std::string_view filePath, bool isAbsolutePath) {
    std::string path = Resolve(filePath, isAbsolutePath);
    // The backup goes too, or the next read would bring the deleted content back.
    if (!path.empty() && engine::SafeFile::Exists(path)) engine::SafeFile::Delete(path);
}

std::optional<std::string> FileUtilities::SaveFileWithPassword(std::string_view content,
                                                               std::string_view filePath,
                                                               std::string_view password,
                                                               bool isAbsolutePath) {
    std::string bytes(content);
    if (!password.empty()) {
        auto cipher = EncryptionHelper::Encrypt(content, password, PASSWORD_SALT);
        if (!cipher) return std::nullopt;  // the old file stays as it was
        bytes = Vantor::Crypto::Base64Encode(*cipher);
    }
    // Stored records and texts keep a backup from their first write (a profile may be saved once only).
    std::string path = Resolve(filePath, isAbsolutePath);
    if (path.empty() || !engine::SafeFile::WriteWithBackup(path, bytes)) return std::nullopt;
    return path;
}

std::optional<std::string> FileUtilities::LoadFileWithPassword(std::string_view filePath,
                                                               std::string_view password,
                                                               bool isAbsolutePath) {
    std::string path = Resolve(filePath, isAbsolutePath);
    if (path.empty()) return std::nullopt;
    // The main file, then (when that one is damaged) the copy before the last write; one line for a damage.
    std::optional<std::string> plain;
    engine::SafeFile::ReadStored(path, STORED, [&](const std::string& bytes, std::string& why) {
        plain = Decipher(bytes, password, filePath, why);
        return plain.has_value();
    });
    if (plain && plain->empty()) return std::nullopt;
    return plain;
}

bool FileUtilities::ReadRecordFile(std::string_view fileName, std::string_view password, bool isAbsolutePath,
                                   std::string_view whenLost, const JsonReader& read) {
    std::string path = Resolve(fileName, isAbsolutePath);
    auto stored = path.empty() ? engine::SafeFile::Stored::Missing
                               : engine::SafeFile::ReadStored(
                                     path, STORED,
                                     [&](const std::string& bytes, std::string& why) {
                                         auto text = Decipher(bytes, password, fileName, why);
                                         if (!text) return false;
                                         if (text->empty() && !password.empty()) {
                                             why = "Can't decrypt file " + std::string(fileName);
                                             return false;
                                         }
                                         if (read(*text)) return true;
                                         why = "not a JSON object";
                                         return false;
                                     },
                                     whenLost);
    if (stored == engine::SafeFile::Stored::Missing)
        engine::Log::Info(std::string(fileName) + " not exist, returning null");
    return stored == engine::SafeFile::Stored::Main || stored == engine::SafeFile::Stored::Backup;
}

std::string FileUtilities::SanitizeFileName(std::string_view fileName) {
    // The pattern ([invalid]*\.+$)|([invalid]+), each match replaced by "_". '$' matches at the end or
    // before a final line feed.
    const size_t n = fileName.size();
    size_t end = n;
    if (end > 0 && fileName[end - 1] == '\n') --end;
    auto dotsToEnd = [&](size_t from) {
        // Dots from `from` up to the end (or up to a final line feed), at least one.
        size_t k = from;
        while (k < n && fileName[k] == '.') ++k;
        return k > from && (k == n || (k == end && k + 1 == n)) ? k : std::string_view::npos;
    };
    std::string out;
    out.reserve(n);
    size_t i = 0;
    while (i < n) {
        size_t j = i;
        while (j < n && IsInvalidNameChar(fileName[j])) ++j;
        size_t dotsEnd = dotsToEnd(j);
        if (dotsEnd != std::string_view::npos) {
            out += '_';
            i = dotsEnd;
            continue;
        }
        if (j > i) {
            out += '_';
            i = j;
            continue;
        }
        out += fileName[i];
        ++i;
    }
    return StripVietnameseAccent(out);
}

std::string FileUtilities::ToValidUtf8(std::string_view bytes) {
    if (Vantor::Crypto::IsUtf8(bytes)) return std::string(bytes);
    // Through UTF-16, which replaces every bad byte by U+FFFD.
    return EncryptionHelper::Utf16LeToUtf8(EncryptionHelper::Utf8ToUtf16Le(bytes));
}
