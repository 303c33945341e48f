/*
 * Checks the splash screen's progress bar, its drawn look, its language chooser and the event
 * logged when a screen opens. The look tests share a fixture that builds the splash screen through
 * a registered scene builder, boots the world, and keeps a software render target whose pixels are
 * read back at canvas points. A test changes the controller, lets frames pass for fades, renders,
 * then samples colours. The bar test needs no boot and works on a bare component, while the
 * analytics test boots the plain start-up world and runs on to the home screen.
 */
#include <gtest/gtest.h>

#include "game/telemetry/AnalyticsHelper.h"
#include "platform/engine/Analytics.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "game/screens/LoadingImagesBar.h"
#include "game/screens/SplashScreenController.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "tests/game/screens/StartupWorld.h"
#include "tests/support/SoftwareRenderTarget.h"

using engine::GameObject;
using Nuvo::Keyrun::LoadingImagesBar;
using Nuvo::Keyrun::SplashScreenController;

namespace {

class LoadingImagesBarTest : public testsupport::WorldFixture {};

// The shown count is the floor of progress times the picture count, after progress is clamped to
// 0..1. With eight pictures 0.124 gives 0.992, so none show, 0.125 gives exactly 1, and 0.99 gives
// 7.92, so seven show. 1.7 is stored as 1 and -2 as 0.
TEST_F(LoadingImagesBarTest, ShowsTheFirstFloorOfProgressTimesCountPictures) {
    engine::GameObject& root = GameObject::Create("Bar");
    auto& bar = root.AddComponent<LoadingImagesBar>();
    for (int i = 0; i < 8; ++i) bar.listImages.emplace_back(&GameObject::Create("I", &root).AddComponent<ui::Image>());
    struct Case {
        float progress;
        int shown;
        float stored;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{0.124f, 0, 0.124f}, Case{0.125f, 1, 0.125f}, Case{0.5f, 4, 0.5f},
                          Case{0.99f, 7, 0.99f}, Case{1, 8, 1}, Case{1.7f, 8, 1}, Case{-2, 0, 0}}) {
        bar.SetProgress(c.progress);
        EXPECT_EQ(bar.ShownCount(), c.shown) << c.progress;
        EXPECT_FLOAT_EQ(bar.currentProgress, c.stored) << c.progress;
        // The pictures fill from the front: picture i is active exactly when i is below the shown
        // count, so lowering the progress must also switch pictures off again.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(bar.listImages[i]->GetGameObject().ActiveSelf(), i < c.shown);
    }
}

// The splash screen's look drawn by the software renderer; with KEYRUN_SCREENSHOT_DIR set the frames are
// also written there as PNG files.
class SplashLookTest : public startuptest::StartupWorld {
protected:
    // The builder must be registered before Boot, since the navigator opens the splash screen in
    // its first frame. Running the builder is what fills splash; the assertion keeps a test body
    // from starting with a null one.
    void SetUp() override {
        StartupWorld::SetUp();
        target = std::make_unique<testsupport::SoftwareRenderTarget>(1080, 1920);
        ui::SceneNavigator::RegisterScene("SplashScreen", [this](GameObject& layer) {
            splash = &SplashScreenController::CreateLook(layer);
            return splash;
        });
        Boot();
        RunFrames(2);
        ASSERT_NE(splash, nullptr);
    }
    // The render target goes first, while the world it was created in still stands.
    void TearDown() override {
        target.reset();
        StartupWorld::TearDown();
    }
    // The pixel at a canvas point (1080 x 1920 canvas, one unit per pixel, y up from the centre).
    engine::Rgba8 At(float x, float y) { return target->At(static_cast<int>(540 + x), static_cast<int>(960 - y)); }
    // Does nothing when the variable is unset, so ordinary runs write no files. The directory must
    // already exist, because the stream does not create it.
    void Save(const std::string& name) {
        const char* dir = std::getenv("KEYRUN_SCREENSHOT_DIR");
        if (!dir) return;
        auto png = engine::ImageCodec::EncodePng(target->Pixels());
        std::ofstream(std::string(dir) + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.bytes.data()), static_cast<std::streamsize>(png.bytes.size()));
    }
    static bool Cyanish(engine::Rgba8 p) { return p.b > 200 && p.g > 170 && p.r < 140; }

    std::unique_ptr<testsupport::SoftwareRenderTarget> target;
    SplashScreenController* splash = nullptr;
};

