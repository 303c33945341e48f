/*
 * Checks the text that each VtLogs call leaves in the session log. A table pairs calls with the
 * expected event head and parameters; every row is sent, read back by its id and cut up by Split()
 * for comparison. The other tests cover the readable debug line, and the opt-out, under which
 * nothing is stored and no id is used.
 */
#include <gtest/gtest.h>

#include <functional>

#include "framework/ApplicationInfo.h"
#include "framework/telemetry/PrivacyHelper.h"
#include "game/telemetry/VtLogs.h"
#include "platform/engine/Application.h"
#include "tests/framework/telemetry/SessionLogWorld.h"

using Vantor::AdsState;

namespace {

class VtLogsTest : public testsupport::SessionLogWorld {
protected:
    void SetUp() override {
        SessionLogWorld::SetUp();
        engine::Application::SetDebugBuildOverride(true);
        // The tests read events back from the store, so the network is reported as unreachable
        // before the first one is sent.
        engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    }
    // The line's event head and its parameters after the seven basic ones.
    static std::pair<std::string, std::string> Split(const std::string& line) {
        std::vector<std::string> tokens;
        // The loop has no end condition because the last token has no separator after it: find()
        // then returns npos, the rest of the line is taken, and the break follows. "a;;;b" gives
        // "a" and "b", and a line ending in a separator gives an empty last token.
        for (size_t pos = 0;;) {
            size_t next = line.find(";;;", pos);
            tokens.push_back(line.substr(pos, next == std::string::npos ? std::string::npos : next - pos));
            if (next == std::string::npos) break;
            pos = next + 3;
        }
        // Two head tokens and seven basic parameters make nine. A shorter line comes back whole
        // with a marker, so the comparison fails and shows the line. With exactly nine tokens the
        // second part is empty, which is what events without parameters of their own expect; with
        // eleven it holds tokens 9 and 10.
        if (tokens.size() < 9) return {line, "<no basic parameters>"};
        auto join = [&](size_t from, size_t to) {
            std::string out;
            for (size_t i = from; i < to; ++i) out += (i > from ? ";;;" : "") + tokens[i];
            return out;
        };
        return {join(0, 2), join(9, tokens.size())};
    }
};

}  // namespace

