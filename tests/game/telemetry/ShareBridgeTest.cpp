#include "game/telemetry/ShareBridge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/EventCenter.h"
#include "framework/GlobalContext.h"
#include "framework/screenrecording/ScreenRecordingEvents.h"
#include "framework/share/ShareEvents.h"
#include "framework/share/ShareHelper.h"
#include "platform/android/desktop/DesktopStandIns.h"
#include "platform/android/desktop/ShareUtilsStandIn.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SafeFile.h"
#include "platform/engine/render/ImageCodec.h"
#include "tests/support/SoftwareRenderTarget.h"
#include "tests/support/WorldFixture.h"

using Vantor::ShareBridge;
using Vantor::ShareHelper;

namespace {

class ShareBridgeTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        engine::Application::SetDebugBuildOverride(true);
        android::RegisterDesktopStandIns();
        engine::GameObject::Create("Global Context").AddComponent<Vantor::GlobalContext>();
        auto& cam = engine::GameObject::Create("Main Camera").AddComponent<engine::Camera>();
        cam.SetMainTagged(true);
        RunFrames(2);
        // The result is dropped because the call is made only so that the bridge exists before the
        // test body starts, even for a test that goes on to talk to ShareHelper alone.
        ShareBridge::Instance();
        // Each answer is flattened to one string, so method "desktop" with completed true becomes
        // "desktop/yes" and a test can compare the whole list at once. The lambda holds the
        // fixture's this pointer, so the event must not be posted once the fixture is gone.
        Vantor::EventCenter::RegisterEvent<Vantor::ShareScreenEvent>(
            Vantor::EventCenter::EventCallbackWithData<Vantor::ShareScreenEvent>(
                [this](Vantor::ShareScreenEvent& e) { screenAnswers_.push_back(e.method + "/" + (e.completed ? "yes" : "no")); }));
    }
    static std::shared_ptr<android::ShareUtilsStandIn> Utils() { return android::ShareUtilsStandIn::Current(); }
    // The picture's place when the utilities name no folder. A test that sets a screenshot
    // directory has to build its path from that folder instead.
    static std::string DefaultPath() { return engine::Paths::PersistentDataPath() + "/shareImage.png"; }
    std::vector<std::string> screenAnswers_;
};

TEST_F(ShareBridgeTest, AShareWritesAFreshPictureAndHandsItsPathOver) {
    testsupport::SoftwareRenderTarget target(64, 48);
    ASSERT_TRUE(target.Ok());
    // The file exists before the share starts, so fileExisted alone would not prove a capture.
    // This text cannot be decoded as an image, which is why the successful Decode() below shows
    // that the file was replaced.
    engine::SafeFile::Write(DefaultPath(), "left over from an earlier share");
    ShareBridge::Instance()->ShowShareScreen();
    // The capture spans several frames, so the test polls instead of counting them. The assertion
    // also guards the Shares()[0] access that follows.
    ASSERT_TRUE(RunUntil([] { return !Utils()->Shares().empty(); }, 200));
    RunFrames(1);  // the answer arrives
    auto share = Utils()->Shares()[0];
    EXPECT_EQ(share.kind, "image");
    EXPECT_EQ(share.message, "");  // no custom message: the empty text
    EXPECT_EQ(share.subject, "");
    EXPECT_EQ(share.path, DefaultPath());  // the utilities named no folder
    EXPECT_TRUE(share.fileExisted);
    auto bytes = engine::SafeFile::Read(DefaultPath());
    ASSERT_TRUE(bytes);
    auto decoded = engine::ImageCodec::Decode(std::vector<uint8_t>(bytes->begin(), bytes->end()), "share");
    ASSERT_TRUE(decoded) << decoded.error;  // the new picture, not the leftover text
    EXPECT_EQ(decoded.image.Width(), 64);
    EXPECT_EQ(screenAnswers_, std::vector<std::string>{"desktop/yes"});
}

