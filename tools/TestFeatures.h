#pragma once
// Developer panel: one button per framework operation, results in the log. Drawn with the immediate-mode
// GUI on every GUI pass while the component is enabled; a button's action runs in the pass it is pressed.
// Nothing in the game creates it: a developer scene adds the component. Entries()/Press() give the shown
// page's buttons without drawing (tests, scripted runs).
#include <functional>
#include <string>
#include <vector>

#include "framework/BasePopup.h"
#include "framework/EventCenter.h"
#include "framework/share/ShareEvents.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/ImGuiLayer.h"

namespace Vantor {

class TestFeatures : public engine::Component {
public:
    static constexpr const char* TAG = "Test";
    static constexpr const char* FLIGHT_TABLE = "ServerEvent";
    static constexpr const char* FLIGHT_APP_NAME = "VantorTestFramework";
    static constexpr const char* FLIGHT_NUMBER = "1049";
    static constexpr const char* CSV_DIRECTORY = "Documents";
    static constexpr const char* CSV_FILE = "quillframeTemp.csv";

    enum class PageEnum {
        None = 0,
        AdMenu = 1,
        AlertMenu = 2,
        ServerTime = 3,
        VtLogs = 5,
        Logging = 6,
        Localization = 7,
        Leaderboard = 8,
        Authentication = 9,
        CloudSave = 10,
        AnalyticsSdk = 11,
        Progression = 12,
        ScreenRecording = 13,
        FlightHtmlHelper = 14,
    };

    // One button of the shown page: its label, whether it can be pressed, and what it does.
    struct Entry {
        std::string text;
        bool isEnable = true;
        std::function<void()> action;
        float spaceAfter = 0;
    };

    PageEnum Page() const { return pageEnum; }
    // The buttons of the shown page, in drawing order ("Back" first on every page but the main one).
    std::vector<Entry> Entries();
    // Runs the action of the shown page's enabled button with this label; false when there is none.
    bool Press(const std::string& text);

    // Popup templates of the app update check, set by the scene (may be none).
    engine::Ref<BasePopup> optionalUpdateTemplate;
    engine::Ref<BasePopup> forceUpdateTemplate;
    // Popup templates of the rate-me prompt and its thanks (none: the native alerts).
    engine::Ref<BasePopup> rateMeTemplate;
    engine::Ref<BasePopup> thankYouTemplate;

    struct Options {
        float width = 0, height = 0;
    } options;
    PageEnum pageEnum = PageEnum::None;
    float uiScrollPos = 0;
    bool isVisible = false;

protected:
    void Awake() override;
    // Listens to the share results and reports the day of playing.
    void Start() override;
    void OnDestroy() override;
    // Losing the focus schedules a test notification 5 s later; gaining it cancels every one.
    void OnApplicationFocus(bool focused) override;

private:
    void OnGui();
    void SaveDataTest();
    std::vector<Entry> MainPage();
    std::vector<Entry> AdPage();
    std::vector<Entry> LeaderboardPage();
    std::vector<Entry> LocalizationPage();
    std::vector<Entry> ScreenRecordingPage();
    std::vector<Entry> AuthenticationPage();
    std::vector<Entry> VtLogsPage();
    std::vector<Entry> ProgressionPage();
    std::vector<Entry> AlertPage();
    std::vector<Entry> FlightHtmlPage();

    ui::ImGuiLayer::Id gui_ = 0;
    EventCenter::EventCallbackWithData<ShareScreenEvent> onShareScreen_;
    EventCenter::EventCallbackWithData<ShareVideoEvent> onShareVideo_;
    bool listening_ = false;
};

}  // namespace Vantor
