#pragma once
// The permission helper's receiver component on "QuillframeReceiver": a granted permission posts its
// data-less event.
#include <string>

#include "platform/engine/Component.h"

namespace Vantor {

class PermissionReceiver : public engine::Component {
public:
    static constexpr const char* ON_AUDIO_GRANTED = "OnAudioRecordingPermissionGranted";
    static constexpr const char* ON_STORAGE_GRANTED = "OnStoragePermissionGranted";

    PermissionReceiver();
    void OnAudioRecordingPermissionGranted(const std::string& unused);
    void OnStoragePermissionGranted(const std::string& unused);
};

}  // namespace Vantor
