/*
 * Shows a full-screen developer panel of buttons that try out the framework's services, mostly by
 * calling a helper and logging what it answers. The current page is held in pageEnum, and Entries
 * builds that page's button list anew on each call, so the texts and enabled states follow the
 * helpers' present state. OnGui draws the list and runs the pressed action, and Press runs an
 * entry by its text without drawing; both go through Entries. Changing page is just setting
 * pageEnum. Awake adds the drawing callback and Start the share listeners, and OnDestroy takes
 * both away.
 */
#include "tools/TestFeatures.h"

#include <algorithm>
#include <random>

#include "framework/AlertViewHelper.h"
#include "framework/ApplicationInfo.h"
#include "framework/GlobalContext.h"
#include "framework/VtDebug.h"
#include "framework/ads/AdsHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/online/AppUpdateHelper.h"
#include "framework/online/LeaderboardHelper.h"
#include "framework/online/RateMeHelper.h"
#include "framework/online/VtAuthentication.h"
#include "framework/save/SaveData.h"
#include "framework/online/RedeemCreditHelper.h"
#include "framework/online/ServerTimeHelper.h"
#include "framework/telemetry/AnalyticsSdkHelper.h"
#include "framework/telemetry/SocialEventsHelper.h"
#include "framework/telemetry/VtCrashLoggerBridge.h"
#include "framework/telemetry/VtErrorLoggerHelper.h"
#include "framework/telemetry/VtLogsHelper.h"
#include "game/telemetry/ScreenRecordingBridge.h"
#include "game/telemetry/ShareBridge.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Routine.h"
#include "framework/progression/ProgressionHelper.h"
#include "framework/save/SaveDataHelper.h"
#include "game/telemetry/LocalNotificationHelper.h"
#include "game/telemetry/LocalyticsHelper.h"
#include "game/telemetry/LoggingZqmHelper.h"
#include "platform/engine/Log.h"
#include "platform/ui/Canvas.h"
#include "tools/FlightHtmlHelper.h"

#if KEYRUN_HAVE_IMGUI
#include <imgui.h>
#endif

