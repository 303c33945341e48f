#include "tools/TestFeatures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/AlertViewHelper.h"
#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "framework/IAlertView.h"
#include "framework/ads/AdsHelper.h"
#include "framework/progression/ProgressionHelper.h"
#include "framework/save/SaveDataHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/ui/Canvas.h"
#include "tests/support/HttpServer.h"
#include "tests/support/SoftwareRenderTarget.h"
#include "tests/support/WorldFixture.h"
#include "tools/FlightHtmlHelper.h"

using Vantor::TestFeatures;

namespace {

struct RecordingAlert : Vantor::IAlertView {
    struct Shown {
        std::string title, accept, cancel;
        AlertCallback onAccept, onCancel;
    };
    std::vector<Shown> shown;
    void ShowAlertView(const std::string& title, const std::string&, const std::string& accept,
                       AlertCallback onAccept, const std::string& cancel, AlertCallback onCancel) override {
        shown.push_back({title, accept, cancel, onAccept, onCancel});
    }
};

class TestFeaturesTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        ui::Canvas::SetScreenSize(engine::Vec2{540, 960});
        auto env = std::make_shared<Vantor::EnvironmentVariables>();
        env->webServiceUrl = server.Url("/");
        env->tableEditorPassword = "0123456789abcdef012345";
        env->stringCipherKey = "0123456789abcdefghijklmnopqrstuv";  // the save store and logs store in cipher
        Vantor::GlobalContext::SetEnvironment(env);
        engine::GameObject::Create("Global Context").AddComponent<Vantor::GlobalContext>();
        panel = &engine::GameObject::Create("Panel").AddComponent<TestFeatures>();
    }
    void TearDown() override {
        ui::Canvas::SetScreenSize(std::nullopt);
        WorldFixture::TearDown();
    }
    std::vector<std::string> Labels() {
        std::vector<std::string> out;
        for (auto& e : panel->Entries()) out.push_back(e.text);
        return out;
    }
    TestFeatures* panel = nullptr;
    testsupport::HttpServer server;
};

}  // namespace

TEST_F(TestFeaturesTest, ButtonsAreSizedFromTheScreenAndPagesGoBack) {
    EXPECT_FLOAT_EQ(panel->options.width, 270);
    EXPECT_FLOAT_EQ(panel->options.height, 60);
    EXPECT_EQ(panel->Page(), TestFeatures::PageEnum::None);
    EXPECT_EQ(Labels().front(), "Print UDID");
    EXPECT_EQ(Labels().back(), "Test FlightHtmlHelper >");
    EXPECT_FALSE(panel->Press("Back"));
    EXPECT_EQ(panel->Page(), TestFeatures::PageEnum::None);

    ASSERT_TRUE(panel->Press("Test AlertMenu >"));
    EXPECT_EQ(panel->Page(), TestFeatures::PageEnum::AlertMenu);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Back", "one button alert", "two button alert"}));
    ASSERT_TRUE(panel->Press("Back"));
    EXPECT_EQ(panel->Page(), TestFeatures::PageEnum::None);
}

TEST_F(TestFeaturesTest, AlertButtonsShowTheTestAlerts) {
    engine::Application::SetDebugBuildOverride(true);  // the log line is written in debug builds
    RecordingAlert alert;
    Vantor::AlertViewHelper::Instance()->SetAlertViewAdapter(&alert);
    panel->Press("Test AlertMenu >");
    panel->Press("one button alert");
    panel->Press("two button alert");
    ASSERT_EQ(alert.shown.size(), 2u);
    EXPECT_EQ(alert.shown[0].title, "no cancel title");
    EXPECT_EQ(alert.shown[0].cancel, "");
    EXPECT_EQ(alert.shown[1].title, "test title");
    EXPECT_EQ(alert.shown[1].accept, "testAccept");
    EXPECT_EQ(alert.shown[1].cancel, "testCancel");
    EXPECT_TRUE(LogLines().Contains("show two button alert"));
}

TEST_F(TestFeaturesTest, BannerButtonsTrackTheBannerVisibility) {
    ASSERT_TRUE(panel->Press("Test AdMenu >"));
    EXPECT_EQ(Labels().size(), 9u);
    panel->Press("show banner");
    EXPECT_TRUE(panel->isVisible);
    panel->Press("show/hide banner");
    EXPECT_FALSE(panel->isVisible);
    panel->Press("show/hide banner");
    EXPECT_TRUE(panel->isVisible);
    panel->Press("destroy banner");
    EXPECT_FALSE(panel->isVisible);
    panel->Press("enable multitasking interstitial");
    EXPECT_TRUE(Vantor::AdsHelper::Instance()->IsMultitaskInterstitialEnabled());
    EXPECT_NO_THROW(panel->Press("game win"));
    EXPECT_NO_THROW(panel->Press("show rv"));
    RunFrames(5);
}

