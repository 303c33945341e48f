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
    std::string searchFolder;
};

State& S() {
    static State* s = [] {
        auto* st = new State();
        RegisterReset([] {
            auto& state = S();
            std::lock_guard lock(state.mutex);
            state.standIns.clear();
            state.searchFolder.clear();
        });
        return st;
    }();
    return *s;
}

using RawTextFunction = void (*)(const char*, const char*, char*);

}  // namespace

void NativeLibrary::RegisterStandIn(const std::string& library, const std::string& symbol, TextFunction function) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // Registering the same pair again replaces the earlier function.
    s.standIns[{library, symbol}] = std::move(function);
}

std::string NativeLibrary::FileName(const std::string& library) { return "lib" + library + ".so"; }

void NativeLibrary::SetSearchFolder(std::string folder) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.searchFolder = std::move(folder);
}

std::optional<NativeLibrary::TextFunction> NativeLibrary::FindTextFunction(const std::string& library,
                                                                            const std::string& symbol) {
    // Copied out so that dlopen runs without the lock: loading runs the library's initializers,
    // which may call back into this class.
    std::string folder;
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        auto it = s.standIns.find({library, symbol});
        if (it != s.standIns.end()) return it->second;
        folder = s.searchFolder;
    }
    // Only plain library names: a name with a path separator could load a file from anywhere.
    if (library.empty() || library.find('/') != std::string::npos || library.find("..") != std::string::npos)
        return std::nullopt;
    // A path with a slash makes dlopen open exactly that file; a bare name goes through the system
    // search.
    const std::string file = folder.empty() ? FileName(library) : folder + "/" + FileName(library);
    // RTLD_NOW resolves the library's symbols here, so a missing dependency shows up as a null
    // handle and not at a later call.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return std::nullopt;
    void* address = dlsym(handle, symbol.c_str());
    if (!address) return std::nullopt;
    // The handle stays open because the returned function points into the library. The cast can't
    // check the signature, so the symbol must really have it.
    return TextFunction(reinterpret_cast<RawTextFunction>(address));
}

}  // namespace engine
