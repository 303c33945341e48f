#include "game/foundation/FileUtilities.h"

#include <filesystem>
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

// Keeps the damaged main file aside, or the backup when the content came from it.
void KeepAsideDamaged(const std::string& path, std::string_view shownName) {
    std::error_code ec;
    bool mainThere = std::filesystem::exists(path, ec);
    std::string damaged = mainThere ? path : engine::SafeFile::BackupPath(path);
    auto aside = engine::SafeFile::KeepAside(damaged);
    engine::Log::Error(std::string(TAG) + "damaged file " + std::string(shownName) +
                       (mainThere ? "" : " (copy before the last write)") +
                       (aside ? " kept aside as " + *aside : std::string(" could not be kept aside")));
}

// Base64 text to bytes; nothing (logged) when it is not Base64.
std::optional<std::string> FromBase64(std::string_view text) {
    try {
        return Vantor::Crypto::Base64Decode(text);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("EncryptionHelper> ") + e.what());
        return std::nullopt;
    }
}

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
    if (password.empty()) return SaveFile(content, filePath, isAbsolutePath);
    auto cipher = EncryptionHelper::Encrypt(content, password, PASSWORD_SALT);
    if (!cipher) return std::nullopt;  // the old file stays as it was
    return SaveFile(Vantor::Crypto::Base64Encode(*cipher), filePath, isAbsolutePath);
}

std::optional<std::string> FileUtilities::LoadFileWithPassword(std::string_view filePath,
                                                               std::string_view password,
                                                               bool isAbsolutePath) {
    std::string path = Resolve(filePath, isAbsolutePath);
    if (path.empty()) return std::nullopt;
    // The main file, then (when that one is damaged) the copy before the last write.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto bytes = engine::SafeFile::Read(path);
        if (!bytes) return std::nullopt;
        std::string text = ToValidUtf8(*bytes);
        if (password.empty()) return text;
        std::optional<std::string> plain;
        if (auto cipher = FromBase64(text))
            plain = EncryptionHelper::TryDecrypt(*cipher, password, PASSWORD_SALT);
        if (!plain) {
            KeepAsideDamaged(path, filePath);
            continue;
        }
        if (plain->empty()) return std::nullopt;
        return plain;
    }
    return std::nullopt;
}

bool FileUtilities::ReadRecordFile(std::string_view fileName, std::string_view password, bool isAbsolutePath,
                                   const JsonReader& read) {
    std::string path = Resolve(fileName, isAbsolutePath);
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto bytes = path.empty() ? std::nullopt : engine::SafeFile::Read(path);
        if (!bytes) {
            if (attempt == 0) engine::Log::Info(std::string(fileName) + " not exist, returning null");
            return false;
        }
        std::string text = ToValidUtf8(*bytes);
        if (!password.empty()) {
            std::optional<std::string> plain;
            if (auto cipher = FromBase64(text))
                plain = EncryptionHelper::TryDecrypt(*cipher, password, PASSWORD_SALT);
            if (!plain || plain->empty()) {
                engine::Log::Warning("Can't decrypt file " + std::string(fileName));
                KeepAsideDamaged(path, fileName);
                continue;
            }
            text = std::move(*plain);
        }
        if (read(text)) return true;
        engine::Log::Error(std::string(TAG) + "could not read a record from " + std::string(fileName) +
                           ": not a JSON object");
        KeepAsideDamaged(path, fileName);
    }
    return false;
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
