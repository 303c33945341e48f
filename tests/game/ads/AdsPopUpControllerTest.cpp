/*
 * Follows a promotion popup from the model it is opened with to the picture it shows and the link
 * it opens. Open goes through SceneManager and fetches the controller from the navigator; the
 * picture then arrives from a local HTTP server, independently of the manual clock, so the tests
 * wait in real time with Settle until PicturesShown has moved. What the user does is checked
 * through the recorded analytics events and the URLs handed to the application.
 */
#include "game/ads/AdsPopUpController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/ads/AdsPopUpModel.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "platform/engine/Analytics.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Paths.h"
#include "platform/engine/render/Image.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SceneNavigator.h"
#include "tests/game/screens/PopupTestKit.h"
#include "tests/game/telemetry/EventWorld.h"
#include "platform/engine/WebRequest.h"
#include "game/foundation/AssetDownloader.h"
#include "tests/support/HttpServer.h"
#include "tests/support/SoftwareRenderTarget.h"

namespace {

using engine::GameObject;
using Nuvo::Keyrun::AdsPopUpController;
using Nuvo::Keyrun::AdsPopUpModel;
using Nuvo::Keyrun::SceneManager;
using ProjectConstants::SceneNames;
using ProjectConstants::Scenes;

class AdsPopUpTest : public testsupport::PopupWorld<testsupport::EventWorld> {
protected:
    void SetUp() override {
        EventWorld::SetUp();
        GameObject::Create("Analytics").AddComponent<Nuvo::Utils::AnalyticsHelper>();
        // The home scene is a mere backdrop here; it has to be registered before OpenHome, and the
        // popup opens on top of it.
        testsupport::RegisterBackdropScene(SceneNames::GetSceneName(Scenes::HomeUI));
        AdsPopUpController::RegisterScene();
        OpenHome();
        folder_ = engine::Paths::MakeTempFolder("keyrun-promo");
    }
    void TearDown() override {
        PopupWorld::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    // A picture file as a download source: a gold square with a violet band.
    std::string Picture() {
        engine::Image image(64, 64, engine::Rgba8{255, 206, 84, 255});
        // Rows 24 to 39 of 64 are violet, that is from 37.5 to 62.5 percent of the height. The
        // rendering test relies on this when it takes its sample above the band.
        for (int y = 24; y < 40; ++y)
            for (int x = 0; x < 64; ++x) image.Set(x, y, engine::Rgba8{150, 110, 240, 255});
        const auto png = engine::ImageCodec::EncodePng(image);
        server_.Get("/promo.png", testsupport::Reply::Ok(std::string(png.bytes.begin(), png.bytes.end()), "image/png"));
        return server_.Url("/promo.png");
    }
    // The data may be a model, a shared pointer to one, or empty braces for a popup that is opened
    // with nothing.
    AdsPopUpController& Open(ui::SceneData data) {
        SceneManager::Instance()->OpenPopup(Scenes::AdsPopup, std::move(data));
        RunFrames(2);
        auto* popup = dynamic_cast<AdsPopUpController*>(nav_->FindScene(AdsPopUpController::SCENE_NAME));
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    // Finishes the local download (transfers run beside the manual clock).
    void Download(const AdsPopUpController& popup, int before) {
        // Waits for the count to leave `before`, so a second download can be awaited as well.
        // After 100 rounds, about two seconds, it just returns; the caller's own check has to
        // report a picture that never came.
        for (int i = 0; i < 100 && popup.PicturesShown() == before; ++i) Settle(0.02);
    }
    // Counts only events whose name and full set of parameters match, so an expected 1 fails both
    // for a missing event and for one sent twice.
    static int Events(const std::string& name, const engine::AnalyticsParameters& params) {
        const auto events = engine::Analytics::Events();
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [&](const auto& e) { return e.name == name && e.params == params; }));
    }
    static int OpenedFailSafe() { return Events("Open Scene", {{"Scene name", "Fail-safe ads"}}); }