TEST_F(VtLogsTest, EachEventHasItsNameCategoryAndParametersInOrder) {
    struct Case {
        std::function<void()> send;
        // The table leaves out the leading "event_category=", which the comparison puts back, so a
        // row starts directly with the category's value.
        std::string head;    // event_category=..;;;event_name=..
        std::string params;  // after the basic parameters
    };
    // Spaces are removed from stored values but hyphens stay, so "all-song list" becomes
    // "all-songlist". An empty argument still writes its key, as in "type=". The ad video calls
    // take the same arguments in each state but store different ones: place and network for an
    // attempt, the amount for a success, nothing for a failure.
    const Case cases[] = {
        {[] { VtLogs::VtAppLaunchLog("multitask"); }, "heartbeat;;;event_name=app_launch", "type=multitask"},
        {[] { VtLogs::VtAppExitLog(); }, "heartbeat;;;event_name=app_exit", ""},
        {[] { VtLogs::VtAppFinishLoadingLog("Main Menu", "success"); },
         "heartbeat;;;event_name=app_finish_loading", "type=MainMenu;;;sub_type=success"},
        {[] { VtLogs::VtAdVideoLog("lives popup", "Net", "3", AdsState::Attempt); },
         "ltv;;;event_name=ad_video_attempt", "type=livespopup;;;sub_type=Net"},
        {[] { VtLogs::VtAdVideoLog("lives popup", "Net", "3", AdsState::Success); },
         "ltv;;;event_name=ad_video_success", "coin_amt=3"},
        {[] { VtLogs::VtAdVideoLog("lives popup", "Net", "3", AdsState::Fail); },
         "ltv;;;event_name=ad_video_failed", ""},
        {[] { VtLogs::VtAdInterstitialLog("result", AdsState::Attempt); },
         "ltv;;;event_name=ad_interstitial_attempt", "type=result"},
        {[] { VtLogs::VtAdInterstitialLog("result", AdsState::Success); },
         "ltv;;;event_name=ad_interstitial_success", ""},
        {[] { VtLogs::VtAdInterstitialLog("result", AdsState::Fail); },
         "ltv;;;event_name=ad_interstitial_failed", ""},
        {[] { VtLogs::VtGameStartLog("all-song list"); }, "game;;;event_name=game_start",
         "type=all-songlist"},
        {[] { VtLogs::VtGameCompleteLog(""); }, "game;;;event_name=game_complete", "type="},
        {[] { VtLogs::VtEventStepCompletedLog("a", "b", "5"); }, "game;;;event_name=event_step_completed",
         "type=a;;;sub_type=b;;;coin_amt=5"},
        {[] { VtLogs::VtUiPopupLog("lives popup", "watch ad for lives"); }, "ui;;;event_name=ui_popup",
         "type=livespopup;;;sub_type=watchadforlives"},
        {[] { VtLogs::VtUiNotificationSetPopupLog("x", "y"); }, "ui;;;event_name=ui_notification_set",
         "type=x;;;sub_type=y"},
        {[] { VtLogs::VtShareAttemptLog("s"); }, "marketing;;;event_name=share_attempt", "type=s"},
        {[] { VtLogs::VtShareSuccessLog("s"); }, "marketing;;;event_name=share_success", "type=s"},
        {[] { VtLogs::VtShareFailedLog("s"); }, "marketing;;;event_name=share_failed", "type=s"},
        {[] { VtLogs::VtRedeemCreditsLog("10"); }, "marketing;;;event_name=redeem_credits", "coin_amt=10"},
        {[] { VtLogs::VtRateAttemptLog(); }, "marketing;;;event_name=rate_attempt", ""},
        {[] { VtLogs::VtRateSuccessLog("2"); }, "marketing;;;event_name=rate_success", "coin_amt=2"},
        {[] { VtLogs::VtRateFailedLog(); }, "marketing;;;event_name=rate_failed", ""},
    };
    int id = 0;
    for (const auto& c : cases) {
        c.send();
        // Ids start at 0 and grow by one per stored event, so the row number doubles as the id. A
        // call that stored nothing, or two lines, would put every later row out of step.
        std::string line = StoredLine(id);
        auto [h, params] = Split(line);
        EXPECT_EQ(h, "event_category=" + c.head) << line;
        EXPECT_EQ(params, c.params) << line;
        // Every catalogue event carries the basic parameters.
        EXPECT_NE(line.find(";;;uniqueid=" + Vantor::ApplicationInfo::Udid() + ";;;"), std::string::npos)
            << line;
        ++id;
    }
    // LogId() is the next id to be given out, so it must equal the number of rows. This also
    // catches an extra line stored by the last row, which no later row would notice.
    EXPECT_EQ(Vantor::VtLogsHelper::Instance()->LogId(), id);
}

TEST_F(VtLogsTest, EachEventWritesItsDebugLine) {
    VtLogs::VtUiPopupLog("lives popup", "close");
    // The debug line keeps the values as they were passed, spaces included, and spells the event
    // "UI_Popup", while the stored line for such a call has "ui_popup" and "livespopup". The two
    // formats must not be compared with each other.
    EXPECT_TRUE(LogLines().Contains(
        R"(ZQM Log eventName = UI_Popup , eventCategory = UI , Value : {"type":"lives popup","sub_type":"close"})",
        engine::LogLevel::Info));
}

TEST_F(VtLogsTest, NothingIsStoredWhileOptedOut) {
    Vantor::PrivacyHelper::Instance()->SetIsOptOut(true);
    VtLogs::VtAppExitLog();
    VtLogs::VtGameStartLog("home");
    // Looking for file 0 covers both calls, since the first event stored would have taken that id.
    // The unchanged LogId() shows that dropped events leave no gap in the numbering.
    EXPECT_FALSE(FileExists(0));
    EXPECT_EQ(Vantor::VtLogsHelper::Instance()->LogId(), 0);
}
