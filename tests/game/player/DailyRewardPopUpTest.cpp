/*
 * Drives the daily reward popup from the text it is opened with to the stored claim. That text
 * joins a date and a zero-based day index; the index decides which of the seven rows is claimed,
 * claimable or still locked, and the reward amounts come from the game configuration or from the
 * popup's fallbacks. A claim has to reach the preferences on disk before it pays the profile,
 * sends its events and closes the popup. The tests read the result in all those places: profile,
 * preferences, analytics and open scenes. The record format has a test of its own, and the last
 * test checks rendered pixels.
 */
#include "game/player/DailyRewardPopUp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/play/GameConsts.h"
#include "game/player/DailyRewardRecord.h"
#include "game/player/GameManager.h"
#include "game/player/ProfileHelper.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "platform/engine/Analytics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Localization.h"
#include "platform/ui/SceneNavigator.h"
#include "tests/game/screens/PopupTestKit.h"
#include "tests/game/telemetry/EventWorld.h"
#include "tests/support/SoftwareRenderTarget.h"

namespace {

using engine::GameObject;
using Nuvo::Keyrun::DailyRewardItemView;
using Nuvo::Keyrun::DailyRewardPopUp;
using Nuvo::Keyrun::DailyRewardType;
using Nuvo::Keyrun::GameManager;
using Nuvo::Keyrun::ProfileHelper;
using Nuvo::Keyrun::SceneManager;
namespace Record = Nuvo::Keyrun::DailyRewardRecord;
using ProjectConstants::SceneNames;
using ProjectConstants::Scenes;

// Holds blanks, slashes and colons but no underscore, since the record text is split at the
// underscore.
constexpr const char* DATE = "12/27/2026 5:42:22 PM";

// The index is the piece after the first underscore and has to be a whole number on its own: a
// leading blank, trailing letters or a value too large for int give no index. A sign is accepted,
// so x_-1 reads as -1, and refusing negative days is left to the popup.
TEST(DailyRewardRecordTest, ReadsTheDayIndex) {
    const struct {
        std::string text;
        std::optional<int> index;
    } cases[] = {
        {"12/27/2026 5:42:22 PM_0", 0},
        {"27.12.2026 17:42:22_6", 6},
        {"x_12", 12},
        {"x_3_junk", 3},  // the second piece only
        {"x_+2", 2},
        {"x_-1", -1},
        {"no separator", std::nullopt},
        {"x_", std::nullopt},
        {"x_3a", std::nullopt},
        {"x_ 3", std::nullopt},
        {"x_99999999999", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Record::DayIndexOf(c.text), c.index) << c.text;
    EXPECT_EQ(Record::Compose(DATE, 4), std::string(DATE) + "_4");
    EXPECT_EQ(Record::DateOf(Record::Compose(DATE, 4)), DATE);
    // Without a separator the whole text counts as the date.
    EXPECT_EQ(Record::DateOf("plain"), "plain");
}

class DailyRewardPopUpTest : public testsupport::PopupWorld<testsupport::EventWorld> {
protected:
    void SetUp() override {
        EventWorld::SetUp();
        // The quotes around "Day " keep its trailing blank, which the row labels need to read "Day
        // 1".
        ui::Localization::Load("KEY,English\npu_daily_day,\"Day \"\npu_daily_title,Daily Reward\npu_daily_btn_claim,Claim\n"
                               "pu_daily_subtitle,Come back every day for bigger rewards!\n");
        testsupport::RegisterBackdropScene(SceneNames::GetSceneName(Scenes::HomeUI));
        DailyRewardPopUp::RegisterScene();
        GameObject::Create("Analytics").AddComponent<Nuvo::Utils::AnalyticsHelper>();
        OpenHome();
        auto* profile = ProfileHelper::Instance();
        // These are the starting balances for the payment checks: the first day's 5 diamonds, for
        // example, lead to 105.
        profile->SetCurrentLife(5);
        profile->SetCurrentDiamond(100);
    }

    // Gives null when the scene is not found or is of another type, which the test with unreadable
    // texts relies on.
    DailyRewardPopUp* Find() const {
        return dynamic_cast<DailyRewardPopUp*>(nav_->FindScene(DailyRewardPopUp::SCENE_NAME));
    }
    // The day is zero-based: Open(3) offers the fourth day.
    DailyRewardPopUp& Open(int day) { return Open(Record::Compose(DATE, day)); }
    DailyRewardPopUp& Open(const std::string& text) {
        DailyRewardPopUp::Open(text);
        RunFrames(3);
        auto* popup = Find();
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    bool PopupOpen() const { return nav_->IsOpen(DailyRewardPopUp::SCENE_NAME); }
    // The 30 frames give a tap time to be handled and a closing popup time to go, so tests can
    // check PopupOpen straight afterwards.
    void Tap(const engine::GameObject& object) {
        testsupport::TapCentre(object);
        RunFrames(30);
    }
    static DailyRewardItemView& Row(DailyRewardPopUp& popup, int i) { return *popup.listDailyItem[size_t(i)]; }
    // Counts only events that match in name, choice and popup type, so other events in the same
    // log do not change the result.
    int PopupEvents(const std::string& choice) const {
        int n = 0;
        for (const auto& e : Plugin()->Events())
            if (e.name == "Interact_With_Popup" && Value(Parse(e.attributesJson), "player_choice") == choice &&
                Value(Parse(e.attributesJson), "type") == "daily reward popup")
                ++n;
        return n;
    }
    // Reads the file itself and not the Prefs calls, so that a value held only in memory is not
    // taken for a saved one.
    static std::string PrefsOnDisk() {
        std::ifstream in(engine::Prefs::FilePath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

};

TEST_F(DailyRewardPopUpTest, DaysBeforeTheOfferedOneShowClaimedAndLaterOnesDimmed) {
    auto& popup = Open(3);
    EXPECT_EQ(popup.dayIndex, 3);
    EXPECT_EQ(popup.stringDateAndIndex, Record::Compose(DATE, 3));
    ASSERT_EQ(popup.listDailyItem.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        auto& row = Row(popup, i);
        // With index 3, rows 0 to 2 are claimed, row 3 is claimable and rows 4 to 6 are not yet.
        // Each state shows exactly one of the three objects checked below.
        const DailyRewardType want =
            i < 3 ? DailyRewardType::Claimed : i == 3 ? DailyRewardType::Claimable : DailyRewardType::Unclaimable;
        EXPECT_EQ(row.Type(), want) << i;
        EXPECT_EQ(row.completedClaim->ActiveSelf(), i < 3) << i;
        EXPECT_EQ(row.btnClaim->ActiveSelf(), i == 3) << i;
        EXPECT_EQ(row.blurBG->ActiveSelf(), i > 3) << i;
        EXPECT_EQ(row.lblDate->Text(), "Day " + std::to_string(i + 1));
        // Each row carries the full record text, the same text that a claim later stores.
        EXPECT_EQ(row.dayAndIndex, popup.stringDateAndIndex);
    }
    EXPECT_EQ(popup.OfferedRow(), &Row(popup, 3));
}

TEST_F(DailyRewardPopUpTest, ADayWithoutDiamondsMovesTheHeartIntoTheirPlace) {
    // The remote defaults: day 4 is 0 diamonds and 3 lives.
    auto* config = GameManager::Instance()->configs.get();
    config->dailyRewardCoinsList = {5, 7, 9, 0, 5, 7, 10};
    config->dailyRewardLivesList = {0, 0, 0, 3, 3, 4, 5};
    auto& popup = Open(3);
    auto& day4 = Row(popup, 3);
    EXPECT_EQ(day4.diamondReward, 0);
    EXPECT_EQ(day4.liveReward, 3);
    EXPECT_FALSE(day4.diamondObj->ActiveSelf());
    EXPECT_TRUE(day4.heartObj->ActiveSelf());
    EXPECT_EQ(day4.lblHeart->Text(), "x3");
    const auto heart = ui::Widget::Of(*day4.heartObj)->AnchoredPosition();
    const auto diamond = ui::Widget::Of(*day4.diamondObj)->AnchoredPosition();
    // The heart moves sideways only: it takes the x of the hidden diamond, while its y stays level
    // with the heart of a row that shows both.
    EXPECT_FLOAT_EQ(heart.x, diamond.x);
    EXPECT_FLOAT_EQ(heart.y, ui::Widget::Of(*Row(popup, 4).heartObj)->AnchoredPosition().y);
    // Day 1: diamonds only.
    EXPECT_TRUE(Row(popup, 0).diamondObj->ActiveSelf());
    EXPECT_EQ(Row(popup, 0).lblDiamond->Text(), "x5");
    EXPECT_FALSE(Row(popup, 0).heartObj->ActiveSelf());
    // Day 7: both, side by side.
    EXPECT_EQ(Row(popup, 6).lblDiamond->Text(), "x10");
    EXPECT_EQ(Row(popup, 6).lblHeart->Text(), "x5");
    EXPECT_EQ(Row(popup, 5).lblHeart->Text(), "x4");
    EXPECT_GT(ui::Widget::Of(*Row(popup, 6).heartObj)->AnchoredPosition().x,
              ui::Widget::Of(*Row(popup, 6).diamondObj)->AnchoredPosition().x);
}

TEST_F(DailyRewardPopUpTest, ClaimPaysTheDayStoresTheRecordAndCloses) {
    // Starting from a full 20 lives, the fourth day's 3 lives must give 23; a payment held to the
    // maximum would leave 20.
    ProfileHelper::Instance()->SetCurrentLife(20);  // full
    auto& popup = Open(3);
    const std::string text = popup.stringDateAndIndex;
    Tap(*Row(popup, 3).btnClaim);
    EXPECT_EQ(ProfileHelper::Instance()->CurrentLife(), 23);  // not clamped to the maximum
    EXPECT_EQ(ProfileHelper::Instance()->CurrentDiamond(), 100);
    // The claim is looked up by its key, through the record and in the file, because it must
    // outlast the running game.
    EXPECT_EQ(engine::Prefs::GetString(Nuvo::Keyrun::GameConsts::KEY_DAILY_REWARD), text);
    EXPECT_EQ(Record::Read(), text);
    EXPECT_NE(PrefsOnDisk().find(text), std::string::npos);
    EXPECT_EQ(PopupEvents("claim"), 1);
    const auto sent = engine::Analytics::Events();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().name, "Daily reward");
    // The event carries the whole record text, date included, and not just the day number.
    EXPECT_TRUE(sent.back().params == engine::AnalyticsParameters({{"Day", text}}));
    EXPECT_FALSE(PopupOpen());
}

TEST_F(DailyRewardPopUpTest, ADayPaysOnceAndOnlyWhenOffered) {
    auto& popup = Open(0);
    // Claim is called directly because this row shows no button to tap. The refusal therefore has
    // to come from the row's state, not from the hidden button.
    Row(popup, 1).Claim();  // a later day
    EXPECT_EQ(ProfileHelper::Instance()->CurrentDiamond(), 100);
    EXPECT_FALSE(engine::Prefs::HasKey(Nuvo::Keyrun::GameConsts::KEY_DAILY_REWARD));
    Row(popup, 0).Claim();
    // No frame runs between the two calls, so the popup is still there. The row itself must
    // remember that it has paid: 105 diamonds, not 110.
    Row(popup, 0).Claim();  // a second tap before the popup has gone
    EXPECT_EQ(ProfileHelper::Instance()->CurrentDiamond(), 105);
    EXPECT_EQ(PopupEvents("claim"), 1);
    RunFrames(30);
    EXPECT_FALSE(PopupOpen());
}

TEST_F(DailyRewardPopUpTest, AClaimThatCannotBeStoredPaysNothingAndCanBeTriedAgain) {
    // An older record is stored first, to show that a failed claim leaves it as it was.
    Record::Store(Record::Compose("earlier", 2));
    auto& popup = Open(3);
    const std::string prefs = engine::Prefs::FilePath();
    std::filesystem::remove(prefs);
    std::filesystem::create_directories(prefs);  // a folder where the file should be: writes fail
    Tap(*Row(popup, 3).btnClaim);
    EXPECT_EQ(ProfileHelper::Instance()->CurrentDiamond(), 100) << "a day not recorded is not paid";
    EXPECT_EQ(ProfileHelper::Instance()->CurrentLife(), 5);
    // The failed text must not stay behind in memory either: if Read returned it, the day would
    // count as claimed without having been paid.
    EXPECT_EQ(Record::Read(), "earlier_2") << "the store holds the last claim that reached the disk";
    EXPECT_TRUE(PopupOpen());
    // The button stays, so the player can try again without opening the popup anew.
    EXPECT_TRUE(Row(popup, 3).btnClaim->ActiveSelf());
    EXPECT_EQ(PopupEvents("claim"), 0);
    EXPECT_TRUE(LogLines().Contains("the claim could not be written", engine::LogLevel::Error));

    // The disk is back: the same tap pays once and stores the claim.
    std::filesystem::remove_all(prefs);
    // The failed attempt must not have marked the row as claimed, or this tap would do nothing.
    Tap(*Row(popup, 3).btnClaim);
    EXPECT_EQ(ProfileHelper::Instance()->CurrentDiamond(), 100 + Row(popup, 3).diamondReward);
    EXPECT_EQ(Record::Read(), popup.stringDateAndIndex);
    EXPECT_NE(PrefsOnDisk().find(popup.stringDateAndIndex), std::string::npos);
    EXPECT_EQ(PopupEvents("claim"), 1);
    EXPECT_FALSE(PopupOpen());
}

TEST_F(DailyRewardPopUpTest, CloseLeavesTheRecordAlone) {
    Record::Store(Record::Compose("earlier", 1));
    auto& popup = Open(2);
    // The popup offers no direct access to its close button, so it is found by object name among
    // the child widgets.
    ui::Widget* close = nullptr;
    for (auto* widget : popup.GetGameObject().GetComponentsInChildren<ui::Widget>())
        if (widget->GetGameObject().Name() == "BtnClose") close = widget;
    ASSERT_NE(close, nullptr);
    Tap(close->GetGameObject());
    EXPECT_FALSE(PopupOpen());
    EXPECT_EQ(Record::Read(), "earlier_1");
    EXPECT_EQ(ProfileHelper::Instance()->CurrentDiamond(), 100);
    EXPECT_EQ(ProfileHelper::Instance()->CurrentLife(), 5);
    EXPECT_EQ(PopupEvents("close"), 1);
    EXPECT_EQ(PopupEvents("claim"), 0);
}

TEST_F(DailyRewardPopUpTest, RewardListsFromTheConfiguration) {
    auto* config = GameManager::Instance()->configs.get();
    // A short lives list: days 6 and 7 keep what they had (the built rows start with the fallbacks).
    config->dailyRewardCoinsList = {1, 2, 3, 4, 5, 6, 7};
    // Five entries cover rows 0 to 4. Rows 5 and 6 lie past the end and keep their built 3 and 5
    // lives, while the diamonds, with seven entries, are replaced in every row.
    config->dailyRewardLivesList = {1, 1, 1, 1, 1};
    auto& popup = Open(0);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Row(popup, i).diamondReward, i + 1);
    EXPECT_EQ(Row(popup, 4).liveReward, 1);
    EXPECT_EQ(Row(popup, 5).liveReward, 3);
    EXPECT_EQ(Row(popup, 6).liveReward, 5);
    // Close fully before changing the lists, so that the next Open fills the rows again from the
    // new configuration.
    popup.ClosePopUp();
    RunFrames(30);

    // Empty lists: the popup's own fallback, whose lives differ from the remote default on days 5 to 7.
    config->dailyRewardCoinsList.clear();
    config->dailyRewardLivesList.clear();
    auto& again = Open(0);
    // An empty list does not mean zero rewards: all seven rows must show these amounts, and none
    // of the 1 to 7 diamonds from the first opening may remain.
    const std::vector<int> diamonds{5, 7, 9, 0, 5, 7, 10}, lives{0, 0, 0, 3, 2, 3, 5};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Row(again, i).diamondReward, diamonds[size_t(i)]) << i;
        EXPECT_EQ(Row(again, i).liveReward, lives[size_t(i)]) << i;
    }
}

TEST_F(DailyRewardPopUpTest, AShownAgainRowStartsFromItsBuiltLayout) {
    auto* config = GameManager::Instance()->configs.get();
    auto& popup = Open(3);
    // This reference is used again after the popup has closed and reopened, so the test depends on
    // the popup keeping its row objects.
    auto& day4 = Row(popup, 3);
    ASSERT_FALSE(day4.diamondObj->ActiveSelf());
    popup.ClosePopUp();
    RunFrames(30);
    // Day 4 now has 4 diamonds instead of 0. The diamond hidden by the first opening must come
    // back, and the heart that took its place must return to the right of it.
    config->dailyRewardCoinsList = {5, 7, 9, 4, 5, 7, 10};
    // Moving the offer on to index 4 puts row 3 among the claimed days.
    Open(4);
    EXPECT_TRUE(day4.diamondObj->ActiveSelf());
    EXPECT_EQ(day4.lblDiamond->Text(), "x4");
    EXPECT_EQ(day4.Type(), DailyRewardType::Claimed);
    EXPECT_GT(ui::Widget::Of(*day4.heartObj)->AnchoredPosition().x,
              ui::Widget::Of(*day4.diamondObj)->AnchoredPosition().x);
}

TEST_F(DailyRewardPopUpTest, PastTheLastDayNothingIsOffered) {
    // Rows run from 0 to 6, so index 7 is above them all and makes each one claimed. It is still a
    // readable index, which is why the popup stays open.
    auto& popup = Open(7);
    EXPECT_EQ(popup.OfferedRow(), nullptr);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Row(popup, i).Type(), DailyRewardType::Claimed);
        EXPECT_FALSE(Row(popup, i).btnClaim->ActiveSelf());
    }
    EXPECT_TRUE(PopupOpen());
}