    std::string folder_;
    testsupport::HttpServer server_;
};

TEST_F(AdsPopUpTest, ShowsTheMessageAndTheDownloadedPicture) {
    const std::string picture = Picture();
    auto& popup = Open(AdsPopUpModel{"Try our new duet game!", picture, "https://example.com/duets"});
    EXPECT_EQ(popup.lbMessage->Text(), "Try our new duet game!");
    EXPECT_EQ(popup.imageUrl, picture);
    EXPECT_EQ(popup.linkUrl, "https://example.com/duets");
    ASSERT_TRUE(popup.adsModel);
    EXPECT_EQ(OpenedFailSafe(), 1);
    Download(popup, 0);
    ASSERT_EQ(popup.PicturesShown(), 1);
    // The width of the served file, which shows that the texture is the downloaded picture.
    EXPECT_EQ(popup.image->GetTexture().Width(), 64);

    // Tapping the picture opens the link and keeps the popup.
    popup.image->GetGameObject().GetComponent<ui::Button>()->Click();
    EXPECT_EQ(engine::Application::LastOpenedURL(), "https://example.com/duets");
    EXPECT_EQ(Events("Click", {{"item", "click-fail-safe-ads"}}), 1);
    // Gives the popup time to go away, had the tap closed it by mistake.
    RunFrames(10);
    EXPECT_EQ(nav_->CurrentPopup(), "AdsPopup");

    // The picture is fetched again on request.
    popup.GetAdsImage();
    // One picture has been shown already, so the wait is for the count to leave 1.
    Download(popup, 1);
    EXPECT_EQ(popup.PicturesShown(), 2);

    popup.OnCloseClicked();
    // Closing takes some frames, and the popup counts as current until it is done.
    RunFrames(30);
    EXPECT_EQ(Events("Click", {{"item", "close-fail-safe-ads"}}), 1);
    EXPECT_EQ(nav_->CurrentPopup(), "");
}

TEST_F(AdsPopUpTest, WithoutDataItStillCountsTheOpeningAndShowsNothing) {
    auto& popup = Open({});
    EXPECT_EQ(OpenedFailSafe(), 1);
    EXPECT_EQ(popup.lbMessage->Text(), "");
    EXPECT_FALSE(popup.adsModel);
    // Leaves time for a download that should never start.
    Settle(0.2);
    EXPECT_EQ(popup.PicturesShown(), 0);
    popup.OnAdsClicked();  // no link: nothing is opened
    EXPECT_TRUE(engine::Application::OpenedURLs().empty());
}

TEST_F(AdsPopUpTest, AFailedDownloadIsSilent) {
    // The server has no reply registered for this path. The message has to appear all the same,
    // since it does not wait for the picture.
    auto& popup = Open(std::make_shared<AdsPopUpModel>(AdsPopUpModel{"Hello", server_.Url("/missing.png"), ""}));
    EXPECT_EQ(popup.lbMessage->Text(), "Hello");
    Settle(0.3);
    RunFrames(5);
    EXPECT_EQ(popup.PicturesShown(), 0);
    EXPECT_FALSE(popup.image->GetTexture());
}

TEST_F(AdsPopUpTest, ThePictureFollowsTheRulesOfEveryDownloadedPicture) {
    // A local file, plain http elsewhere and a picture past the size limit are never shown.
    const std::string file = folder_ + "/promo-file.png";
    // The file really exists, so the picture stays away because of its address and not because
    // there is nothing to read.
    std::ofstream(file) << "not read";
    // One byte over the limit, the smallest size that has to be refused.
    server_.Get("/huge.png", testsupport::Reply::Ok(std::string(AssetDownloader::IMAGE_LIMITS.maxBytes + 1, 'p')));
    for (const std::string& url : {"file://" + file, std::string("http://promo.example.com/p.png"), server_.Url("/huge.png")}) {
        SCOPED_TRACE(url);
        auto& popup = Open(AdsPopUpModel{"Hello", url, ""});
        Settle(0.5);
        RunFrames(5);
        EXPECT_EQ(popup.PicturesShown(), 0);
        EXPECT_FALSE(popup.image->GetTexture());
        // Closed in each round, so that the next address is tried in a newly opened popup.
        popup.OnCloseClicked();
        RunFrames(30);
    }
    EXPECT_TRUE(LogLines().Contains("Refused to send to file://"));
    EXPECT_TRUE(LogLines().Contains("The reply is larger than"));

    // Closing the popup mid-download aborts the transfer.
    server_.Get("/slow.png", testsupport::Reply::Ok(std::string(256 * 1024, 's')).Drip(512, 0.02));
    auto& popup = Open(AdsPopUpModel{"Hello", server_.Url("/slow.png"), ""});
    // The transfer has to be running before the close; otherwise a count of 0 afterwards would
    // prove nothing.
    for (int i = 0; i < 100 && engine::WebRequest::ActiveCount() == 0; ++i) Settle(0.02);
    ASSERT_EQ(engine::WebRequest::ActiveCount(), 1u);
    popup.OnCloseClicked();
    RunFrames(30);
    EXPECT_EQ(engine::WebRequest::ActiveCount(), 0u);
}

TEST_F(AdsPopUpTest, RenderedPromotion) {
    // Set before the popup opens and equal to the size of the target, so that layout and rendered
    // pixels share the same coordinates.
    ui::Canvas::SetScreenSize(engine::Vec2{540, 960});
    testsupport::SoftwareRenderTarget target(540, 960);
    ASSERT_TRUE(target.Ok());
    auto& popup = Open(AdsPopUpModel{"Play piano duets with friends - new songs every week!", Picture(), "https://example.com"});
    Download(popup, 0);
    RunFrames(30);
    const auto& image = target.RenderFrame();
    ASSERT_TRUE(testsupport::SaveScreenshot(image, "adspopup.png"));
    // The picture's gold shows in its corner, the card around it is white.
    const auto rect = ui::Widget::Of(popup.image->GetGameObject())->ScreenRect();
    // A quarter across and 15 percent down, inside the picture but well above the violet band.
    const auto gold = target.AtScreen(engine::Vec2{rect.x + rect.w * 0.25f, rect.y + rect.h * 0.15f});
    // The bounds are loose around the gold of 255, 206, 84 but still tell the colours apart: the
    // violet of 150, 110, 240 fails all three, and white fails on blue.
    EXPECT_GT(gold.r, 200);
    EXPECT_GT(gold.g, 150);
    EXPECT_LT(gold.b, 140);
}

}  // namespace