TEST_F(TestFeaturesTest, ProgressButtonsCountUpAndReport) {
    ASSERT_TRUE(panel->Press("Test Progression >"));
    panel->Press("Add type 1 progress");
    panel->Press("Add type 1 progress");
    EXPECT_EQ(Vantor::ProgressionHelper::Instance()->GetProgress(1), 2);
    EXPECT_EQ(Vantor::ProgressionHelper::Instance()->GetProgress(0), 0);
}

TEST_F(TestFeaturesTest, ListensToShareResultsUntilDestroyed) {
    RunFrames(2);
    Vantor::ShareScreenEvent screen("sheet", true);
    Vantor::EventCenter::PostEvent(screen);
    EXPECT_TRUE(LogLines().Contains("#OnShareScreenComplete: method=sheet,completed=True"));
    engine::GameObject::Destroy(panel->GetGameObject());
    RunFrames(2);
    Vantor::ShareVideoEvent video("sheet", false);
    Vantor::EventCenter::PostEvent(video);
    EXPECT_FALSE(LogLines().Contains("#OnShareVideoComplete"));
}

TEST_F(TestFeaturesTest, ServerTimeReportRunsOnlyWhileItsPageIsShown) {
    engine::Application::SetDebugBuildOverride(true);
    ASSERT_TRUE(panel->Press("Test ServerTime >"));
    EXPECT_EQ(Labels(), std::vector<std::string>{"Back"});
    RunFrames(150);  // 2.5 s
    size_t lines = LogLines().Count("is sync = ");
    EXPECT_GE(lines, 2u);
    panel->Press("Back");
    RunFrames(180);
    EXPECT_EQ(LogLines().Count("is sync = "), lines);
}

TEST_F(TestFeaturesTest, EveryEnabledButtonOfEveryPageRuns) {
    std::vector<std::string> pages;
    for (auto& e : panel->Entries())
        if (e.isEnable && e.text.back() == '>') pages.push_back(e.text);
    EXPECT_GE(pages.size(), 12u);
    for (const auto& pageButton : pages) {
        ASSERT_TRUE(panel->Press(pageButton)) << pageButton;
        for (auto& e : panel->Entries())
            if (e.isEnable && e.text != "Back") EXPECT_NO_THROW(e.action()) << pageButton << " / " << e.text;
        RunFrames(2);
        panel->Press("Back");
        EXPECT_EQ(panel->Page(), TestFeatures::PageEnum::None) << pageButton;
    }
    RunFrames(400);
}

TEST_F(TestFeaturesTest, SaveDataTestReadsThenWritesRandomValues) {
    panel->Press("Test SaveData");
    auto* save = Vantor::SaveDataHelper::Instance();
    int n = save->GetInt("test_int_data", 0);
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 99);
    std::string s = save->GetString("test_string_data", "");
    EXPECT_EQ(s.rfind("abc", 0), 0u);
    EXPECT_LE(s.size(), 5u);
}

TEST_F(TestFeaturesTest, TableEditorPageDownloadsThenOffersTheFileOperations) {
    server.Get("/vantorFlights/viewData.php",
               testsupport::Reply::Ok("<form action=\"https://x/viewData.php?sort=a\">\n<h3>type = {ServerEvent}</h3>\n"
                                      "<td><a href='s'>key</a></td>\n"
                                      "<td><input type='text' name='ServerEvent===key[]' value='k'></td>\n</tr>\n"
                                      "</table><br><input type=\"submit\">\n",
                                      "text/html"));
    panel->Press("Test FlightHtmlHelper >");
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Back", "Download"}));
    panel->Press("Download");
    ASSERT_TRUE(WaitFor([] { return Vantor::FlightHtmlHelper::Instance()->IsDownloaded(); }));
    EXPECT_EQ(server.LastRequest().query.at(0).second, "ServerEvent");
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Back", "Save Csv", "Parse Csv", "Open Submittable Html"}));
    ASSERT_TRUE(panel->Press("Save Csv"));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(DataDir()) / "Documents" / "quillframeTemp.csv"));
}

TEST_F(TestFeaturesTest, RenderedPanel) {
    constexpr int W = 540, H = 960;
    testsupport::SoftwareRenderTarget target(W, H);
    ASSERT_TRUE(target.Ok());
    if (!ui::ImGuiLayer::Available()) GTEST_SKIP() << "built without the GUI library";
    RunFrames(3);
    const auto& image = target.RenderFrame();
    int violet = 0;
    for (int y = 0; y < H; y += 4)
        for (int x = 0; x < W; x += 4) {
            auto p = image.At(x, y);
            if (p.b > p.g + 40 && p.r > p.g) ++violet;
        }
    EXPECT_GT(violet, 1000);
    const char* env = std::getenv("KEYRUN_SCREENSHOT_DIR");
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    const auto dir = env && *env ? std::filesystem::path(env) : exe.parent_path().parent_path() / "screenshots";
    std::filesystem::create_directories(dir);
    const auto png = engine::ImageCodec::EncodePng(image);
    std::ofstream(dir / "developer_panel.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.bytes.data()), std::streamsize(png.bytes.size()));
}

