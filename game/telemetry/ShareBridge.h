#pragma once
// The game's door to the native share sheet: its initialization adds the share receivers to
// "QuillframeReceiver" and installs the native adapter in the framework's share service.
#include <string>

#include "framework/Singleton.h"
#include "framework/share/ShareHelper.h"
#include "platform/android/JavaClass.h"

namespace Vantor {

class ShareBridge : public Singleton<ShareBridge> {
public:
    // The native share utilities ("com.vantor.quillframe.utils.ShareUtils").
    class NativeClass : public ShareHelper::NativeClass {
    public:
        NativeClass();
        // Writes a fresh "shareImage.png" into the utilities' screenshot folder (else the persistent data
        // folder), waits up to MAX_FRAME_WAIT frames for it and hands its path to "shareImage".
        engine::Routine ShareImage(std::string customMessage) override;
        // Hands the recorded video's path to "shareVideo".
        void ShareVideo(std::string customMessage) override;
        // The file ShareImage writes.
        std::string ImagePath() const;

    private:
        android::JavaClass utils_;
    };

    void Initialize() override;
    void ShowShareScreen(const std::string& customMessage = "");
    void ShowShareVideo(const std::string& customMessage = "");
};

}  // namespace Vantor