TEST_F(DailyRewardPopUpTest, UnreadableDayTextOffersNothingAndCloses) {
    // One text has no index, one has a word, and one has -2, which parses as a number but names no
    // day.
    for (const std::string text : {"no separator", "date_x", "date_-2"}) {
        // A fresh capture for each text, so that a warning from an earlier pass cannot satisfy the
        // check.
        engine::Log::Capture capture;
        DailyRewardPopUp::Open(text);
        RunFrames(3);
        EXPECT_TRUE(capture.Contains(DailyRewardPopUp::BAD_TEXT_WARNING, engine::LogLevel::Warning)) << text;
        // The popup may already be gone after three frames. If it is still there, no row may pay,
        // even when Claim is called directly.
        if (auto* popup = Find()) {
            EXPECT_EQ(popup->OfferedRow(), nullptr) << text;
            for (const auto& row : popup->listDailyItem) row->Claim();
        }
        RunFrames(30);
        EXPECT_FALSE(PopupOpen()) << text;
    }
    EXPECT_EQ(ProfileHelper::Instance()->CurrentDiamond(), 100);
    EXPECT_FALSE(engine::Prefs::HasKey(Nuvo::Keyrun::GameConsts::KEY_DAILY_REWARD));
}

TEST_F(DailyRewardPopUpTest, RenderedOnTheFourthDay) {
    ui::Canvas::SetScreenSize(std::nullopt);
    testsupport::SoftwareRenderTarget target(540, 960);
    ASSERT_TRUE(target.Ok());
    auto& popup = Open(3);
    // Pixels are read only after more frames have run, so that the popup is no longer drawn
    // partway through its opening.
    RunFrames(40);
    ASSERT_TRUE(testsupport::SaveScreenshot(target.RenderFrame(), "dailyreward.png"));
    for (const auto& row : popup.listDailyItem) {
        const auto rect = ui::Widget::Of(row->GetGameObject())->ScreenRect();
        // Each row has to fit into the 540 pixel width of the target, on the left and on the
        // right.
        EXPECT_GE(rect.x, 0);
        EXPECT_LE(rect.x + rect.w, 540);
    }
    // The offered day's claim button is lit cyan, a later day is dimmed.
    const auto claim = target.AtScreen(ui::Widget::Of(*Row(popup, 3).btnClaim)->ScreenRect().Center() + engine::Vec2{-30, 8});
    EXPECT_GT(claim.b, 180);
    const auto later = target.AtScreen(ui::Widget::Of(Row(popup, 5).GetGameObject())->ScreenRect().Center() + engine::Vec2{0, 60});
    // White would add up to 765, so a sum below 600 means the channels average less than 200 at
    // this point.
    EXPECT_LT(later.r + later.g + later.b, 600);
}

}  // namespace
