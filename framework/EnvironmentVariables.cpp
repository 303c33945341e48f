/*
 * Reads the settings from JSON and answers questions that depend on where the app runs. Load picks
 * one source and parses it through FromJsonText, while the other methods combine the loaded fields
 * with the engine's platform and build flags. Their answers are not cached, so a changed field
 * counts from the next call.
 */
#include "framework/EnvironmentVariables.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "framework/VtDebug.h"
#include "platform/engine/Application.h"
#include "platform/engine/JsonRecord.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"

namespace Vantor {

std::shared_ptr<EnvironmentVariables> EnvironmentVariables::FromJsonText(const std::string& text) {
    auto env = std::make_shared<EnvironmentVariables>();
    if (!engine::FromJsonText(text, *env)) return nullptr;
    return env;
}

std::shared_ptr<EnvironmentVariables> EnvironmentVariables::Load() {
    // A variable that is set but empty counts as unset and leads to the shipped asset.
    if (const char* path = std::getenv("KEYRUN_SETTINGS"); path && *path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto env = in ? FromJsonText(text.str()) : nullptr;
        if (env) return env;
        engine::Log::Error(std::string("The settings file named by KEYRUN_SETTINGS can't be read: ") + path +
                           (in ? " (not a settings JSON object)" : " (cannot open it)") +
                           "; keyrun needs its settings to run");
        // No fallback here: running on the shipped asset would hide the broken file and use other
        // keys than those asked for.
        return nullptr;
    }
    auto text = engine::Resources::LoadText("EnvironmentVariables");
    auto env = text ? FromJsonText(*text) : nullptr;
    if (!env) {
        engine::Log::Error("The settings asset EnvironmentVariables is missing or damaged; keyrun needs its settings to run");
        return env;
    }
    engine::Log::Warning(
        "Using the shipped development settings: their keys are public, so saves and session logs "
        "written with them can be read by anyone; set KEYRUN_SETTINGS to a settings file with real keys");
    return env;
}

std::optional<std::string> EnvironmentVariables::LocalizationCsvFile() const {
    if (localizationCsvFile.empty()) return std::nullopt;
    return engine::Resources::LoadText(localizationCsvFile);
}

// In the editor the setting alone decides; elsewhere both flags must be true, so a release build
// stays non-debug even with the setting left on.
bool EnvironmentVariables::IsDebugBuild() const {
    if (engine::Application::IsEditor()) return isDebugBuild;
    return isDebugBuild && engine::Application::IsDebugBuild();
}

PlatformData EnvironmentVariables::CurrentPlatform() const {
    switch (engine::Application::Platform()) {
        case engine::RuntimePlatform::Android: return android;
        case engine::RuntimePlatform::IPhonePlayer: return ios;
        // Every other platform, desktop included, uses the record chosen by editorPlatformSetting.
        default: return editorPlatformSetting == Platform::Android ? android : ios;
    }
}

}  // namespace Vantor
