#pragma once
// Native libraries by name ("HashGenerator" is "libHashGenerator.so" on disk) and their exported text
// functions: two input texts and a writable text buffer of a given capacity, answering 0 on success.
// A stand-in registered for a library and symbol is found first (tests and the desktop register them);
// otherwise the library is loaded from the system's search path. Thread-safe; ResetWorld drops the
// stand-ins (loaded libraries stay loaded).
#include <functional>
#include <optional>
#include <string>

namespace engine {

class NativeLibrary {
public:
    // int fn(const char* a, const char* b, char* out, int outCapacity); out is left NUL-terminated.
    using TextFunction = std::function<int(const char*, const char*, char*, int)>;

    static void RegisterStandIn(const std::string& library, const std::string& symbol, TextFunction function);
    // None when neither a stand-in nor a loadable library exports the symbol.
    static std::optional<TextFunction> FindTextFunction(const std::string& library, const std::string& symbol);
    // The file name the loader looks for: "lib<name>.so".
    static std::string FileName(const std::string& library);
};

}  // namespace engine
