#pragma once
// The permission adapter of the screen recorder. This base allows everything and asks for nothing;
// AndroidPermissionPlugin asks the device. A granted request is answered by a receiver message
// (PermissionReceiver); a denial sends nothing.
#include "framework/Singleton.h"

namespace Vantor {

class PermissionPlugin : public Singleton<PermissionPlugin> {
public:
    virtual bool IsStoragePermissionAllowed() { return true; }
    virtual bool IsStoragePermissionPermanentlyDenied() { return true; }
    virtual bool ShouldShowRequestStoragePermissionRationale() { return true; }
    virtual void MakeStoragePermissionRequest() {}
    virtual bool IsAudioRecordingPermissionAllowed() { return true; }
    virtual void MakeAudioRecordingPermissionRequest() {}
    virtual void OpenAppSettings() {}
};

}  // namespace Vantor
