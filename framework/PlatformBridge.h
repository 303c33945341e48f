#pragma once
// The platform interface over the maker's native library "HashGenerator": GetHash hands the parameters
// and key to its "generateHash" (void generateHash(const char* parameters, const char* key, char* result),
// the native side's own form, which is told no buffer size) and returns the text it writes. The buffer is
// far larger than any hash; the text is read up to its first NUL and never past the buffer's last byte,
// which is forced to NUL whatever the native side wrote. A start-up hook installs a bridge as the platform
// helper's PlatformBridge before the first scene.
#include <string>

#include "framework/PlatformHelper.h"

namespace Vantor {

class PlatformBridge : public IPlatform {
public:
    static constexpr const char* LIBRARY_NAME = "HashGenerator";
    static constexpr const char* FUNCTION_NAME = "generateHash";
    // Room the native side may fill, terminator included: far more than any hash text.
    static constexpr size_t RESULT_CAPACITY = 64 * 1024;

    // Throws std::runtime_error when the library or its function is missing.
    void GetHash(const std::string& parameters, const std::string& privateKey, std::string& result) override;
    static void generateHash(const std::string& parameters, const std::string& key, std::string& result);

    static void BeforeSceneLoad();
    static void RegisterStartupHook();
};

}  // namespace Vantor
