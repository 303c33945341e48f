#pragma once
// The folders the framework keeps its files in. The desktop stands in for the phone, so the documents
// folder is the game's persistent data folder.
#include <string>
#include <string_view>

namespace Vantor {

class Paths {
public:
    // Joins a folder and a file name: the file alone when the folder is empty or the file is an absolute
    // path, else the two with one "/" between them.
    static std::string Combine(std::string_view directory, std::string_view file);
    // The framework's documents folder, created on every access when it is missing.
    static std::string DocumentsDirectory();
    // The remote-configuration cache folder: "flight" under the persistent data folder.
    static std::string FlightCacheDirectory();
    // Where an editor run writes the downloaded remote configuration as the shipped default: the
    // shipped resources folder.
    static std::string FlightBinaryDirectory();
    // The persistent data folder.
    static std::string RootDirectory();
};

}  // namespace Vantor
