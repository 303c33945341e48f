#pragma once
// Sharing a picture of the screen, or the last screen recording, through an installed native adapter.
// ShowShareScreen keeps the next rendered frame of the main camera in renderTexture, then starts the
// adapter's ShareImage task, which typically writes a fresh screenshot file with TakeScreenshot and
// hands its path to the share sheet. ShowShareVideo shares only when a recorded video is available.
// Every task runs on the framework root; without a root nothing is captured (logged). Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/render/Image.h"
#include "platform/engine/render/OffscreenTarget.h"

namespace Vantor {

class ShareHelper : public Singleton<ShareHelper> {
public:
    static constexpr const char* TAG = "ShareHelper";
    static constexpr int MAX_FRAME_WAIT = 120;
    static constexpr const char* IMAGE_FILE_NAME = "shareImage.png";
    static constexpr const char* CAPTURE_TASK = "ShareHelper.CaptureDeathFrame";

    // The native side of sharing. This base shares nothing: ShareImage waits one frame and ends.
    class NativeClass {
    public:
        virtual ~NativeClass() = default;
        virtual engine::Routine ShareImage(std::string customMessage);
        virtual void ShareVideo(std::string customMessage) { (void)customMessage; }
    };

    ShareHelper();

    void Init(std::shared_ptr<NativeClass> adapter) { nativeClass = std::move(adapter); }
    // An absent custom message is the empty text.
    void ShowShareScreen(const std::string& customMessage = "");
    void ShowShareVideo(const std::string& customMessage = "");
    // Reads the screen at the end of this frame; with saveToDisk, writes it as PNG to filePath.
    void TakeScreenshot(const std::string& filePath, bool saveToDisk);

    // The frame the last ShowShareScreen kept, as a sprite (invalid when none was drawn).
    void FetchDeathScreenshot(std::function<void(engine::Sprite)> completion);
    // A picture file as a sprite; invalid when it is missing or not a picture.
    engine::Sprite GetScreenshot(const std::string& filePath);
    // A sprite over the whole picture, pivot at its centre, 100 pixels per unit.
    static engine::Sprite CreateScreenshotSprite(const engine::Texture& texture);
    // None (an invalid sprite) for empty bytes or bytes that are not a picture.
    static engine::Sprite CreateScreenshotSprite(const std::vector<uint8_t>& bytes);

    // The scene's main camera, looked up again once the cached one is gone.
    engine::Camera* MainCamera();

    std::shared_ptr<engine::OffscreenTarget> renderTexture;
    std::shared_ptr<NativeClass> nativeClass;

private:
    void TakeDeathScreenshot(std::function<void()> completion);
    engine::Routine CaptureDeathFrame(std::function<void()> completion);
    engine::Routine ConstructScreenshotTexture(bool fromRenderTexture, std::function<void(engine::Image)> completion);

    engine::Ref<engine::Camera> mainCamera_;
};

}  // namespace Vantor
