#pragma once
// Events of the screen recorder and of the permissions it needs, posted by the native receivers (and
// by the simulated recorder's stop).
#include <string>

#include "framework/EventCenter.h"

namespace Vantor {

struct OnAudioRecordingPermissionGrantedEvent : IEvent {};
struct OnStoragePermissionGrantedEvent : IEvent {};

// True only for the status texts "1" and "true" exactly.
struct OnScreenStartRecordingPromptEnabledEvent : IEventWithData {
    bool isEnabled = false;
};
struct OnScreenRecordingVideoAvailableEvent : IEventWithData {
    std::string videoFilePath;
};
struct OnScreenRecordingVideoSavingEvent : IEvent {};
struct OnScreenRecordingVideoSavedEvent : IEventWithData {
    std::string filename;
};
struct OnScreenRecordingErrorEvent : IEventWithData {
    std::string error;
};

}  // namespace Vantor
