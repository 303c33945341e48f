#pragma once
// The game's file layer: files in the app's writable data folder, raw bytes and texts, records as JSON text
// (engine::ToJsonText / FromJsonText: fields in order, a member missing from the text keeps the record's
// default, maps and date-times not written), and an optional password cipher (EncryptionHelper) on the way
// to and from the disk. Texts are UTF-8 without a byte-order mark; with a non-empty password the file holds
// the Base64 text of the cipher bytes. The game data store passes the empty password: its files are plain
// text.
//
// Paths: every operation takes a path and whether it is absolute; a relative name lives in the writable
// data folder (GetWritablePath). An empty path means no file. A relative name that is absolute or has a
// ".." part is refused (logged) and means no file, so no name from data can reach outside the folder.
//
// Every write goes through engine::SafeFile (temporary file, fsync, rename; the previous content kept as
// the backup). Reads of records and password files are guarded (SafeFile::ReadStored): a file that does not
// decode (not a JSON object, not Base64, not decipherable) is kept aside as "<name>.damaged-<time>" and the
// copy before the last write is tried, with one error line "FileUtilities: <path> is damaged ..." for it;
// when nothing good is left the reader answers nothing and the caller makes defaults. A failed write (a
// cipher failure, a full disk) leaves the file as it was and answers nothing. Main thread only; every
// operation is synchronous.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/foundation/StringExtensions.h"
#include "platform/engine/JsonRecord.h"
#include "platform/engine/Log.h"

class FileUtilities {
public:
    // The fixed salt of the password cipher (a build constant; not a secret).
    static constexpr const char* PASSWORD_SALT = "kr.data.salt.v1";
    // The same accent table as StringExtensions'.
    static const std::array<std::string_view, 15>& VietnameseSigns;

    // The engine's persistent data folder, '/', and the name; empty for an empty or refused name.
    static std::string GetWritablePath(std::string_view relativeFilePath);
    // False for an empty path.
    static bool IsFileExist(std::string_view filePath, bool isAbsolutePath = false);
    // All bytes of the file, or nothing for an empty path or a missing file.
    static std::optional<std::string> LoadFile(std::string_view filePath, bool isAbsolutePath = false);
    // Writes the bytes, replacing the file and creating its folders; the absolute path written, or nothing
    // for an empty path or a failed write.
    static std::optional<std::string> SaveFile(std::string_view bytes, std::string_view filePath,
                                               bool isAbsolutePath = false);
    // Deletes the file (and the copy kept from before its last write) when it exists.
    static void DeleteFile(std::string_view filePath, bool isAbsolutePath = false);

    // Stores a text: plain UTF-8 with an empty password, else the Base64 text of its cipher bytes. The file
    // has a backup from its first write on (SafeFile::WriteWithBackup).
    static std::optional<std::string> SaveFileWithPassword(std::string_view content,
                                                           std::string_view filePath,
                                                           std::string_view password,
                                                           bool isAbsolutePath = false);
    // Reads a text stored by SaveFileWithPassword; nothing for a missing file, for a password file that
    // does not decipher, and for one that deciphers to the empty text.
    static std::optional<std::string> LoadFileWithPassword(std::string_view filePath,
                                                           std::string_view password,
                                                           bool isAbsolutePath = false);

    // Stores the record's JSON text like SaveFileWithPassword; nothing for an absent record.
    template <class T>
    static std::optional<std::string> SerializeObjectToFile(const T& data, std::string_view fileName,
                                                            std::string_view password,
                                                            bool isAbsoluteFilePath = false) {
        return SaveFileWithPassword(engine::ToJsonText(data), fileName, password, isAbsoluteFilePath);
    }
    template <class T>
    static std::optional<std::string> SerializeObjectToFile(const std::shared_ptr<T>& data,
                                                            std::string_view fileName,
                                                            std::string_view password,
                                                            bool isAbsoluteFilePath = false) {
        if (!data) return std::nullopt;
        return SerializeObjectToFile(*data, fileName, password, isAbsoluteFilePath);
    }

    // A record stored by SerializeObjectToFile, or nothing: a missing file logs "<fileName> not exist,
    // returning null"; a damaged one is read from its backup as above, and when neither copy reads, the one
    // line ends with `whenLost`.
    template <class T>
    static std::shared_ptr<T> DeserializeObjectFromFile(
        std::string_view fileName, std::string_view password, bool isAbsolutePath = false,
        std::string_view whenLost = "starting with defaults") {
        auto record = std::make_shared<T>();
        bool read =
            ReadRecordFile(fileName, password, isAbsolutePath, whenLost, [&record](std::string_view json) {
                T fresh{};
                if (!engine::FromJsonText(json, fresh)) return false;
                *record = std::move(fresh);
                return true;
            });
        return read ? record : nullptr;
    }

    // A record read from a JSON text (the shipped text assets), or nothing: an empty text logs "Trying to
    // de-serialize object from empty text T_T, wtf man?", a text that is not a JSON object an error.
    template <class T>
    static std::shared_ptr<T> DeserializeObjectFromText(std::string_view text) {
        if (text.empty()) {
            engine::Log::Warning("Trying to de-serialize object from empty text T_T, wtf man?");
            return nullptr;
        }
        auto record = std::make_shared<T>();
        if (!engine::FromJsonText(ToValidUtf8(text), *record)) {
            engine::Log::Error("Could not de-serialize object: the text is not a JSON object");
            return nullptr;
        }
        return record;
    }

    // Runs of characters that may not appear in a file name ('/' and NUL) become one "_" each, as does such
    // a run followed by the dots that end the name; then accents are stripped.
    static std::string SanitizeFileName(std::string_view fileName);
    static std::string StripVietnameseAccent(std::string_view str) {
        return StringExtensions::StripVietnameseAccent(str);
    }

    // Bytes as UTF-8 text: every byte that is not part of a well-formed sequence becomes U+FFFD.
    static std::string ToValidUtf8(std::string_view bytes);

private:
    using JsonReader = std::function<bool(std::string_view json)>;
    static bool ReadRecordFile(std::string_view fileName, std::string_view password, bool isAbsolutePath,
                               std::string_view whenLost, const JsonReader& read);
    static std::string Resolve(std::string_view filePath, bool isAbsolutePath);
};
