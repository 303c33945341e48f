/*
 * Maps each native recorder message to one event on EventCenter, so that listeners never deal with
 * message names or raw text. The constructor ties the message names to the handlers, and each
 * handler copies its text into an event, apart from the saving message, whose text is dropped.
 * ScreenRecordingHelper adds this component and subscribes to all five events.
 */
#include "framework/screenrecording/ScreenRecorderReceiver.h"

#include "framework/screenrecording/ScreenRecordingEvents.h"

namespace Vantor {

ScreenRecorderReceiver::ScreenRecorderReceiver() {
    SetMessageHandler(ON_PROMPT_ENABLED, [this](const std::string& t) { OnScreenStartRecordingPromptEnabled(t); });
    SetMessageHandler(ON_VIDEO_AVAILABLE, [this](const std::string& t) { OnScreenRecordingVideoAvailable(t); });
    SetMessageHandler(ON_VIDEO_SAVING, [this](const std::string& t) { OnScreenRecordingVideoSaving(t); });
    SetMessageHandler(ON_VIDEO_SAVED, [this](const std::string& t) { OnScreenRecordingVideoSaved(t); });
    SetMessageHandler(ON_ERROR, [this](const std::string& t) { OnScreenRecordingError(t); });
}

void ScreenRecorderReceiver::OnScreenStartRecordingPromptEnabled(const std::string& status) {
    OnScreenStartRecordingPromptEnabledEvent e;
    // The comparison is case-sensitive and untrimmed: "true" gives true, while "True", "1 " and an
    // empty text give false.
    e.isEnabled = status == "1" || status == "true";
    EventCenter::PostEvent(e);
}

void ScreenRecorderReceiver::OnScreenRecordingVideoAvailable(const std::string& path) {
    OnScreenRecordingVideoAvailableEvent e;
    e.videoFilePath = path;
    EventCenter::PostEvent(e);
}

void ScreenRecorderReceiver::OnScreenRecordingVideoSaving(const std::string&) {
    EventCenter::PostEvent<OnScreenRecordingVideoSavingEvent>();
}

void ScreenRecorderReceiver::OnScreenRecordingVideoSaved(const std::string& filename) {
    OnScreenRecordingVideoSavedEvent e;
    e.filename = filename;
    EventCenter::PostEvent(e);
}

void ScreenRecorderReceiver::OnScreenRecordingError(const std::string& error) {
    OnScreenRecordingErrorEvent e;
    e.error = error;
    EventCenter::PostEvent(e);
}

}  // namespace Vantor
