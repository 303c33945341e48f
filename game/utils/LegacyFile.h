/*
 * Offers the usual file and directory calls as static functions that do no work and end in an
 * exception. Each one passes its own qualified name to NotImplemented, so the error text tells
 * which operation was reached. There is no state and no order of calls to keep.
 */
#pragma once
// Placeholders for file and directory operations on platforms without a file system: every operation
// throws NotImplemented at once. Nothing in the game uses them; real code uses FileUtilities.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace LegacySystem::IO {

// Builds the message from the operation's name: "LegacyFile.Move" becomes "LegacyFile.Move is not
// implemented". As a std::logic_error it is also caught by handlers for std::exception.
struct NotImplemented : std::logic_error {
    explicit NotImplemented(const std::string& what) : std::logic_error(what + " is not implemented") {}
};

// The [[noreturn]] mark lets functions with a result type go without a return statement, and tells
// the compiler that code after a call is unreachable. The parameters are unnamed because their
// values are ignored.
class LegacyFile {
public:
    [[noreturn]] static void Move(const std::string&, const std::string&) { throw NotImplemented("LegacyFile.Move"); }
    // Throws instead of answering false, so it cannot be used to probe for a file.
    [[noreturn]] static bool Exists(const std::string&) { throw NotImplemented("LegacyFile.Exists"); }
    [[noreturn]] static std::string ReadAllText(const std::string&) { throw NotImplemented("LegacyFile.ReadAllText"); }
    [[noreturn]] static std::vector<uint8_t> ReadAllBytes(const std::string&) {
        throw NotImplemented("LegacyFile.ReadAllBytes");
    }
    [[noreturn]] static void WriteAllBytes(const std::string&, const std::vector<uint8_t>&) {
        throw NotImplemented("LegacyFile.WriteAllBytes");
    }
    [[noreturn]] static void WriteAllText(const std::string&, const std::string&) {
        throw NotImplemented("LegacyFile.WriteAllText");
    }
    [[noreturn]] static void Delete(const std::string&) { throw NotImplemented("LegacyFile.Delete"); }
    [[noreturn]] static void Open(const std::string&) { throw NotImplemented("LegacyFile.Open"); }
    [[noreturn]] static void Create(const std::string&) { throw NotImplemented("LegacyFile.Create"); }
    [[noreturn]] static void CreateText(const std::string&) { throw NotImplemented("LegacyFile.CreateText"); }
    [[noreturn]] static void OpenText(const std::string&) { throw NotImplemented("LegacyFile.OpenText"); }
    [[noreturn]] static std::string StripLocalFolder(const std::string&) {
        throw NotImplemented("LegacyFile.StripLocalFolder");
    }
};

// Follows the same pattern as LegacyFile: even the queries GetFiles and Exists throw and never
// give an empty list or false.
class Directory {
public:
    [[noreturn]] static std::vector<std::string> GetFiles(const std::string&) {
        throw NotImplemented("Directory.GetFiles");
    }
    [[noreturn]] static bool Exists(const std::string&) { throw NotImplemented("Directory.Exists"); }
    [[noreturn]] static void CreateDirectory(const std::string&) { throw NotImplemented("Directory.CreateDirectory"); }
    [[noreturn]] static std::string GetCurrentDirectory() { throw NotImplemented("Directory.GetCurrentDirectory"); }
};

}  // namespace LegacySystem::IO
