/*
 * Turns the native side's two permission-granted messages into data-less events. The message text
 * is ignored, since the arrival itself is the answer; ScreenRecordingHelper listens for both
 * events to take the next step of its permission chain.
 */
#include "framework/screenrecording/PermissionReceiver.h"

#include "framework/screenrecording/ScreenRecordingEvents.h"

namespace Vantor {

PermissionReceiver::PermissionReceiver() {
    SetMessageHandler(ON_AUDIO_GRANTED, [this](const std::string& t) { OnAudioRecordingPermissionGranted(t); });
    SetMessageHandler(ON_STORAGE_GRANTED, [this](const std::string& t) { OnStoragePermissionGranted(t); });
}

void PermissionReceiver::OnAudioRecordingPermissionGranted(const std::string&) {
    EventCenter::PostEvent<OnAudioRecordingPermissionGrantedEvent>();
}

void PermissionReceiver::OnStoragePermissionGranted(const std::string&) {
    EventCenter::PostEvent<OnStoragePermissionGrantedEvent>();
}

}  // namespace Vantor
