/*
 * Computes a hash by finding a native text function by name and calling it on a buffer owned here.
 * GetHash, the virtual entry, forwards to the static generateHash. RegisterStartupHook has to run
 * first for BeforeSceneLoad to be called by the hooks.
 */
#include "framework/PlatformBridge.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/engine/NativeLibrary.h"
#include "platform/engine/StartupHooks.h"

namespace Vantor {

void PlatformBridge::GetHash(const std::string& parameters, const std::string& privateKey, std::string& result) {
    generateHash(parameters, privateKey, result);
}

void PlatformBridge::generateHash(const std::string& parameters, const std::string& key, std::string& result) {
    // Looked up on every call, so a missing library surfaces at the first hash, with result left
    // untouched.
    auto function = engine::NativeLibrary::FindTextFunction(LIBRARY_NAME, FUNCTION_NAME);
    if (!function)
        throw std::runtime_error(std::string("Native library ") + LIBRARY_NAME + " or its " + FUNCTION_NAME +
                                 " is missing");
    std::vector<char> buffer(RESULT_CAPACITY, '\0');
    (*function)(parameters.c_str(), key.c_str(), buffer.data());
    buffer.back() = '\0';  // whatever the native side wrote, the text ends inside the buffer
    result.assign(buffer.data(), ::strnlen(buffer.data(), buffer.size()));
}

void PlatformBridge::BeforeSceneLoad() { PlatformHelper::Instance()->SetPlatformBridge(std::make_shared<PlatformBridge>()); }

void PlatformBridge::RegisterStartupHook() {
    engine::StartupHooks::Register("Vantor.PlatformBridge", &PlatformBridge::BeforeSceneLoad);
}

}  // namespace Vantor