TEST_F(SplashLookTest, TheBarLightsItsSegmentsAndAFailureShowsTheMessageAndRetry) {
    ASSERT_TRUE(target->Ok());
    splash->Initialize();
    // Three eighths is exact in floating point, so the floor lands on three segments and not on
    // two.
    splash->UpdateLoadProgress(3.0f / 8);
    target->RenderFrame();
    Save("splash-progress.png");
    // Segment centres along the bar (eight of 88 units with gaps of 8, centred at y = -620).
    for (int i = 0; i < 8; ++i) {
        // Eight segments and seven gaps take 8 * 88 + 7 * 8 = 760 units, so the left edge is at
        // -380. Half a segment is 44 and the step is 96, which puts the last centre at 336.
        const float x = -380 + 44 + 96 * static_cast<float>(i);
        const auto p = At(x, -620);
        EXPECT_EQ(p.r > 60 || p.g > 60 || p.b > 120, i < 3) << "segment " << i;
    }
    // The retry button's place is empty while nothing failed.
    EXPECT_FALSE(Cyanish(At(-150, -840)));

    splash->ShowMessage(ui::Localization::Get("er_download_userdata_failed"));
    splash->ShowRetryButton();
    // 36 frames at 60 per second, so the message and the button have time to appear before the
    // frame is drawn.
    Wait(0.6);
    target->RenderFrame();
    Save("splash-retry.png");
    EXPECT_TRUE(Cyanish(At(-150, -840)));
}

}  // namespace

namespace {

// The language chooser, which the game does not show: a scene that registers toggles can use it.
TEST_F(SplashLookTest, TheLanguageChooserSelectsTheToggledLanguageAndConfirms) {
    splash->Initialize();
    // The toggles must share one group, as the group is what switches English off when Japanese is
    // clicked.
    auto& group = splash->languageContainer->AddComponent<ui::ToggleGroup>();
    for (const char* language : {"English", "Japanese"}) {
        auto& object = GameObject::Create(std::string("toggle") + language, splash->languageContainer.Get());
        object.AddComponent<ui::Image>();
        auto& toggle = object.AddComponent<ui::Toggle>();
        toggle.SetGroup(&group);
        // The callback holds a Ref instead of the raw pointer and tests it before the call.
        engine::Ref<SplashScreenController> owner(splash);
        toggle.onValueChanged.Add([owner](bool) {
            if (owner) owner->OnLanguageChanged();
        });
        // The key is the language name itself: ShowLanguageOptions is given the same string, and
        // the check after the click expects it as the current language.
        splash->listToggles[language] = &toggle;
    }
    splash->ShowLanguageOptions("English");
    EXPECT_TRUE(splash->languageContainer->ActiveSelf());
    EXPECT_TRUE(splash->listToggles["English"]->IsOn());

    splash->listToggles["Japanese"]->Click();
    EXPECT_EQ(ui::Localization::CurrentLanguage(), "Japanese");
    EXPECT_FALSE(splash->listToggles["English"]->IsOn());

    int confirmed = 0;
    splash->OnLanguageConfirmed = [&confirmed] { ++confirmed; };
    splash->ConfirmLanguage();
    // Half the fade must not confirm yet. The second wait brings the total to one and a half
    // durations, past the end of the fade, and the callback must have run once.
    Wait(splash->languageOptionTween->duration / 2);
    EXPECT_EQ(confirmed, 0) << "confirmed once the options have faded";
    Wait(splash->languageOptionTween->duration);
    EXPECT_EQ(confirmed, 1);
}

// The first scene carries the engine-analytics logger: a real start-up's screen opening is recorded.
using StartupAnalyticsTest = startuptest::StartupWorld;
TEST_F(StartupAnalyticsTest, TheStartUpsScreenOpeningsReachTheEngineAnalytics) {
    Boot();
    ASSERT_TRUE(ReachHome());
    ASSERT_NE(Nuvo::Utils::AnalyticsHelper::Instance(), nullptr);
    bool opened = false;
    for (const auto& event : engine::Analytics::Events())
        opened = opened || event.name == Nuvo::Utils::AnalyticsHelper::EVENT_OPEN_SCENE;
    EXPECT_TRUE(opened);
}

}  // namespace
