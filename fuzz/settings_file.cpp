// Arbitrary bytes as the settings file named by KEYRUN_SETTINGS (and as the settings text itself), then
// what start-up reads from the settings: the platform record, the switches, the deciphered endpoints and
// the localization table they name. Nothing may fail its caller; settings that load write out and read
// back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/EnvironmentVariables.h"
#include "framework/FlightHelper.h"
#include "framework/GlobalContext.h"
#include "fuzz/FuzzWorld.h"
#include "platform/engine/JsonRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = fuzzworld::Folder();
    const std::string text(fuzzworld::Text(data, size));
    const std::string path = folder + "/settings.json";
    fuzzworld::WriteFile(path, text);
    setenv("KEYRUN_SETTINGS", path.c_str(), 1);
    auto env = Vantor::EnvironmentVariables::Load();
    unsetenv("KEYRUN_SETTINGS");
    auto direct = Vantor::EnvironmentVariables::FromJsonText(text);
    if (static_cast<bool>(env) != static_cast<bool>(direct)) __builtin_trap();
    if (!env) return 0;

    const std::string written = engine::ToJsonText(*env);
    auto back = Vantor::EnvironmentVariables::FromJsonText(written);
    if (!back || engine::ToJsonText(*back) != written) __builtin_trap();

    fuzzworld::Restart();
    Vantor::GlobalContext::SetEnvironment(env);
    (void)env->CurrentPlatform();
    (void)env->IsDebugBuild();
    (void)env->LocalizationCsvFile();
    (void)Vantor::FlightHelper::Api();
    return 0;
}
