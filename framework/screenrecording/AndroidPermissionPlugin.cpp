/*
 * Forwards storage and audio permission questions and requests to static methods of one Java
 * class. Each public method only pairs its own name, used in the error line, with a Java method
 * name; Query carries those that return an answer and Request those that don't. Both go through
 * Plugin() and test that the class is available before calling it.
 */
#include "framework/screenrecording/AndroidPermissionPlugin.h"

#include <string>

#include "framework/VtDebug.h"

namespace Vantor {

const android::JavaClass& AndroidPermissionPlugin::Plugin() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const android::JavaClass plugin(PLUGIN_NAME);
    return plugin;
}

bool AndroidPermissionPlugin::Query(const char* operation, const char* method) {
    if (!Plugin().Available()) {
        VtDebug::LogError(std::string(operation) + ": Plugin=null");
        return true;
    }
    // False is the fallback handed to AsBool, the opposite of the answer given above when the
    // class is absent.
    return Plugin().CallStatic(method).AsBool(false);
}

void AndroidPermissionPlugin::Request(const char* operation, const char* method) {
    if (!Plugin().Available()) {
        VtDebug::LogError(std::string(operation) + ": Plugin=null");
        return;
    }
    Plugin().CallStatic(method);
}

bool AndroidPermissionPlugin::IsStoragePermissionAllowed() {
    return Query("IsStoragePermissionAllowed", PluginNames::PERMISSION_IS_STORAGE_ALLOWED);
}
// Without the class this is true together with IsStoragePermissionAllowed, so the two answers
// don't exclude each other.
bool AndroidPermissionPlugin::IsStoragePermissionPermanentlyDenied() {
    return Query("IsStoragePermissionPermanentlyDenied", PluginNames::PERMISSION_IS_STORAGE_PERMANENTLY_DENIED);
}
bool AndroidPermissionPlugin::ShouldShowRequestStoragePermissionRationale() {
    return Query("ShouldShowRequestStoragePermissionRationale", PluginNames::PERMISSION_SHOULD_SHOW_STORAGE_RATIONALE);
}
void AndroidPermissionPlugin::MakeStoragePermissionRequest() {
    Request("MakeStoragePermissionRequest", PluginNames::PERMISSION_MAKE_STORAGE_REQUEST);
}
bool AndroidPermissionPlugin::IsAudioRecordingPermissionAllowed() {
    return Query("IsAudioRecordingPermissionAllowed", PluginNames::PERMISSION_IS_AUDIO_RECORDING_ALLOWED);
}
void AndroidPermissionPlugin::MakeAudioRecordingPermissionRequest() {
    Request("MakeAudioRecordingPermissionRequest", PluginNames::PERMISSION_MAKE_AUDIO_RECORDING_REQUEST);
}
void AndroidPermissionPlugin::OpenAppSettings() { Request("OpenAppSettings", PluginNames::PERMISSION_OPEN_APP_INFO); }

}  // namespace Vantor
