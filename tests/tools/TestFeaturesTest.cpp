/*
 * Drives the developer panel through the texts of its buttons and judges each press by what it
 * leaves behind: the page shown, a log line, a request, a stored value or a file. The fixture
 * builds one panel in a small world whose web service is a local HTTP server, so requests can be
 * inspected. A page's button has to be pressed before the buttons on that page, and "Back" returns
 * to the root page. One test walks the pages and looks up a check for each enabled button, while
 * the others follow single features in more detail.
 */
#include "tools/TestFeatures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/AlertViewHelper.h"
#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "framework/IAlertView.h"
#include "framework/ads/AdsHelper.h"
#include "framework/Paths.h"
#include "framework/LocalizationHelper.h"
#include "framework/progression/ProgressionHelper.h"
#include "framework/save/SaveDataHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/ui/Canvas.h"
#include "tests/support/HttpServer.h"
#include "tests/support/SoftwareRenderTarget.h"
#include "tests/support/WorldFixture.h"
#include "tools/FlightHtmlHelper.h"

using Vantor::TestFeatures;

namespace {

// Stands in for the real alert window and keeps what it was asked to show. The message text is
// dropped, and the callbacks are stored but not called, so an alert here is never answered.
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

// The server is a member, so it is already constructed when SetUp asks it for its address.
class TestFeaturesTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // Set before the panel is created, because the panel takes its button size from the
        // screen: 540 by 960 gives the 270 by 60 that the first test expects.
        ui::Canvas::SetScreenSize(engine::Vec2{540, 960});
        auto env = std::make_shared<Vantor::EnvironmentVariables>();
        env->webServiceUrl = server.Url("/");
        env->tableEditorPassword = "0123456789abcdef012345";
        env->stringCipherKey = "0123456789abcdefghijklmnopqrstuv";  // the save store and logs store in cipher
        // Installed before the two components are added, so that whatever they read while being
        // created comes from these values.
        Vantor::GlobalContext::SetEnvironment(env);
        engine::GameObject::Create("Global Context").AddComponent<Vantor::GlobalContext>();
        panel = &engine::GameObject::Create("Panel").AddComponent<TestFeatures>();
    }
    void TearDown() override {
        // The screen size is static and would outlive this test, so the override is dropped here.
        ui::Canvas::SetScreenSize(std::nullopt);
        WorldFixture::TearDown();
    }
    // Reads the entries afresh on each call, so the result follows the page now shown. An entry
    // without a text gives an empty string and keeps its place.
    std::vector<std::string> Labels() {
        std::vector<std::string> out;
        for (auto& e : panel->Entries()) out.push_back(e.text);
        return out;
    }
    // Belongs to its game object; once that object is destroyed, the pointer must not be used.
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
    // The root page has no "Back", so Press finds nothing, returns false and leaves the page as it
    // was.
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
    // Stops the test on a wrong count, since the lines below index both elements.
    ASSERT_EQ(alert.shown.size(), 2u);
    EXPECT_EQ(alert.shown[0].title, "no cancel title");
    // An empty cancel text is what tells the one button alert from the two button one.
    EXPECT_EQ(alert.shown[0].cancel, "");
    EXPECT_EQ(alert.shown[1].title, "test title");
    EXPECT_EQ(alert.shown[1].accept, "testAccept");
    EXPECT_EQ(alert.shown[1].cancel, "testCancel");
    EXPECT_TRUE(LogLines().Contains("show two button alert"));
}

// Follows the flag through show (true), toggle (false), toggle (true) and destroy (false). The
// second toggle matters: without it the flag would already be false before the destroy button is
// pressed.
TEST_F(TestFeaturesTest, BannerButtonsTrackTheBannerVisibility) {
    ASSERT_TRUE(panel->Press("Test AdMenu >"));
    // "Back" and eight ad buttons.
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
    // Lets work that the last presses put off run inside this test, where a failure still shows.
    RunFrames(5);
}

