/*
 * Captures pictures of the game and passes share requests to the native adapter. Capturing spans
 * several frames, so it runs as routines on the framework root and reports through completion
 * callbacks. There are two sources: renderTexture, filled by CaptureDeathFrame when a share
 * starts, and the live screen, read by TakeScreenshot. FetchDeathScreenshot only reads
 * renderTexture, so a ShowShareScreen has to come first for it to show a kept frame.
 */
#include "framework/share/ShareHelper.h"

#include "framework/GlobalContext.h"
#include "framework/VtDebug.h"
#include "framework/screenrecording/ScreenRecordingHelper.h"
#include "platform/engine/SafeFile.h"
#include "platform/engine/ScreenCapture.h"
#include "platform/engine/Window.h"
#include "platform/engine/render/ImageCodec.h"

namespace Vantor {
namespace {

// On false the routine never runs, and neither does its completion; callers here ignore the
// result, so a missing root shows only in the log.
bool StartOnRoot(engine::Routine routine, const std::string& tag = {}) {
    auto* root = GlobalContext::Instance();
    if (!root) {
        VtDebug::LogError(ShareHelper::TAG, "No framework root; the share task cannot run");
        return false;
    }
    root->StartCoroutine(std::move(routine), tag);
    return true;
}

}  // namespace

engine::Routine ShareHelper::NativeClass::ShareImage(std::string) { co_await engine::NextFrame{}; }

// The texture takes the window size at construction, and nothing here resizes it later.
ShareHelper::ShareHelper()
    : renderTexture(std::make_shared<engine::OffscreenTarget>(engine::Window::Width(), engine::Window::Height())) {}

engine::Camera* ShareHelper::MainCamera() {
    if (!mainCamera_) mainCamera_ = engine::Camera::Main();
    return mainCamera_.Get();
}

void ShareHelper::ShowShareScreen(const std::string& customMessage) {
    // Ends a capture still waiting for its frame, so two quick calls lead to one share, with the
    // later message. The new capture sets and releases the camera's target itself.
    if (auto* root = GlobalContext::Instance()) root->StopCoroutine(std::string(CAPTURE_TASK));
    TakeDeathScreenshot([this, customMessage] {
        // nativeClass is read once the frame has been kept, so an adapter installed or removed in
        // the meantime counts.
        if (nativeClass) StartOnRoot(nativeClass->ShareImage(customMessage));
    });
}

void ShareHelper::ShowShareVideo(const std::string& customMessage) {
    if (!ScreenRecordingHelper::Instance()->IsRecordedFileAvailable()) {
        VtDebug::Log("ShareVideo: Video is not available!");
        return;
    }
    if (nativeClass) nativeClass->ShareVideo(customMessage);
}

void ShareHelper::TakeDeathScreenshot(std::function<void()> completion) {
    StartOnRoot(CaptureDeathFrame(std::move(completion)), CAPTURE_TASK);
}

engine::Routine ShareHelper::CaptureDeathFrame(std::function<void()> completion) {
    // Without a camera the frame is not captured, but the completion still runs and the share goes
    // on.
    auto* camera = MainCamera();
    if (camera) camera->SetTargetTexture(renderTexture);
    co_await engine::NextFrame{};  // that frame went into the texture
    // Gives the camera back to the screen; without this it would keep drawing into the texture.
    // The camera is looked up again because the old one may have gone during the wait.
    if (auto* again = MainCamera()) again->SetTargetTexture(nullptr);
    if (completion) completion();
}

void ShareHelper::TakeScreenshot(const std::string& filePath, bool saveToDisk) {
    // The path is copied into the callback because it runs frames after this call has returned.
    // Without saveToDisk the screen is still read, but the picture is dropped.
    StartOnRoot(ConstructScreenshotTexture(false, [filePath, saveToDisk](engine::Image image) {
        if (!saveToDisk) return;
        if (image.Empty()) {
            VtDebug::LogError(TAG, "Screenshot failed; nothing written to " + filePath);
            return;
        }
        auto png = engine::ImageCodec::EncodePng(image);
        if (!png) {
            VtDebug::LogError(TAG, "Screenshot could not be encoded: " + png.error);
            return;
        }
        std::string_view bytes(reinterpret_cast<const char*>(png.bytes.data()), png.bytes.size());
        if (!engine::SafeFile::Write(filePath, bytes)) VtDebug::LogError(TAG, "Screenshot not written to " + filePath);
    }));
}

void ShareHelper::FetchDeathScreenshot(std::function<void(engine::Sprite)> completion) {
    StartOnRoot(ConstructScreenshotTexture(true, [completion = std::move(completion)](engine::Image image) {
        if (!completion) return;
        // An empty picture still calls back, with an invalid sprite, so the caller gets an answer
        // whenever the routine finishes.
        completion(image.Empty() ? engine::Sprite() : CreateScreenshotSprite(engine::Texture::FromImage(std::move(image), "screenshot")));
    }));
}

engine::Sprite ShareHelper::GetScreenshot(const std::string& filePath) {
    auto text = engine::SafeFile::Read(filePath);
    if (!text) return {};
    return CreateScreenshotSprite(std::vector<uint8_t>(text->begin(), text->end()));
}

engine::Sprite ShareHelper::CreateScreenshotSprite(const engine::Texture& texture) {
    if (!texture) return {};
    return engine::Sprite::Create(texture, {}, {0.5f, 0.5f}, engine::Sprite::DEFAULT_PIXELS_PER_UNIT);
}

engine::Sprite ShareHelper::CreateScreenshotSprite(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return {};
    auto decoded = engine::ImageCodec::Decode(bytes, "screenshot");
    if (!decoded) return {};
    return CreateScreenshotSprite(engine::Texture::FromImage(std::move(decoded.image), "screenshot"));
}

// Takes the picture after one frame's wait and hands it over two frames later. A failed screen
// capture is logged and passed on as an empty image, so each completion has to test Empty().
engine::Routine ShareHelper::ConstructScreenshotTexture(bool fromRenderTexture,
                                                        std::function<void(engine::Image)> completion) {
    co_await engine::NextFrame{};  // the frame in progress has been drawn
    engine::Image image;
    if (fromRenderTexture) {
        image = renderTexture->Pixels();
    } else {
        auto capture = engine::ScreenCapture::CaptureScreenshot();
        if (capture)
            image = std::move(capture.image);
        else
            VtDebug::LogError(TAG, "Screen capture failed: " + capture.error);
    }
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    if (completion) completion(std::move(image));
}

}  // namespace Vantor