TEST_F(ShareBridgeTest, WithoutAPictureTheShareStartsAfterTheWaitAnyway) {
    const std::string folder = engine::Paths::MakeTempFolder("keyrun-share");
    Utils()->SetScreenshotDirectory(folder);
    engine::SafeFile::Write(folder + "/shareImage.png", "stale");
    ShareBridge::Instance()->ShowShareScreen("Beat my score!");  // no renderer: the capture fails
    // No share has started after 100 frames and exactly one has after 140. At 60 frames a second
    // the wait therefore ends between roughly 1.7 and 2.3 seconds; a change to its length has to
    // stay in that window or move these numbers.
    RunFrames(100);
    EXPECT_TRUE(Utils()->Shares().empty());
    EXPECT_FALSE(engine::SafeFile::Exists(folder + "/shareImage.png"));  // the stale file went first
    RunFrames(40);
    ASSERT_EQ(Utils()->Shares().size(), 1u);
    auto share = Utils()->Shares()[0];
    EXPECT_EQ(share.message, "Beat my score!");
    EXPECT_EQ(share.path, folder + "/shareImage.png");
    // The path is passed on although no file is there, so a receiver of the share cannot take the
    // picture's existence for granted.
    EXPECT_FALSE(share.fileExisted);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

TEST_F(ShareBridgeTest, AShareLeavesTheRootsOtherTasksRunning) {
    int ticks = 0;
    // The counter is passed as a parameter because the coroutine keeps its parameters in its own
    // frame, whereas a capture would live in the lambda object.
    auto counter = [](int* n) -> engine::Routine {
        for (;;) {
            ++*n;
            co_await engine::NextFrame{};
        }
    };
    Vantor::GlobalContext::Instance()->StartCoroutine(counter(&ticks), "upload");
    ShareBridge::Instance()->ShowShareScreen();
    ShareBridge::Instance()->ShowShareScreen();  // stops the first capture only
    RunFrames(5);
    // The baseline is taken after both shares have begun, so it does not matter in which frame the
    // counter first ran. Three more frames must then add exactly three ticks; if a share stopped
    // all of the root's coroutines, the count would stand still.
    const int before = ticks;
    RunFrames(3);
    EXPECT_EQ(ticks, before + 3);
}

TEST_F(ShareBridgeTest, AVideoIsSharedOnlyOnceOneWasRecorded) {
    ShareBridge::Instance()->ShowShareVideo("clip");
    EXPECT_TRUE(LogLines().Contains("ShareVideo: Video is not available!"));
    EXPECT_TRUE(Utils()->Shares().empty());

    // Posting the event is what supplies the video path. The refused call above left no entry, so
    // the single share found below belongs to the second call.
    Vantor::OnScreenRecordingVideoAvailableEvent e;
    e.videoFilePath = "/videos/best.mp4";
    Vantor::EventCenter::PostEvent(e);
    ShareBridge::Instance()->ShowShareVideo("clip");
    ASSERT_EQ(Utils()->Shares().size(), 1u);
    EXPECT_EQ(Utils()->Shares()[0].kind, "video");
    EXPECT_EQ(Utils()->Shares()[0].message, "clip");
    EXPECT_EQ(Utils()->Shares()[0].path, "/videos/best.mp4");
}

TEST_F(ShareBridgeTest, WithoutAnAdapterNothingIsShared) {
    // Taking the adapter away turns a share into a call without effect, and the helper must get
    // through it and the following frames without one.
    ShareHelper::Instance()->Init(nullptr);
    ShareHelper::Instance()->ShowShareScreen();
    RunFrames(10);
    EXPECT_TRUE(Utils()->Shares().empty());
}

TEST_F(ShareBridgeTest, ScreenshotSpritesCoverTheWholePicture) {
    // Empty bytes, bytes that are no image and a missing file all give an empty sprite, so callers
    // test the result instead of catching an error.
    EXPECT_FALSE(ShareHelper::CreateScreenshotSprite(std::vector<uint8_t>{}));
    EXPECT_FALSE(ShareHelper::CreateScreenshotSprite(std::vector<uint8_t>{'n', 'o', 'p', 'e'}));
    EXPECT_FALSE(ShareHelper::Instance()->GetScreenshot(engine::Paths::PersistentDataPath() + "/missing.png"));

    auto png = engine::ImageCodec::EncodePng(engine::Image(8, 6, engine::Rgba8{10, 20, 30, 255}));
    ASSERT_TRUE(png);
    // The length is passed along with the pointer because PNG data contains zero bytes; treated as
    // a C string it would be cut at the first one.
    engine::SafeFile::Write(DefaultPath(), std::string_view(reinterpret_cast<const char*>(png.bytes.data()), png.bytes.size()));
    auto sprite = ShareHelper::Instance()->GetScreenshot(DefaultPath());
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite.GetRect().w, 8);
    EXPECT_EQ(sprite.GetRect().h, 6);
    // The pivot is a fraction of the size, so 0.5 by 0.5 is the centre, pixel (4, 3) of this 8 by
    // 6 picture. At 100 pixels per unit the sprite measures 0.08 by 0.06 units.
    EXPECT_EQ(sprite.Pivot().x, 0.5f);
    EXPECT_EQ(sprite.Pivot().y, 0.5f);
    EXPECT_EQ(sprite.PixelsPerUnit(), 100.0f);
}

TEST(ShareEventsTest, AnswersAreReadLeniently) {
    struct Case {
        const char* answer;
        const char* method;
        bool completed;
    };
    // Each field falls back by itself: a missing or wrongly typed Method becomes the empty text,
    // and a missing or wrongly typed Completed becomes false. Text that is no JSON object gives
    // both defaults instead of an exception. Both event types must read an answer the same way.
    const Case cases[] = {
        {R"({"Method":"mail","Completed":true})", "mail", true},
        {R"({})", "", false},
        {R"({"Completed":true})", "", true},
        {R"({"Method":"sms"})", "sms", false},
        {R"({"Method":5,"Completed":"yes"})", "", false},
        {"not json", "", false},
        {"", "", false},
        {R"(["mail", true])", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        Vantor::ShareScreenEvent screen(std::string(c.answer));
        Vantor::ShareVideoEvent video(std::string(c.answer));
        EXPECT_EQ(screen.method, c.method);
        EXPECT_EQ(screen.completed, c.completed);
        EXPECT_EQ(video.method, c.method);
        EXPECT_EQ(video.completed, c.completed);
    }
}

}  // namespace
