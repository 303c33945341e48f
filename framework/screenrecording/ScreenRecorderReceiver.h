#pragma once
// The screen recorder's receiver component on "QuillframeReceiver": each native message posts its event.
#include <string>

#include "platform/engine/Component.h"

namespace Vantor {

class ScreenRecorderReceiver : public engine::Component {
public:
    static constexpr const char* ON_PROMPT_ENABLED = "OnScreenStartRecordingPromptEnabled";
    static constexpr const char* ON_VIDEO_AVAILABLE = "OnScreenRecordingVideoAvailable";
    static constexpr const char* ON_VIDEO_SAVING = "OnScreenRecordingVideoSaving";
    static constexpr const char* ON_VIDEO_SAVED = "OnScreenRecordingVideoSaved";
    static constexpr const char* ON_ERROR = "OnScreenRecordingError";

    ScreenRecorderReceiver();

    // isEnabled only for "1" or "true" exactly.
    void OnScreenStartRecordingPromptEnabled(const std::string& status);
    void OnScreenRecordingVideoAvailable(const std::string& path);
    void OnScreenRecordingVideoSaving(const std::string& unused);
    void OnScreenRecordingVideoSaved(const std::string& filename);
    void OnScreenRecordingError(const std::string& error);
};

}  // namespace Vantor