namespace Vantor {
namespace {

// The generator is seeded once, on the first call, and both 1 and 99 can come up.
int RandomFrom1To99() {
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int>(1, 99)(engine);
}

void Debug(const std::string& line) { VtDebug::Debug(TestFeatures::TAG, line); }

// Logs the server time once a second while its page is open. It holds a Ref instead of a plain
// pointer, because the panel may be destroyed during a wait.
engine::Routine ServerTimeTask(engine::Ref<TestFeatures> self) {
    auto* helper = ServerTimeHelper::Instance();
    // The second request does not wait for the first; the numbers in the lines tell which callback
    // was answered.
    helper->GetServerTime([] { Debug("Server time synced 1"); });
    helper->GetServerTime([] { Debug("Server time synced 2"); });
    // Checked again after each wait, so the task ends up to a second after the page is left or the
    // panel is gone.
    while (self.Get() && self.Get()->Page() == TestFeatures::PageEnum::ServerTime) {
        VtDebug::DebugFormat(TestFeatures::TAG, "is sync = {0}, server timestamp = {1}, server DateTime = {2}",
                             helper->IsServerTimeSynced(), helper->ServerTimestamp(), helper->ServerDateTime());
        co_await engine::Seconds{1.0f};
    }
}

// work is taken by value so that it lives in the coroutine during the wait; a reference to the
// caller's temporary would be dead by then.
engine::Routine AfterFiveSeconds(std::function<void()> work) {
    co_await engine::Seconds{5.0f};
    work();
}

}  // namespace

void TestFeatures::Awake() {
    engine::Vec2 screen = ui::Canvas::ScreenSize();
    // Half the screen's width and a sixteenth of its height: on a 1080 by 1920 screen a button is
    // 540 by 120. The size is taken once, here.
    options.width = screen.x * 0.5f;
    options.height = screen.y * 0.0625f;
    // The drawing callback is held outside the panel, so it looks the panel up through the Ref on
    // each call and draws nothing when the panel is gone or inactive.
    engine::Ref<TestFeatures> self(this);
    gui_ = ui::ImGuiLayer::AddGui("TestFeatures", [self] {
        if (auto* panel = self.Get(); panel && panel->IsActiveAndEnabled()) panel->OnGui();
    });
}

void TestFeatures::Start() {
    // The handlers are kept in members because OnDestroy has to pass the same ones to
    // UnregisterEvent.
    onShareScreen_ = [](ShareScreenEvent& e) {
        engine::Log::Info("#OnShareScreenComplete: method=" + e.method + ",completed=" + (e.completed ? "True" : "False"));
    };
    onShareVideo_ = [](ShareVideoEvent& e) {
        engine::Log::Info("#OnShareVideoComplete: method=" + e.method + ",completed=" + (e.completed ? "True" : "False"));
    };
    EventCenter::RegisterEvent<ShareScreenEvent>(onShareScreen_);
    EventCenter::RegisterEvent<ShareVideoEvent>(onShareVideo_);
    // Tells OnDestroy that there is something to unregister; a panel destroyed before its Start
    // has no listeners.
    listening_ = true;
    VtDebug::Log("#InitLocalNotification");
    Debug("day of playing = " + std::to_string(LoggingZqmHelper::Instance()->DayOfPlaying()));
}

void TestFeatures::OnDestroy() {
    // Removed first, so the layer no longer calls into a panel that is being taken down.
    ui::ImGuiLayer::Remove(gui_);
    gui_ = 0;
    if (listening_) {
        EventCenter::UnregisterEvent<ShareScreenEvent>(onShareScreen_);
        EventCenter::UnregisterEvent<ShareVideoEvent>(onShareVideo_);
        listening_ = false;
    }
}

// Leaving the program adds a test notification and coming back cancels it, so repeated switching
// does not pile them up.
void TestFeatures::OnApplicationFocus(bool focused) {
    if (!focused) {
        VtDebug::Log("#Add local notification");
        LocalNotificationHelper::Instance()->Add(5, "Test Title", "test content");
    } else {
        VtDebug::Log("#Cancel all local notification");
        LocalNotificationHelper::Instance()->CancelAll();
    }
}

// The actions capture this or a helper's pointer, so a list is meant for immediate use and must
// not outlive the panel. Call again after an action, as the page or its entries may have changed.
std::vector<TestFeatures::Entry> TestFeatures::Entries() {
    std::vector<Entry> entries;
    // Back leads straight to the main page, since there is just one level of pages. The last
    // number of an entry is the gap drawn below it.
    if (pageEnum != PageEnum::None)
        entries.push_back({"Back", true, [this] { pageEnum = PageEnum::None; }, 10});
    std::vector<Entry> page;
    switch (pageEnum) {
        case PageEnum::None: page = MainPage(); break;
        case PageEnum::AdMenu: page = AdPage(); break;
        case PageEnum::AlertMenu: page = AlertPage(); break;
        case PageEnum::FlightHtmlHelper: page = FlightHtmlPage(); break;
        case PageEnum::Logging:
            page = {{"Log app launch", true,
                     [] { LocalyticsHelper::Instance()->LogEvent("App_Launch", OrderedFields{{"flight", "0"}}); }}};
            break;
        case PageEnum::Progression: page = ProgressionPage(); break;
        case PageEnum::VtLogs: page = VtLogsPage(); break;
        case PageEnum::Authentication: page = AuthenticationPage(); break;
        case PageEnum::Leaderboard: page = LeaderboardPage(); break;
        case PageEnum::Localization: page = LocalizationPage(); break;
        case PageEnum::ScreenRecording: page = ScreenRecordingPage(); break;
        case PageEnum::CloudSave:
            // Starts from the account entries, so one can create an account or log in without
            // leaving the cloud save page.
            page = AuthenticationPage();
            page.push_back({"Download cloud save", true, [] {
                                // This does more than read: a downloaded copy gets a test key and
                                // is then handed to OverrideSaveData. Without a copy nothing is
                                // changed.
                                SaveDataHelper::Instance()->DownloadCloudSave([](std::shared_ptr<SaveData> copy) {
                                    if (!copy) return;
                                    VtDebug::DebugFormat(TAG, "lastUpdate = {0}", copy->LastUpdateTime());
                                    copy->SetString("test_oooo", "12345");
                                    SaveDataHelper::Instance()->OverrideSaveData(copy, nullptr);
                                });
                            }});
            page.push_back({"Upload cloud save", true, [] { SaveDataHelper::Instance()->UploadCloudSave(); }});
            break;
        case PageEnum::AnalyticsSdk:
            page = {{"Subscribe test_topic", true, [] { AnalyticsSdkHelper::Instance()->SubscribeAsync("test_topic"); }},
                    {"UnsubscribeAsync test_topic", true,
                     [] { AnalyticsSdkHelper::Instance()->UnsubscribeAsync("test_topic"); }}};
            break;
        case PageEnum::ServerTime: break;  // the label only; the task does the work
        default: break;  // TODO: the remaining service pages
    }
    // The page's entries follow Back, which therefore stays on top.
    entries.insert(entries.end(), page.begin(), page.end());
    return entries;
}

// Presses an entry of the current page by its exact text. To reach an entry on another page, first
// press the one that opens it: "Test AdMenu >", then "show banner". The result is false when the
// text is not on the page or its entry is disabled, and true for an enabled entry even if it has
// no action.
bool TestFeatures::Press(const std::string& text) {
    // The list lives until the loop is left, so an action may change the page while it is running.
    for (auto& entry : Entries()) {
        if (entry.text != text || !entry.isEnable) continue;
        if (entry.action) entry.action();
        return true;
    }
    return false;
}

std::vector<TestFeatures::Entry> TestFeatures::MainPage() {
    // Makes the action that opens a page. The inner lambda copies p, because the parameter is gone
    // by the time the button is pressed.
    auto page = [this](PageEnum p) { return [this, p] { pageEnum = p; }; };
    return {
        {"Print UDID", true, [] { Debug("UDID = " + ApplicationInfo::Udid()); }, 10},
        {"Test AdMenu >", true, page(PageEnum::AdMenu)},
        {"Test AppUpdate", true,
         [this] {
             Debug("TestAppUpdate");
             AppUpdateHelper::Instance()->CheckAppUpdateWithCustomPopup(
                 optionalUpdateTemplate, forceUpdateTemplate, [] { Debug("check app update finish"); });
         }},
        {"Test AppUpdate offer", true,
         [this] {
             // The prompt of an optional update, on sample values instead of the server's reply.
             auto* helper = AppUpdateHelper::Instance();
             // TestAppUpdate below is given no templates; this call is the one that passes them,
             // so keep it first.
             helper->CheckAppUpdateWithCustomPopup(optionalUpdateTemplate, forceUpdateTemplate, [] {});
             helper->TestAppUpdate("99.0.0", 1, 1, 3, "21", [] { Debug("check app update finish"); });
         }},
        {"Test SaveData", true, [this] { SaveDataTest(); }},
        {"Test RateMe", true,
         [this] {
             // The answer of ShouldShowRateMe is only logged; the prompt is requested either way,
             // with the custom popup if a template is set and the standard one otherwise.
             auto* rateMe = RateMeHelper::Instance();
             Debug(std::string("should show rate me = ") + (rateMe->ShouldShowRateMe() ? "True" : "False"));
             auto done = [](bool) { Debug("rate me finish"); };
             if (rateMeTemplate)
                 rateMe->ShowRateMeWithCustomPopup(rateMeTemplate, thankYouTemplate, done);
             else
                 rateMe->ShowRateMe(done);
         }},
        {"Test Flight", true,
         [] {
             int value = GlobalContext::Flight().GetFlightValue<int>("EnableFeatures", "ReviveMode", "value", 0);
             Debug("value = " + std::to_string(value));
         }},
        {"Test RedeemCredit", true,
         [] {
             // The credit is only logged; nothing is added to a balance here.
             RedeemCreditHelper::Instance()->GetRedeemCredit(
                 [](const std::string& type, int amount, const std::string& metaData) {
                     Debug("redeem credit type = " + type);
                     Debug("redeem credit amount = " + std::to_string(amount));
                     Debug("redeem credit metaData = " + metaData);
                 });
         }},
        {"Test AlertMenu >", true, page(PageEnum::AlertMenu)},
        {"Test Facebook", true,
         [this] {
             // The press returns at once and the event is sent five seconds later. The work
             // captures nothing, so it does not depend on the panel.
             StartCoroutine(AfterFiveSeconds([] { SocialEventsHelper::Instance()->LogEvent("test_event"); }));
         }},
        {"Test ServerTime >", true,
         [this] {
             // The page must be set before the task starts, because the task's loop runs only
             // while this page is open.
             pageEnum = PageEnum::ServerTime;
             StartCoroutine(ServerTimeTask(engine::Ref<TestFeatures>(this)));
         }},
        {"Test VtLog >", true,
         [this] {
             engine::Log::Info("Udid=" + ApplicationInfo::Udid());
             pageEnum = PageEnum::VtLogs;
         }},
        {"Test Logging >", true,
         [this] {
             pageEnum = PageEnum::Logging;
             // Back only changes the page, so debug mode is not switched off again on leaving.
             LocalyticsHelper::Instance()->EnableDebugMode();
         }},
        {"Test Localization >", true, page(PageEnum::Localization)},
        {"Test Leaderboard >", true, page(PageEnum::Leaderboard)},
        {"Test VtAuthentication >", true, page(PageEnum::Authentication)},
        {"Test CloudSave >", true, page(PageEnum::CloudSave)},
        {"Test AnalyticsSdk >", true, page(PageEnum::AnalyticsSdk)},
        {"Test Progression >", true, page(PageEnum::Progression)},
        {"Test ScreenRecording >", true, page(PageEnum::ScreenRecording)},
        {"Test ShareScreen", true, [] { ShareBridge::Instance()->ShowShareScreen("test_share_screen"); }},
        {"Test FlightHtmlHelper >", true, page(PageEnum::FlightHtmlHelper)},
    };
}

// The entries share isVisible, the panel's own note of whether the banner is showing; show,
// destroy and show/hide must each keep it up to date.
std::vector<TestFeatures::Entry> TestFeatures::AdPage() {
    auto* ads = AdsHelper::Instance();
    // Shared by the plain button and by the two game-end buttons, so they request the same ad.
    auto interstitial = [ads] {
        ads->ShowInterstitialAd("test scene", [] { Debug("ShowInterstitial finish"); });
    };
    return {
        {"enable multitasking interstitial", true, [ads] { ads->SetMultitaskInterstitialEnabled(true); }},
        {"show banner", true,
         [this, ads] {
             Debug("ShowBanner");
             ads->ShowBannerAd("test scene", AdsBannerPosition::Bottom, false, false);
             isVisible = true;
         }},
        {"destroy banner", true,
         [this, ads] {
             ads->DestroyBannerAd();
             isVisible = false;
         }},
        {"show/hide banner", true,
         [this, ads] {
             // Asks for the opposite of the noted state and then notes it: after "show banner" the
             // first press hides, the second shows.
             ads->SetBannerAdVisible(!isVisible);
             isVisible = !isVisible;
         }},
        {"show interstitial", true,
         [ads, interstitial] {
             // The availability is for the log only; the ad is requested in either case.
             Debug(std::string("ShowInterstitial ") + (ads->IsInterstitialAvailable() ? "True" : "False"));
             interstitial();
         }},
        {"show rv", true,
         [ads] {
             Debug("ShowRewardedVideo");
             ads->ShowRewardedVideoAd("test scene", [](bool shouldBeRewarded) {
                 Debug(std::string("ShowRewardedVideo finish shouldBeRewarded = ") +
                       (shouldBeRewarded ? "True" : "False"));
             });
         }},
        {"game win", true,
         [ads, interstitial] {
             // The result is reported before the helper is asked whether an ad is due, so its
             // answer can take this game into account. Unlike "show interstitial", this button may
             // therefore show nothing.
             ads->OnGameComplete(true);
             if (ads->ShouldShowGameWinInterstitial()) interstitial();
         }},
        {"game lose", true,
         [ads, interstitial] {
             // The same order as for a win, with the question for lost games.
             ads->OnGameComplete(false);
             if (ads->ShouldShowGameLoseInterstitial()) interstitial();
         }},
    };
}

// The first entry calls the overload without a cancel title and action, the second passes both
// pairs.
std::vector<TestFeatures::Entry> TestFeatures::AlertPage() {
    return {
        {"one button alert", true,
         [] {
             VtDebug::Log(TAG, "show one button alert");
             AlertViewHelper::Instance()->ShowAlertView("no cancel title", "test message", "testAccept",
                                                        [] { Debug("accept"); });
         }},
        {"two button alert", true,
         [] {
             VtDebug::Log(TAG, "show two button alert");
             AlertViewHelper::Instance()->ShowAlertView(
                 "test title", "test message", "testAccept", [] { Debug("accept"); }, "testCancel",
                 [] { Debug("cancel"); });
         }},
    };
}

std::vector<TestFeatures::Entry> TestFeatures::FlightHtmlPage() {
    auto* helper = FlightHtmlHelper::Instance();
    // Until a page has been parsed, Download is the one entry. It also stays after a failed
    // download, so pressing it again is the retry.
    if (!helper->IsDownloaded()) {
        return {{"Download", true, [helper] {
                     // No callback is needed, as success shows by the other entries appearing;
                     // Finish skips an empty one.
                     helper->StartViewDownload(FLIGHT_TABLE, FLIGHT_APP_NAME, FLIGHT_NUMBER, nullptr);
                 }}};
    }
    // The order of use is save, edit the file, parse, open. Saving and parsing share the same
    // folder and file name. The results are not looked at here, so look for failures in the log.
    return {
        {"Save Csv", true, [helper] { helper->SaveCsv(CSV_DIRECTORY, CSV_FILE); }},
        {"Parse Csv", true, [helper] { helper->ParseCsv(CSV_DIRECTORY, CSV_FILE); }},
        {"Open Submittable Html", true, [helper] { helper->OpenSubmittableHtml(); }},
    };
}

std::vector<TestFeatures::Entry> TestFeatures::ProgressionPage() {
    // add(0) returns the action for type 0. The inner lambda copies type, which is gone once add
    // has returned.
    auto add = [](int type) {
        return [type] {
            auto* progression = ProgressionHelper::Instance();
            // The progress is really raised, so what is unlocked can change from one press to the
            // next.
            progression->IncreaseProgress(type);
            Debug(std::to_string(type) + " progression = " + std::to_string(progression->GetProgress(type)));
            // One press logs nine lines: the progress, six unlock states (ids 0 and 1 for item
            // types 0 to 2) and two lists of unlocked items.
            for (int id = 0; id < 2; ++id)
                for (int itemType = 0; itemType < 3; ++itemType)
                    Debug("itemType = " + std::to_string(itemType) + ", item id = " + std::to_string(id) +
                          ", is unlocked = " + (progression->IsUnlocked(itemType, id) ? "True" : "False"));
            for (int unlockType = 0; unlockType < 2; ++unlockType) {
                std::string line = "unlock type " + std::to_string(unlockType) + ", unlocked = ";
                for (const auto& item : progression->GetAllUnlockedItems(unlockType)) line += item.displayName + ", ";
                Debug(line);
            }
        };
    };
    return {{"Add type 0 progress", true, add(0)}, {"Add type 1 progress", true, add(1)}};
}

std::vector<TestFeatures::Entry> TestFeatures::VtLogsPage() {
    // Only adds the log; as the message says, sending takes a restart.
    auto crashLog = [](std::string text) {
        VtCrashLoggerBridge::AddTestLog(text);
        engine::Log::Info("Add test crash log success. Please restart the app to auto send logs.");
    };
    auto errorLog = [](std::string text) {
        // The second argument is the four-letter text "null", not a null pointer.
        VtErrorLoggerHelper::Instance()->Log(text, "null");
        engine::Log::Info("Add test error log success. Udid=" + ApplicationInfo::Udid());
    };
    // The random entries vary the text, such as "test7" or "test42", while the "same" entries
    // repeat "test", so both differing and identical logs can be produced.
    return {
        {"Add random test crash log", true, [crashLog] { crashLog("test" + std::to_string(RandomFrom1To99())); }},
        {"Add the same test crash log", true, [crashLog] { crashLog("test"); }, 10},
        {"Add random test error log", true, [errorLog] { errorLog("test" + std::to_string(RandomFrom1To99())); }},
        {"Add the same test error log", true, [errorLog] { errorLog("test"); }, 10},
        {"Add random vtLogs", true,
         [] {
             // The two amounts are drawn separately and have no relation to each other.
             VtLogsHelper::Instance()->LogEventAsync(
                 "test_event_name", "test_category",
                 OrderedFields{{"gem_bal", std::to_string(RandomFrom1To99())},
                               {"gem_amt", std::to_string(RandomFrom1To99())}});
             // Logged straight after the asynchronous call, so it tells that the event was handed
             // over, not that it arrived.
             engine::Log::Info("Add test vtLogs success.");
         }},
    };
}

// Also forms the first part of the cloud save page, so a change here shows on both. The three
// entries use this device's Udid, so create, login and delete concern the same account.
std::vector<TestFeatures::Entry> TestFeatures::AuthenticationPage() {
    auto* auth = VtAuthentication::Instance();
    return {
        {"Create with Udid", true,
         [auth] {
             auth->CreateWithUdid(ApplicationInfo::Udid(), "test", "", [](const HttpRequestResult& result) {
                 // Replies are logged as warnings whether they succeeded or not; read the result
                 // text to tell.
                 engine::Log::Warning("#CreateWithUdid: " + result.ToString());
             });
         }},
        {"Delete with Udid", true,
         [auth] {
             auth->DeleteWithUdid(ApplicationInfo::Udid(), [](const HttpRequestResult& result) {
                 engine::Log::Warning("#DeleteWithUdid: " + result.ToString());
             });
         },
         10},
        {"Login with Udid", true,
         [auth] {
             auth->LoginWithUdid(ApplicationInfo::Udid(), [](const HttpRequestResult& result) {
                 engine::Log::Warning("#LoginWithUdid: " + result.ToString());
             });
         }},
    };
}

std::vector<TestFeatures::Entry> TestFeatures::LeaderboardPage() {
    auto* board = LeaderboardHelper::Instance();
    // Makes a download callback that logs the entries in the chosen order. It ignores the second
    // argument, and an empty list logs nothing.
    auto write = [](bool ascending) {
        return [ascending](const LeaderboardDataList& data, const std::string&) {
            for (const auto& entry : (ascending ? data.Ascending() : data.Descending()).dataList)
                Debug(entry.ToLog());
        };
    };
    // The upload sends a fixed name and score. All-time and daily scores are logged in ascending
    // order, weekly ones in descending order.
    return {
        {"Upload score", true,
         [board] { board->UploadScore("player", 3800, LeaderboardSortOrder::Descending, std::nullopt, 0); }},
        {"Get all time", true, [board, write] { board->DownloadAllTimeScores(write(true), 0); }},
        {"Get daily", true, [board, write] { board->DownloadDailyScores(write(true)); }},
        {"Get weekly", true, [board, write] { board->DownloadWeeklyScores(write(false)); }},
    };
}

// The labels are looked up each time the list is built, so they change with the language, and
// Press needs the text in the current one.
std::vector<TestFeatures::Entry> TestFeatures::LocalizationPage() {
    // Loads the active scene again so that it is built with the new language; this has to come
    // after the language is set.
    auto reload = [] { engine::SceneManager::LoadScene(engine::SceneManager::ActiveScene()); };
    auto label = [](const char* key) { return LocalizationHelper::GetText(key); };
    return {
        {label("englishLanguage"), true,
         [reload] {
             LocalizationHelper::Instance()->SetCurrentLanguage(engine::SystemLanguage::English);
             reload();
         }},
        {label("chineseLanguage"), true,
         [reload] {
             LocalizationHelper::Instance()->SetCurrentLanguage(engine::SystemLanguage::ChineseTraditional);
             reload();
         }},
        {label("filipinoLanguage"), true,
         [reload] {
             // Chosen by name, through the overload that takes a string, while the other two
             // languages use the enumeration.
             LocalizationHelper::Instance()->SetCurrentLanguage(std::string("Filipino"));
             reload();
         }},
        {label("saveLanguage"), true, [] { LocalizationHelper::Instance()->Save(); }},
    };
}

// The list grows in steps: empty on a device that cannot record, just the opt-in entry until
// recording is enabled, and the full set after that.
std::vector<TestFeatures::Entry> TestFeatures::ScreenRecordingPage() {
    auto* recording = ScreenRecordingBridge::Instance();
    if (!recording->IsDeviceCapableOfScreenRecording()) return {};
    std::vector<Entry> page;
    // The text flips with the setting, so Press needs "Enable screen recording" or "Disable screen
    // recording" according to the present state.
    page.push_back({std::string(recording->OptedInRecording() ? "Disable" : "Enable") + " screen recording", true,
                    [recording] { recording->ToggleRecording(); }, 10});
    if (!recording->OptedInRecording()) return page;
    // Read once per list, so start and stop are never both enabled. Saving, deleting and sharing
    // wait until recording has stopped.
    bool idle = !recording->IsRecording();
    page.push_back({"Start screen recording", idle, [recording] { recording->StartRecording(); }});
    page.push_back({"Stop screen recording", !idle, [recording] { recording->StopRecording(); }});
    // The name is passed without the extension that the button shows.
    page.push_back({"Save video filename as test.mp4", idle, [recording] { recording->SaveRecording("test"); }});
    page.push_back({"Delete current video file", idle, [recording] { recording->DeleteRecording(); }, 10});
    page.push_back({"Share video file", idle, [] { ShareBridge::Instance()->ShowShareVideo("test_share_video"); }});
    return page;
}

// Logs the old values before writing new ones, so each press shows what the previous one stored,
// also after a restart if the data was kept. With no data the first press logs 0 and an empty
// text; if it then stores 42 and "abc17", the next press logs those.
void TestFeatures::SaveDataTest() {
    auto* save = SaveDataHelper::Instance();
    int n = save->HasKey("test_int_data") ? save->GetInt("test_int_data", 0) : 0;
    Debug("test_int_data = " + std::to_string(n));
    // A missing key gives an empty text, because the key is tested first; "abc123" is passed only
    // when the key exists.
    std::string s = save->HasKey("test_string_data") ? save->GetString("test_string_data", "abc123") : "";
    Debug("test_string_data = " + s);
    save->SetInt("test_int_data", RandomFrom1To99());
    save->SetString("test_string_data", "abc" + std::to_string(RandomFrom1To99()));
}

// Draws the panel for one frame. Without ImGui the body is empty, but Press still works.
void TestFeatures::OnGui() {
#if KEYRUN_HAVE_IMGUI
    ui::ImGuiLayer::SetScrollbarSize(40);
    engine::Vec2 screen = ui::Canvas::ScreenSize();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(screen.x, screen.y));
    // The five colours and one style variable pushed here must match the pops after End; change
    // the count there when adding one.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.12f, 0.06f, 0.22f, 0.92f));
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.36f, 0.22f, 0.78f, 1));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.20f, 0.75f, 0.90f, 1));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(0.15f, 0.60f, 0.80f, 1));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrab, ImVec4(0.55f, 0.40f, 0.95f, 1));
    // Rounding by half the height gives the buttons fully round ends.
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, options.height * 0.5f);
    ImGui::Begin("TestFeatures", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings);
    // The text grows with the buttons but never shrinks below normal size: a height of 120 gives
    // 3, a height of 30 gives 1 and not 0.75.
    ImGui::SetWindowFontScale(std::max(1.0f, options.height / 40.0f));
    // Actions run after drawing, so a page switch never changes the list being drawn.
    std::function<void()> pressed;
    if (pageEnum == PageEnum::ServerTime) ImGui::Text("TestServerTime");
    if (pageEnum == PageEnum::ScreenRecording) {
        auto* recording = ScreenRecordingBridge::Instance();
        // The button list is empty in this case, so this line explains why. Before opting in no
        // state is shown.
        if (!recording->IsDeviceCapableOfScreenRecording()) {
            ImGui::Text("The device does not support screen recording!");
        } else if (recording->OptedInRecording()) {
            bool on = recording->IsRecording();
            ImGui::TextColored(on ? ImVec4(1, 0.2f, 0.2f, 1) : ImVec4(0.2f, 1, 0.3f, 1),
                               "Screen recording: IsRecording=%s", on ? "True" : "False");
        }
    }
    // ImGui tells buttons apart by their text, so two entries of one page should not share the
    // same text.
    for (auto& entry : Entries()) {
        // Begin and End of the disabled state must stay paired, so both test the same flag of the
        // same entry.
        if (!entry.isEnable) ImGui::BeginDisabled();
        if (ImGui::Button(entry.text.c_str(), ImVec2(options.width, options.height)) && entry.isEnable)
            pressed = entry.action;
        if (!entry.isEnable) ImGui::EndDisabled();
        // An empty item one pixel wide makes the gap below the button.
        if (entry.spaceAfter > 0) ImGui::Dummy(ImVec2(1, entry.spaceAfter));
    }
    // Read before End, while this window is still the current one.
    if (pageEnum == PageEnum::None) uiScrollPos = ImGui::GetScrollY();
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(5);
    // By now the window is closed and the styles are popped, so an action that throws cannot leave
    // them open. pressed is a copy, as the list it came from is already gone.
    if (pressed) pressed();
#endif
}

}  // namespace Vantor
