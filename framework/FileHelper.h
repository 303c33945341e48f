#pragma once
// Whole-text files of the framework, optionally through the string cipher (AES). Every write goes through
// the engine's crash-safe writer. Texts are written as UTF-8 without a byte-order mark and read with
// byte-order-mark detection (UTF-8, UTF-16 or UTF-32; UTF-8 when there is none).
//
// File names are names inside the folder: an absolute name or one with a ".." part is refused.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Vantor {

// A file that exists but cannot be read (LoadFile).
class FileReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FileHelper {
public:
    static constexpr const char* TAG = "File";
    static constexpr const char* ALERT_TITLE = "Error";
    static constexpr const char* ALERT_MESSAGE = "Cannot save data, please check your storage.";
    static constexpr const char* ALERT_BUTTON = "OK";

    // Writes content (none as the empty text), enciphered first with encrypt, replacing the file and
    // creating the folder when it is missing. Never fails its caller: a failed write is logged ("SaveFile
    // error ...") and shown to the user in an alert. Answers whether the file was written. A text that
    // cannot be enciphered (no usable key) counts as a failed write: it is never written in the clear.
    static bool SaveFile(std::string_view directory, std::string_view file,
                         std::optional<std::string_view> content, bool encrypt);
    // The file's whole text, deciphered with decrypt when it is not empty; none when the path is empty or
    // the file does not exist. A file that exists but cannot be read logs "LoadFile error ..." and throws
    // FileReadError.
    static std::optional<std::string> LoadFile(std::string_view directory, std::string_view file,
                                               bool decrypt);

    static bool IsFileExist(std::string_view directory, std::string_view file);
    // Deletes the file when it exists.
    static void DeleteFile(std::string_view directory, std::string_view file);
    // Deletes the documents folder with everything in it (refused for the file-system root and the home
    // folder, should the data folder ever be set to one).
    static void ClearDocumentFolder();

    // Bytes of a text file to UTF-8 text: a byte-order mark is removed and UTF-16 and UTF-32 texts are
    // converted (bad sequences become U+FFFD).
    static std::string DecodeText(std::string_view bytes);
};

}  // namespace Vantor
