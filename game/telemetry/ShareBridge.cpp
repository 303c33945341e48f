/*
 * Connects the framework's share service to the Android share utilities. Initialize attaches the
 * receivers for the share answers and installs NativeClass in ShareHelper, to which the two Show
 * methods forward. NativeClass then supplies the file path, either a new screenshot or the
 * recording known to ScreenRecordingBridge.
 */
#include "game/telemetry/ShareBridge.h"

#include <filesystem>
#include <memory>

#include "framework/GlobalContext.h"
#include "framework/PluginNames.h"
#include "framework/VtDebug.h"
#include "framework/share/ShareReceivers.h"
#include "game/telemetry/ScreenRecordingBridge.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Paths.h"
#include "platform/engine/SafeFile.h"

namespace Vantor {

ShareBridge::NativeClass::NativeClass() : utils_(PluginNames::SHARE_UTILS) {}

std::string ShareBridge::NativeClass::ImagePath() const {
    std::string folder = utils_.CallStatic(PluginNames::SHARE_GET_SCREENSHOT_DIRECTORY).AsText("");
    if (folder.empty()) folder = engine::Paths::PersistentDataPath();
    return (std::filesystem::path(folder) / ShareHelper::IMAGE_FILE_NAME).string();
}

// The message is taken by value so that it lives in the coroutine and survives the frames waited
// below.
engine::Routine ShareBridge::NativeClass::ShareImage(std::string customMessage) {
    const std::string path = ImagePath();
    // An image left from an earlier share would satisfy the wait below at once, and the old
    // picture could be shared.
    if (engine::SafeFile::Exists(path)) engine::SafeFile::Delete(path);
    ShareHelper::Instance()->TakeScreenshot(path, true);
    // The wait ends when the file appears or the frame limit is reached; the share call follows in
    // both cases.
    for (int wait = 0; wait < ShareHelper::MAX_FRAME_WAIT && !engine::SafeFile::Exists(path); ++wait)
        co_await engine::NextFrame{};
    utils_.CallStatic(PluginNames::SHARE_IMAGE,
                      {android::JavaValue(customMessage), android::JavaValue(std::string()), android::JavaValue(path)});
}

void ShareBridge::NativeClass::ShareVideo(std::string customMessage) {
    const std::string path = ScreenRecordingBridge::Instance()->RecordedVideoFilePath();
    utils_.CallStatic(PluginNames::SHARE_VIDEO,
                      {android::JavaValue(customMessage), android::JavaValue(std::string()), android::JavaValue(path)});
}

void ShareBridge::Initialize() {
    auto* root = GlobalContext::Instance();
    engine::GameObject* anchor = root ? root->ReceiverAnchor() : nullptr;
    if (anchor) {
        anchor->AddComponent<ShareScreenReceiver>();
        anchor->AddComponent<ShareVideoReceiver>();
    } else {
        // The adapter is still installed after this, so only the answers are lost.
        VtDebug::LogError("ShareBridge", "No receiver object; share answers cannot be received");
    }
    ShareHelper::Instance()->nativeClass = std::make_shared<NativeClass>();
}

void ShareBridge::ShowShareScreen(const std::string& customMessage) { ShareHelper::Instance()->ShowShareScreen(customMessage); }
void ShareBridge::ShowShareVideo(const std::string& customMessage) { ShareHelper::Instance()->ShowShareVideo(customMessage); }

}  // namespace Vantor