// Two presses for type 1 give 2 while type 0 stays at 0, which shows that the types are counted
// apart.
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
    // The frames let the destruction take effect before the next event is posted. That event is of
    // the other kind, so its line cannot be mistaken for one logged earlier.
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
    // Taken before leaving the page, as the base for the comparison below. At least two lines came
    // in 2.5 s, so the 180 frames (3 s) after "Back" are long enough for a report still running to
    // add more.
    size_t lines = LogLines().Count("is sync = ");
    EXPECT_GE(lines, 2u);
    panel->Press("Back");
    RunFrames(180);
    EXPECT_EQ(LogLines().Count("is sync = "), lines);
}

TEST_F(TestFeaturesTest, EveryEnabledButtonOfEveryPageRuns) {
    engine::Application::SetDebugBuildOverride(true);  // the panel's own lines are debug output
    // What each button leaves behind once pressed: a line of its own, a request to its server endpoint,
    // or the state it changes. A button missing here fails the test, so a new one gets its check.
    auto logged = [this](std::string text) { return [this, text] { return LogLines().Contains(text); }; };
    // Compares the path alone, without query or body, and accepts a match from any request so far.
    // The path is captured by value because the check runs long after this call has returned.
    auto requested = [this](std::string path) {
        return [this, path] {
            for (const auto& r : server.Requests())
                if (r.path == path) return true;
            return false;
        };
    };
    auto* ads = Vantor::AdsHelper::Instance();
    // Read before any button is pressed. Both game buttons are compared with this one start value:
    // a win raises the counter by one, and a loss must then leave it there.
    const int wins = Vantor::AdsHelper::InterstitialGameWinCounter();
    auto language = [] { return engine::Prefs::GetString(Vantor::LocalizationHelper::PREF_CURRENT_LANGUAGE, ""); };
    // Looks for a file whose name begins with the prefix; rfind with position 0 matches only at
    // the start. The folder must exist, because this form of directory_iterator throws otherwise.
    auto sessionLines = [] {
        for (const auto& e : std::filesystem::directory_iterator(Vantor::Paths::DocumentsDirectory()))
            if (e.path().filename().string().rfind("vtSessionLog_", 0) == 0) return true;
        return false;
    };
    // The key is the page's button, " / " and the button's own text. A check may run several times
    // while it is waited for, so it should only look and change nothing. Some checks lean on
    // earlier presses: the show/hide button must leave the banner visible because the destroy
    // button has just hidden it.
    const std::map<std::string, std::function<bool()>> traces = {
        {"Test AdMenu > / enable multitasking interstitial", [ads] { return ads->IsMultitaskInterstitialEnabled(); }},
        {"Test AdMenu > / show banner", [this, logged] { return panel->isVisible && logged("ShowBanner")(); }},
        {"Test AdMenu > / destroy banner", [this] { return !panel->isVisible; }},
        {"Test AdMenu > / show/hide banner", [this] { return panel->isVisible; }},
        {"Test AdMenu > / show interstitial", logged("ShowInterstitial False")},
        {"Test AdMenu > / show rv", logged("ShowRewardedVideo")},
        {"Test AdMenu > / game win", [wins] { return Vantor::AdsHelper::InterstitialGameWinCounter() == wins + 1; }},
        {"Test AdMenu > / game lose", [wins] { return Vantor::AdsHelper::InterstitialGameWinCounter() == wins + 1; }},
        {"Test AlertMenu > / one button alert", logged("show one button alert")},
        {"Test AlertMenu > / two button alert", logged("show two button alert")},
        {"Test VtLog > / Add random test crash log", logged("Add test crash log success.")},
        {"Test VtLog > / Add the same test crash log", [this] { return LogLines().Count("Add test crash log success.") == 2; }},
        {"Test VtLog > / Add random test error log",  // posted, and answered
         [requested, logged] {
             // The request reaches the server before its answer is handled, so both have to hold
             // before the wait ends.
             return requested("/vantorPlatform/submitErrorLog.php")() && logged("VtErrorLoggerHelper.OnLogFinished: error=404")();
         }},
        {"Test VtLog > / Add the same test error log",  // the server knows no such page: the first report again
         [this] {
             // Counts the posts, because merely finding one would be satisfied by the button
             // before this one.
             size_t posts = 0;
             for (const auto& r : server.Requests()) posts += r.path == "/vantorPlatform/submitErrorLog.php";
             return posts == 2;
         }},
        {"Test VtLog > / Add random vtLogs", sessionLines},
        {"Test Logging > / Log app launch", logged("tagEvent App_Launch")},
        {"Test Localization > / #0", [language] { return language() == "English"; }},
        {"Test Localization > / #1", [language] { return language() == "English"; }},  // no such column: English
        {"Test Localization > / #2", [language] { return language() == "English"; }},
        {"Test Localization > / #3", [language] { return !language().empty(); }},
        {"Test Leaderboard > / Upload score", requested("/vantorLeaderboards/addScore.php")},
        {"Test Leaderboard > / Get all time", requested("/vantorLeaderboards/getAllTimeScoresByStageNum.php")},
        {"Test Leaderboard > / Get daily", requested("/vantorLeaderboards/getDailyScores.php")},
        {"Test Leaderboard > / Get weekly", requested("/vantorLeaderboards/getWeeklyScores.php")},
        {"Test VtAuthentication > / Create with Udid", requested("/vantorAuthentication/createWithUdid.php")},
        {"Test VtAuthentication > / Delete with Udid", requested("/vantorAuthentication/deleteWithUdid.php")},
        {"Test VtAuthentication > / Login with Udid", requested("/vantorAuthentication/loginWithUdid.php")},
        {"Test CloudSave > / Create with Udid", logged("#CreateWithUdid: ")},
        {"Test CloudSave > / Delete with Udid", logged("#DeleteWithUdid: ")},
        {"Test CloudSave > / Login with Udid", logged("#LoginWithUdid: ")},
        {"Test CloudSave > / Download cloud save", logged("cloud save downloading failed, error = client is not logged in")},
        {"Test CloudSave > / Upload cloud save", logged("cloud save uploading failed, error = client is not logged in")},
        {"Test AnalyticsSdk > / Subscribe test_topic", logged("subscribe test_topic")},
        {"Test AnalyticsSdk > / UnsubscribeAsync test_topic", logged("unsubscribe test_topic")},
        {"Test Progression > / Add type 0 progress", [] { return Vantor::ProgressionHelper::Instance()->GetProgress(0) == 1; }},
        {"Test Progression > / Add type 1 progress", [] { return Vantor::ProgressionHelper::Instance()->GetProgress(1) == 1; }},
        {"Test ScreenRecording > / Enable screen recording", logged("PermissionHelper> isStoragePermissionAllowed")},
        {"Test FlightHtmlHelper > / Download", requested("/vantorFlights/viewData.php")},
    };
    std::vector<std::string> pages;
    // A trailing '>' marks a button that opens a page, so "Test SaveData" is left out here and has
    // its own test. back() needs a text that is not empty, which an enabled entry of the root page
    // must therefore have.
    for (auto& e : panel->Entries())
        if (e.isEnable && e.text.back() == '>') pages.push_back(e.text);
    // Keeps the walk from passing with few or no pages. The server time page counts here too,
    // although it holds only "Back" and adds nothing to the pressed count.
    EXPECT_GE(pages.size(), 12u);
    size_t pressed = 0;
    for (const auto& pageButton : pages) {
        ASSERT_TRUE(panel->Press(pageButton)) << pageButton;
        // A copy, since an action may change what the page offers, as the download does on the
        // FlightHtmlHelper page. The loop keeps to the entries that were there on arrival.
        const auto entries = panel->Entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            const auto& e = entries[i];
            if (!e.isEnable || e.text == "Back") continue;
            // Entries without a text are named by position. "Back" stands at index 0, so index 1
            // becomes "#0" and index 2 becomes "#1".
            const std::string name = pageButton + " / " + (e.text.empty() ? "#" + std::to_string(i - 1) : e.text);
            auto trace = traces.find(name);
            ASSERT_NE(trace, traces.end()) << "no check for " << name;
            // Called directly, because entries with an empty text could not be told apart by
            // Press.
            e.action();
            ++pressed;
            EXPECT_TRUE(WaitFor(trace->second, 3)) << name << " left no trace";
        }
        panel->Press("Back");
        EXPECT_EQ(panel->Page(), TestFeatures::PageEnum::None) << pageButton;
    }
    // Catches the opposite case to the lookup above: a check whose button has gone leaves the
    // count short.
    EXPECT_EQ(pressed, traces.size()) << "every checked button was on its page";
    // Gives delayed work from all the pages time to run before the world is torn down.
    RunFrames(400);
}

