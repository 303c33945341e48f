#pragma once
// The permission adapter of the native permission helper ("com.vantor.quillframe.utils.PermissionHelper",
// one class shared by every instance). Without the class every operation logs "<Operation>:
// Plugin=null" as an error; the queries then answer true and the requests do nothing.
#include "framework/PluginNames.h"
#include "framework/screenrecording/PermissionPlugin.h"
#include "platform/android/JavaClass.h"

namespace Vantor {

class AndroidPermissionPlugin : public PermissionPlugin {
public:
    static constexpr const char* PLUGIN_NAME = PluginNames::PERMISSION_HELPER;

    static const android::JavaClass& Plugin();

    bool IsStoragePermissionAllowed() override;
    bool IsStoragePermissionPermanentlyDenied() override;
    bool ShouldShowRequestStoragePermissionRationale() override;
    void MakeStoragePermissionRequest() override;
    bool IsAudioRecordingPermissionAllowed() override;
    void MakeAudioRecordingPermissionRequest() override;
    void OpenAppSettings() override;

private:
    static bool Query(const char* operation, const char* method);
    static void Request(const char* operation, const char* method);
};

}  // namespace Vantor
