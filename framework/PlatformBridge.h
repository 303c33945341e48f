#pragma once
// The platform interface over the maker's native library "HashGenerator": GetHash hands the parameters
// and key to its "generateHash" and returns the text it writes. A start-up hook installs a bridge as the
// platform helper's PlatformBridge before the first scene.
#include <string>

#include "framework/PlatformHelper.h"

namespace Vantor {

class PlatformBridge : public IPlatform {
public:
    static constexpr const char* LIBRARY_NAME = "HashGenerator";
    static constexpr const char* FUNCTION_NAME = "generateHash";
    // Room the native side may fill, terminator included.
    static constexpr int RESULT_CAPACITY = 1024;

    // Throws std::runtime_error when the library or its function is missing, or it reports a failure.
    void GetHash(const std::string& parameters, const std::string& privateKey, std::string& result) override;
    static void generateHash(const std::string& parameters, const std::string& key, std::string& result);

    static void BeforeSceneLoad();
    static void RegisterStartupHook();
};

}  // namespace Vantor
