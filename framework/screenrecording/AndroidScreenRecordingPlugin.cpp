/*
 * Drives screen recording through static methods of a Java class held in plugin_. Commands pass
 * through Call, which drops them after an error line when the class is unavailable. The two
 * queries need a result, so they test Reachable themselves and otherwise give the base class's
 * answer.
 */
#include "framework/screenrecording/AndroidScreenRecordingPlugin.h"

#include "framework/PluginNames.h"
#include "framework/VtDebug.h"

namespace Vantor {

AndroidScreenRecordingPlugin::AndroidScreenRecordingPlugin() : plugin_(PluginNames::SCREEN_RECORDING_PLUGIN) {}

// Availability is asked anew for each operation, so every attempt without the class logs its own
// line.
bool AndroidScreenRecordingPlugin::Reachable(const char* operation) const {
    if (plugin_.Available()) return true;
    VtDebug::LogError(std::string(operation) + ": Plugin=null");
    return false;
}

void AndroidScreenRecordingPlugin::Call(const char* operation, const char* method, const android::JavaArgs& args) {
    if (Reachable(operation)) plugin_.CallStatic(method, args);
}

void AndroidScreenRecordingPlugin::StartRecording() { Call("StartRecording", PluginNames::SCREEN_RECORDING_START); }
void AndroidScreenRecordingPlugin::StopRecording() { Call("StopRecording", PluginNames::SCREEN_RECORDING_STOP); }
void AndroidScreenRecordingPlugin::PauseRecording() { Call("PauseRecording", PluginNames::SCREEN_RECORDING_PAUSE); }
void AndroidScreenRecordingPlugin::ResumeRecording() { Call("ResumeRecording", PluginNames::SCREEN_RECORDING_RESUME); }
// The filename is the one argument any command passes to Java, wrapped as a JavaValue.
void AndroidScreenRecordingPlugin::SaveRecording(const std::string& filename) {
    Call("SaveRecording", PluginNames::SCREEN_RECORDING_SAVE, {android::JavaValue(filename)});
}
void AndroidScreenRecordingPlugin::DeleteRecording() { Call("DeleteRecording", PluginNames::SCREEN_RECORDING_DELETE); }

bool AndroidScreenRecordingPlugin::IsDeviceCapableOfScreenRecording() {
    // The qualified name runs the base version directly; an unqualified call would dispatch back
    // here and recurse.
    if (!Reachable("IsDeviceCapableOfScreenRecording")) return ScreenRecordingPlugin::IsDeviceCapableOfScreenRecording();
    return plugin_.CallStatic(PluginNames::SCREEN_RECORDING_IS_CAPABLE).AsBool(false);
}

bool AndroidScreenRecordingPlugin::IsRecording() {
    if (!Reachable("IsRecording")) return ScreenRecordingPlugin::IsRecording();
    return plugin_.CallStatic(PluginNames::SCREEN_RECORDING_IS_RECORDING).AsBool(false);
}

}  // namespace Vantor
