#pragma once
// Native libraries by name ("HashGenerator" is "libHashGenerator.so" on disk) and their exported text
// functions: void fn(const char* a, const char* b, char* out), two input texts and a writable text buffer
// that the native side fills. The function is told nothing of the buffer's size: callers hand it one far
// larger than anything it writes, and read it back only up to its end.
// A stand-in registered for a library and symbol is found first (tests and the desktop register them);
// otherwise the library is loaded from the search folder when one is set, else from the system's search
// path. Thread-safe; ResetWorld drops the stand-ins and the search folder (loaded libraries stay loaded).
#include <functional>
#include <optional>
#include <string>

namespace engine {

class NativeLibrary {
public:
    using TextFunction = std::function<void(const char*, const char*, char*)>;

    static void RegisterStandIn(const std::string& library, const std::string& symbol, TextFunction function);
    // None when neither a stand-in nor a loadable library exports the symbol.
    static std::optional<TextFunction> FindTextFunction(const std::string& library, const std::string& symbol);
    // The file name the loader looks for: "lib<name>.so".
    static std::string FileName(const std::string& library);
    // A folder searched instead of the system's path (tests); empty: the system's path.
    static void SetSearchFolder(std::string folder);
};

}  // namespace engine