TEST_F(TestFeaturesTest, SaveDataTestReadsThenWritesRandomValues) {
    panel->Press("Test SaveData");
    auto* save = Vantor::SaveDataHelper::Instance();
    // The default 0 lies outside 1 to 99, so a value that was not written fails the test. The
    // empty default below does the same, as it lacks the "abc" that at most two more characters
    // follow.
    int n = save->GetInt("test_int_data", 0);
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 99);
    std::string s = save->GetString("test_string_data", "");
    EXPECT_EQ(s.rfind("abc", 0), 0u);
    EXPECT_LE(s.size(), 5u);
}

TEST_F(TestFeaturesTest, TableEditorPageDownloadsThenOffersTheFileOperations) {
    // The reply has to be registered before "Download" is pressed, since that press sends the
    // request.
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
    // The same page now lists the file operations in place of "Download", without having been left
    // and opened again.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Back", "Save Csv", "Parse Csv", "Open Submittable Html"}));
    ASSERT_TRUE(panel->Press("Save Csv"));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(DataDir()) / "Documents" / "quillframeTemp.csv"));
}

TEST_F(TestFeaturesTest, RenderedPanel) {
    constexpr int W = 540, H = 960;
    testsupport::SoftwareRenderTarget target(W, H);
    ASSERT_TRUE(target.Ok());
    // Without the GUI library there is no panel to draw, so the pixel count below would mean
    // nothing.
    if (!ui::ImGuiLayer::Available()) GTEST_SKIP() << "built without the GUI library";
    RunFrames(3);
    const auto& image = target.RenderFrame();
    int violet = 0;
    // Looks at every fourth pixel both ways, 135 by 240 or 32400 samples, of which more than 1000
    // must be violet.
    for (int y = 0; y < H; y += 4)
        for (int x = 0; x < W; x += 4) {
            auto p = image.At(x, y);
            // Blue must exceed green by more than 40, and red must exceed green. For example,
            // (120, 60, 200) counts, while a grey of (128, 128, 128) does not.
            if (p.b > p.g + 40 && p.r > p.g) ++violet;
        }
    EXPECT_GT(violet, 1000);
    const char* env = std::getenv("KEYRUN_SCREENSHOT_DIR");
    std::error_code ec;
    // With the error code this does not throw where the link cannot be read; the path is then
    // empty and the folder below becomes a relative "screenshots".
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // A variable that is set but empty counts as unset. The fallback lies beside the program's own
    // folder: /build/tests/prog gives /build/screenshots.
    const auto dir = env && *env ? std::filesystem::path(env) : exe.parent_path().parent_path() / "screenshots";
    std::filesystem::create_directories(dir);
    const auto png = engine::ImageCodec::EncodePng(image);
    std::ofstream(dir / "developer_panel.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.bytes.data()), std::streamsize(png.bytes.size()));
}

