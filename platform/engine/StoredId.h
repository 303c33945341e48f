#pragma once
// A random id of lower-case hex digits, made on first use and kept in a file of the data folder, so every
// later run answers the same. The file is written with a backup from the start; a damaged copy (anything but
// an id of that length) is kept aside and the other copy read, and when neither holds an id a new one is
// made and stored; each damage is one error line (SafeFile::ReadStored). A failed write is logged; the id
// still serves the run.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class StoredId {
public:
    // `what` names the id in the log line.
    static std::string ReadOrMake(const std::string& fileName, size_t digits, std::string_view what);
    static bool IsId(std::string_view text, size_t digits);
};

}  // namespace engine
