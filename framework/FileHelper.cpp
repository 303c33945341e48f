/*
 * Saves and loads whole texts by folder and file name. Saving enciphers if asked, checks the name,
 * creates the folder and writes; loading checks the name, reads, converts the bytes to UTF-8 and
 * only then deciphers. A failed save is logged, shown to the user and answered with false, whereas
 * a failed read throws. The conversion helpers turn UTF-16 and UTF-32 into UTF-8 one code point at
 * a time.
 */
#include "framework/FileHelper.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "framework/AES.h"
#include "framework/AlertViewHelper.h"
#include "framework/Paths.h"
#include "framework/VtDebug.h"
#include "platform/engine/SafeFile.h"

namespace Vantor {
namespace {

namespace fs = std::filesystem;

// A name that stays inside its folder: relative, no "..", no NUL.
bool IsSafeName(std::string_view file) {
    // The NUL test matters because C file calls stop at the first NUL and would open a shorter
    // name than the one checked.
    if (file.empty() || file.front() == '/' || file.find('\0') != std::string_view::npos) return false;
    // Whole path parts are compared, so "a..b" passes while "a/../b" is refused.
    for (const auto& part : fs::path(std::string(file)))
        if (part == "..") return false;
    return true;
}

void AppendUtf8(std::string& out, uint32_t cp) {
    // Surrogates and values above U+10FFFF have no valid UTF-8 form, so they become the
    // replacement character.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // For example, U+20AC gives E2 from its top four bits, then 82 and AC from the two lower
        // groups of six.
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::string FromUtf16(std::string_view b, bool bigEndian) {
    std::string out;
    auto unit = [&](size_t i) -> uint32_t {
        auto hi = uint8_t(b[i + (bigEndian ? 0 : 1)]), lo = uint8_t(b[i + (bigEndian ? 1 : 0)]);
        return (uint32_t(hi) << 8) | lo;
    };
    size_t i = 0;
    for (; i + 1 < b.size(); i += 2) {
        uint32_t u = unit(i);
        // A high surrogate needs a whole second unit, bytes i + 2 and i + 3, before it can be
        // paired.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < b.size()) {
            uint32_t v = unit(i + 2);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                // U+1F600. The extra step of 2 skips the low half, which would otherwise be
                // emitted again.
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out, u);  // a lone surrogate becomes U+FFFD
    }
    // A leftover odd byte can't form a unit and is marked with one U+FFFD instead of being dropped
    // silently.
    if (i < b.size()) AppendUtf8(out, 0xFFFD);
    return out;
}

std::string FromUtf32(std::string_view b, bool bigEndian) {
    std::string out;
    size_t i = 0;
    for (; i + 3 < b.size(); i += 4) {
        uint32_t cp = 0;
        for (int k = 0; k < 4; ++k) {
            // Bytes are taken most significant first, so the index runs backwards for
            // little-endian input.
            uint8_t byte = uint8_t(b[i + (bigEndian ? k : 3 - k)]);
            cp = (cp << 8) | byte;
        }
        AppendUtf8(out, cp);
    }
    if (i < b.size()) AppendUtf8(out, 0xFFFD);
    return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

void ShowSaveErrorAlert() {
    AlertViewHelper::Instance()->ShowAlertView(FileHelper::ALERT_TITLE, FileHelper::ALERT_MESSAGE,
                                               FileHelper::ALERT_BUTTON, nullptr);
}

}  // namespace

std::string FileHelper::DecodeText(std::string_view bytes) {
    using namespace std::string_view_literals;
    if (StartsWith(bytes, "\xEF\xBB\xBF"sv)) return std::string(bytes.substr(3));
    // This test must precede the UTF-16 one, whose mark FF FE is also the start of this mark. The
    // sv suffix keeps the NUL bytes, which a plain C string would end at.
    if (StartsWith(bytes, "\xFF\xFE\x00\x00"sv)) return FromUtf32(bytes.substr(4), false);
    if (StartsWith(bytes, "\x00\x00\xFE\xFF"sv)) return FromUtf32(bytes.substr(4), true);
    if (StartsWith(bytes, "\xFF\xFE"sv)) return FromUtf16(bytes.substr(2), false);
    if (StartsWith(bytes, "\xFE\xFF"sv)) return FromUtf16(bytes.substr(2), true);
    return std::string(bytes);
}

bool FileHelper::SaveFile(std::string_view directory, std::string_view file,
                          std::optional<std::string_view> content, bool encrypt) {
    std::string text(content.value_or(std::string_view()));
    std::string failure;
    if (encrypt) {
        // A text meant to be enciphered is never written in the clear (a missing or malformed key).
        if (auto enciphered = AES::TryEncrypt(text))
            text = *std::move(enciphered);
        else
            failure = "the text could not be enciphered for " + std::string(file) + "; nothing written";
    }

    // A failed encipherment skips everything below, leaving an existing file untouched.
    if (!failure.empty()) {
    } else if (!IsSafeName(file)) {
        failure = "invalid file name \"" + std::string(file) + "\"";
    } else {
        std::error_code ec;
        // An empty directory skips folder creation and leaves ec clear, so the write goes ahead.
        if (!directory.empty()) fs::create_directories(fs::path(std::string(directory)), ec);
        std::string path = Paths::Combine(directory, file);
        if (ec) {
            failure = "cannot create the folder " + std::string(directory) + ": " + ec.message();
        } else if (!engine::SafeFile::Write(path, text)) {
            failure = "cannot write " + path;
        }
    }
    if (failure.empty()) return true;
    VtDebug::LogError(TAG, "SaveFile error " + failure);
    ShowSaveErrorAlert();
    return false;
}

std::optional<std::string> FileHelper::LoadFile(std::string_view directory, std::string_view file,
                                                bool decrypt) {
    std::string path = Paths::Combine(directory, file);
    if (path.empty()) return std::nullopt;
    if (!IsSafeName(file)) {
        VtDebug::LogError(TAG, "LoadFile error invalid file name \"" + std::string(file) + "\"");
        return std::nullopt;
    }
    // A missing file is an ordinary answer, while an unreadable one throws, so a caller can't
    // mistake lost access for data that was never saved.
    if (!engine::SafeFile::Exists(path)) return std::nullopt;
    auto bytes = engine::SafeFile::Read(path);
    if (!bytes) {
        std::string message = "LoadFile error cannot read " + path;
        VtDebug::LogError(TAG, message);
        throw FileReadError(message);
    }
    std::string text = DecodeText(*bytes);
    // An empty file stays an empty text and isn't passed to the cipher.
    if (decrypt && !text.empty()) text = AES::Decrypt(text);
    return text;
}

bool FileHelper::IsFileExist(std::string_view directory, std::string_view file) {
    if (!IsSafeName(file)) return false;
    return engine::SafeFile::Exists(Paths::Combine(directory, file));
}

void FileHelper::DeleteFile(std::string_view directory, std::string_view file) {
    if (!IsSafeName(file)) {
        VtDebug::LogError(TAG, "DeleteFile error invalid file name \"" + std::string(file) + "\"");
        return;
    }
    std::string path = Paths::Combine(directory, file);
    if (engine::SafeFile::Exists(path)) engine::SafeFile::Delete(path);
}

void FileHelper::ClearDocumentFolder() {
    std::error_code ec;
    // Resolving links and ".." first lets the comparisons below catch a root or home folder
    // written another way. If resolving fails, the path comes back empty and is refused.
    fs::path dir = fs::weakly_canonical(fs::path(Paths::DocumentsDirectory()), ec);
    const char* home = std::getenv("HOME");
    bool refused = dir.empty() || dir == dir.root_path() ||
                   (home && *home && fs::weakly_canonical(fs::path(home), ec) == dir);
    if (refused) {
        VtDebug::LogError(TAG, "ClearDocumentFolder refused for " + dir.string());
        return;
    }
    // Removal can stop partway on an error, leaving some of the content deleted.
    fs::remove_all(dir, ec);
    if (ec) VtDebug::LogError(TAG, "ClearDocumentFolder error " + ec.message());
}

}  // namespace Vantor
