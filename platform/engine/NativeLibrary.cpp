#include "platform/engine/NativeLibrary.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <utility>

#include "platform/engine/Reset.h"

namespace engine {
namespace {

struct State {
    std::mutex mutex;
    std::map<std::pair<std::string, std::string>, NativeLibrary::TextFunction> standIns;
};

State& S() {
    static State* s = [] {
        auto* st = new State();
        RegisterReset([] {
            auto& state = S();
            std::lock_guard lock(state.mutex);
            state.standIns.clear();
        });
        return st;
    }();
    return *s;
}

using RawTextFunction = int (*)(const char*, const char*, char*, int);

}  // namespace

void NativeLibrary::RegisterStandIn(const std::string& library, const std::string& symbol, TextFunction function) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.standIns[{library, symbol}] = std::move(function);
}

std::string NativeLibrary::FileName(const std::string& library) { return "lib" + library + ".so"; }

std::optional<NativeLibrary::TextFunction> NativeLibrary::FindTextFunction(const std::string& library,
                                                                            const std::string& symbol) {
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        auto it = s.standIns.find({library, symbol});
        if (it != s.standIns.end()) return it->second;
    }
    // Only plain library names: a name with a path separator could load a file from anywhere.
    if (library.empty() || library.find('/') != std::string::npos || library.find("..") != std::string::npos)
        return std::nullopt;
    void* handle = dlopen(FileName(library).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return std::nullopt;
    void* address = dlsym(handle, symbol.c_str());
    if (!address) return std::nullopt;
    return TextFunction(reinterpret_cast<RawTextFunction>(address));
}

}  // namespace engine
