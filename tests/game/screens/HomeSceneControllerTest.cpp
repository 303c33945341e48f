/*
 * Checks the home screen's controller on two levels: the daily reward rules as plain functions of
 * a stored text and a time, and the whole screen inside the booted game. The screen tests share a
 * fixture that puts recorders in place of the daily reward and promotion popups, so a test can
 * read the data a popup was opened with. The stored claim has to be written, or left out, before
 * the boot, because the screen looks at it on its first start only. After that a test taps, calls
 * the controller or disables and enables the screen, and reads the result from the controller, the
 * navigator and the game's singletons. The last test draws the screen in software and samples a
 * few pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/AdsPopUpModel.h"
#include "game/play/GameConsts.h"
#include "game/play/LevelDataModel.h"
#include "game/player/GameManager.h"
#include "game/player/GamePlayerPrefs.h"
#include "game/player/GameRecord.h"
#include "game/player/ProfileHelper.h"
#include "game/player/SessionDataModel.h"
#include "game/screens/HomeSceneController.h"
#include "game/screens/SceneManager.h"
#include "platform/engine/Culture.h"
#include "platform/engine/DateText.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Input.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Widget.h"
#include "tests/game/screens/PopupTestKit.h"
#include "tests/game/screens/StartupWorld.h"
#include "tests/support/SoftwareRenderTarget.h"

using engine::DateTime;
using Nuvo::Keyrun::GameConsts;
using Nuvo::Keyrun::GameManager;
using Nuvo::Keyrun::HomeSceneController;
using Nuvo::Keyrun::ProfileHelper;
using ProjectConstants::Scenes;

namespace {

// The optional is dereferenced unchecked, so the parts must form a real date. Noon is the default,
// which keeps rows that only care about the day away from midnight.
DateTime At(int y, int m, int d, int h = 12) { return *DateTime::FromParts(y, m, d, h, 0, 0); }

// ---- The daily-reward rules ----------------------------------------------------------------------

TEST(HomeDailyRewardRules, DayOfferedFromTheRecordAndToday) {
    // One row of the rules table. The day is compared even when nothing is offered, so closed rows
    // expect 0 there.
    struct Case {
        const char* what;
        std::string record;
        DateTime now;
        bool open;
        int day;
        bool hack;
    };
    // Records come from the controller's own writer, so the rows do not depend on how the current
    // culture spells a date. The index is the day that was claimed, not the one offered next.
    auto rec = [](const DateTime& t, int index) { return HomeSceneController::DailyRewardText(t, index); };
    // Calendar dates count, not hours: a claim of day 0 at 23:00 on the 27th, seen one hour later
    // at midnight, offers day 1. Indexes run from 0 to 6, so a claimed 6 leads back to 0. The
    // largest int is listed because adding one to it would overflow.
    const Case cases[] = {
        {"first start", "", At(2026, 12, 27), true, 0, false},
        {"claimed today, later that day", rec(At(2026, 12, 27, 8), 2), At(2026, 12, 27, 23), false, 0, false},
        {"next day, just after midnight", rec(At(2026, 12, 27, 23), 0), At(2026, 12, 28, 0), true, 1, false},
        {"next day across a year end", rec(At(2026, 12, 31, 22), 3), At(2027, 1, 1, 9), true, 4, false},
        {"two days later", rec(At(2026, 12, 27), 2), At(2026, 12, 29), false, 0, false},
        {"three days later", rec(At(2026, 12, 27), 5), At(2026, 12, 30), true, 0, false},
        {"a month later", rec(At(2026, 11, 27), 5), At(2026, 12, 27), true, 0, false},
        {"last day claimed: a new week", rec(At(2026, 12, 27), 6), At(2026, 12, 28), true, 0, false},
        {"a day past the week", rec(At(2026, 12, 27), 9), At(2026, 12, 28), true, 0, false},
        {"the largest stored index", rec(At(2026, 12, 27), 2147483647), At(2026, 12, 28), true, 0, false},
        {"clock set back", rec(At(2026, 12, 28), 1), At(2026, 12, 27), false, 0, true},
    };
    for (const auto& c : cases) {
        const auto decision = HomeSceneController::DecideDailyReward(c.record, c.now);
        EXPECT_EQ(decision.open, c.open) << c.what;
        EXPECT_EQ(decision.dayIndex, c.day) << c.what;
        EXPECT_EQ(decision.hack, c.hack) << c.what;
        // Holds for the first start too: having no claim yet is not the same as having a damaged
        // one.
        EXPECT_FALSE(decision.unreadable) << c.what;
    }
}

// The stored text follows the culture's date format, so writer and reader have to agree on it.
// Here the claim of day 3 on 27.12. is read back on the 28th and gives day 4.
TEST(HomeDailyRewardRules, RecordIsWrittenAndReadInTheCurrentCulture) {
    const auto german = engine::Culture::Find("de-DE");
    ASSERT_TRUE(german.has_value());
    engine::Culture::SetCurrent(*german);
    const std::string text = HomeSceneController::DailyRewardText(At(2026, 12, 27, 13), 3);
    EXPECT_EQ(text, engine::DateText::Format(At(2026, 12, 27, 13)) + "_3");
    EXPECT_NE(text.find("27.12.2026"), std::string::npos) << text;
    const auto next = HomeSceneController::DecideDailyReward(text, At(2026, 12, 28, 9));
    EXPECT_TRUE(next.open);
    EXPECT_EQ(next.dayIndex, 4);
    // The culture is global state and is put back for the tests that follow. The checks above are
    // EXPECTs, which do not leave the function, so a mismatch still gets here.
    engine::Culture::SetCurrent(engine::Culture::Invariant());
}

// The texts fail in different places: no date at all, no index, an index that is not a number, a
// month 31 and a negative index. Each gives day 0 like a first start, and only the unreadable flag
// tells the two apart.
TEST(HomeDailyRewardRules, ARecordThatDoesNotReadBackStartsANewWeek) {
    for (const std::string record : {"garbage", "12/27/2026 10:00:00", "12/27/2026 10:00:00_x", "31.31.2026_2",
                                     "12/27/2026 10:00:00_-1"}) {
        const auto decision = HomeSceneController::DecideDailyReward(record, At(2026, 12, 28));
        EXPECT_TRUE(decision.open) << record;
        EXPECT_EQ(decision.dayIndex, 0) << record;
        EXPECT_TRUE(decision.unreadable) << record;
    }
}

// ---- The screen in the started game ------------------------------------------------------------

// A popup's place that keeps what it was opened with.
class RecordingPopup : public ui::SceneController {
public:
    // One entry per opening, in order, so the size is also the number of times the popup was
    // opened.
    std::vector<std::any> opens;
    void OnData(const ui::SceneData& data) override { opens.push_back(data); }
};

// The app started to its home screen, with the daily reward and promotion popups recorded.
class HomeSceneControllerTest : public startuptest::StartupWorld {
protected:
    // The recorders are registered before a test calls Boot, so they are in place when the home
    // screen first starts and may open a popup at once.
    void SetUp() override {
        StartupWorld::SetUp();
        dailyRewardClaimedToday = false;  // each test stores the record it needs
        RecordPopup("DailyRewardPopUp", daily);
        RecordPopup("AdsPopup", promotion);
    }
    // The slot is filled only when the navigator builds the popup, so a slot that is still null
    // shows that the popup never opened. The factory keeps a reference to the slot, which
    // therefore has to be a fixture member and not a local of the test.
    void RecordPopup(const std::string& name, RecordingPopup*& slot) {
        ui::SceneNavigator::RegisterScene(name, [&slot, name](engine::GameObject& layer) {
            slot = &engine::GameObject::Create(name, &layer).AddComponent<RecordingPopup>();
            return slot;
        });
    }
    // Today's claim already stored, so no daily reward popup covers the screen.
    void ClaimedToday() {
        // Call this before the boot; a record stored after the screen's first start is no longer
        // looked at.
        engine::Prefs::SetString(GameConsts::KEY_DAILY_REWARD, HomeSceneController::DailyRewardText(DateTime::Now(), 2));
    }
    // Sets home, so tests call it before they touch the controller. The cast also checks that the
    // scene found under this name really is the home controller.
    void StartHome() {
        Boot();
        ASSERT_TRUE(ReachHome());
        home = dynamic_cast<HomeSceneController*>(nav->FindScene("HomeUI"));
        ASSERT_NE(home, nullptr);
        RunFrames(3);  // the rows come two frames after the first start
    }
    void TapAt(engine::GameObject& object) {
        testsupport::TapCentre(object);
        // Gives the tap time to be delivered and handled before the test reads the outcome.
        RunFrames(3);
    }
    void TapRow(size_t index) { TapAt(*home->Rows().at(index).root); }
    // Disables and enables the screen, as a tab change away and back does.
    void Reenable() {
        // No frame runs between the two calls or after them. Tests that read a label right away
        // rely on the enable itself doing the refresh.
        home->GetGameObject().SetActive(false);
        home->GetGameObject().SetActive(true);
    }
    // Null while no session exists or no level was started in it. The shared pointer is returned
    // as it is, so comparing two results tells whether the level record is the same object.
    std::shared_ptr<Nuvo::Keyrun::LevelDataModel> CurrentLevel() const {
        auto* session = GameManager::Instance()->SessionData();
        return session ? session->currentLevel : nullptr;
    }
    // Dereferences the manager and its store data, so it is for use after the boot only.
    Nuvo::Keyrun::StoreDataModel& Catalogue() const { return *GameManager::Instance()->StoreData(); }

    // Set by StartHome, except in the promotion test, which has to note the start time before
    // further frames run.
    HomeSceneController* home = nullptr;
    RecordingPopup* daily = nullptr;
    RecordingPopup* promotion = nullptr;
};

TEST_F(HomeSceneControllerTest, RowsAreTheHotThenTheNewSongsNumberedInOrderAboveTheSpacer) {
    ClaimedToday();
    StartHome();
    const auto& hot = Catalogue().listHotSongs;
    const auto& fresh = Catalogue().listNewSongs;
    // Both lists need songs, or the change from hot to new rows would go unchecked.
    ASSERT_FALSE(hot.empty());
    ASSERT_FALSE(fresh.empty());
    const auto rows = home->Rows();
    ASSERT_EQ(rows.size(), hot.size() + fresh.size());
    ASSERT_EQ(home->listHotSongItems.size(), hot.size());
    ASSERT_EQ(home->listNewSongItems.size(), fresh.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        // With 3 hot songs, row 2 is the last hot one, and row 3 is fresh[0] and carries the
        // number 4.
        const auto& expected = i < hot.size() ? hot[i] : fresh[i - hot.size()];
        // Compares addresses: a row holds the catalogue's own song record, not a copy.
        EXPECT_EQ(rows[i].song.get(), expected.get()) << i;
        EXPECT_EQ(rows[i].view->Index(), static_cast<int>(i + 1)) << i;
        EXPECT_EQ(rows[i].root->Parent(), home->songContainer.Get()) << i;
        EXPECT_EQ(rows[i].view->lbSongTitle->Text(), expected->name) << i;
    }
    ASSERT_NE(home->Spacer(), nullptr);
    EXPECT_EQ(home->Spacer(), home->songContainer->Children().back());

    // Laid out top to bottom, the first row inside the list's viewport.
    const auto first = ui::Widget::Of(*rows[0].root)->ScreenRect();
    const auto second = ui::Widget::Of(*rows[1].root)->ScreenRect();
    const auto list = home->songList->ScreenRect();
    // Screen y grows upwards and a rectangle's y is its bottom edge, so y + h is the top. The half
    // unit in the checks below allows for rounding in the layout.
    EXPECT_GE(first.y, list.y);
    EXPECT_LE(first.y + first.h, list.y + list.h + 0.5f);
    EXPECT_LT(second.y + second.h, first.y + 0.5f) << "the second row sits under the first";

    // Later enables refresh the rows, they do not make new ones.
    Reenable();
    // The first rows took two frames to appear, so a second set would have shown up by now.
    RunFrames(3);
    EXPECT_EQ(home->Rows().size(), rows.size());
}

TEST_F(HomeSceneControllerTest, ATapStartsTheSongOnceUntilTheScreenIsEnabledAgain) {
    ClaimedToday();
    StartHome();
    // Every song bought, so every card takes a tap (a locked one does not).
    for (const auto& row : home->Rows()) ProfileHelper::Instance()->ListBoughtSongs().push_back(row.song->storeID);
    // The ids were pushed straight into the profile, so the rows are refreshed before their locked
    // state is read.
    home->ResetSongListHome();
    std::vector<HomeSceneController::SongRow> rows;
    for (const auto& row : home->Rows())
        if (!row.view->IsShowingLocked()) rows.push_back(row);
    ASSERT_GE(rows.size(), 2u);
    // The counters are read before the tap and checked as differences, so the test does not depend
    // on their starting values.
    const auto song = rows[0].song;
    const int games = GamePlayerPrefs::GameCount();
    const int retries = GameRecord::GetRetryCount(song->ID);

    TapAt(*rows[0].root);
    auto level = CurrentLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->songData.get(), song.get());
    EXPECT_TRUE(level->noteData.empty()) << "a new level record, not a reused one";
    EXPECT_EQ(GamePlayerPrefs::GameCount(), games + 1);
    EXPECT_EQ(GameRecord::GetRetryCount(song->ID), retries + 1);
    EXPECT_FALSE(home->ShouldProcessSongItemClick());

    TapAt(*rows[1].root);  // before the play screen is up: ignored
    // The same object as before, so the second tap neither replaced the level nor counted as a
    // game.
    EXPECT_EQ(CurrentLevel(), level);
    EXPECT_EQ(GamePlayerPrefs::GameCount(), games + 1);

    Wait(0.4);
    EXPECT_EQ(nav->CurrentScreen(), "MainGame");
    ASSERT_NE(playScreen, nullptr);
    EXPECT_EQ(playScreen->opens, 1);

    // Coming back to the home tab enables the screen again, and that is what lets the next tap
    // through.
    Nuvo::Keyrun::SceneManager::Instance()->OpenScene(Scenes::HomeUI, {}, false, "");
    Wait(0.5);  // the tab slides in
    EXPECT_TRUE(home->ShouldProcessSongItemClick());
    TapAt(*rows[1].root);
    ASSERT_NE(CurrentLevel(), nullptr);
    EXPECT_EQ(CurrentLevel()->songData.get(), rows[1].song.get());
    // Three taps were made but only two games counted: the one in between was ignored.
    EXPECT_EQ(GamePlayerPrefs::GameCount(), games + 2);
}

TEST_F(HomeSceneControllerTest, WithoutALifeATapOpensTheLivesPopupAndStartsNothing) {
    ClaimedToday();
    StartHome();
    ProfileHelper::Instance()->SetCurrentLife(0);
    const int games = GamePlayerPrefs::GameCount();
    TapRow(0);
    EXPECT_EQ(nav->CurrentPopup(), "LivesPopup");
    // Null and not just unchanged, as no level has been started in this session.
    EXPECT_EQ(CurrentLevel(), nullptr);
    EXPECT_EQ(GamePlayerPrefs::GameCount(), games);
    EXPECT_TRUE(home->ShouldProcessSongItemClick()) << "a tap without lives does not use up the screen's tap";
}

TEST_F(HomeSceneControllerTest, BuyingASongCostsItsPriceAndTooFewDiamondsBuyNothing) {
    ClaimedToday();
    StartHome();
    Nuvo::Keyrun::SongItemView* locked = nullptr;
    // Ends with the last matching row. The price must be above zero, because the test sets the
    // diamonds to one below it and then looks for a charge.
    for (const auto& row : home->Rows())
        if (row.view->IsShowingLocked() && row.song->pricePrimary > 0) locked = row.view.Get();
    ASSERT_NE(locked, nullptr) << "the catalogue has a locked hot or new song";
    auto song = locked->Model();
    auto* profile = ProfileHelper::Instance();
    // Fetches the list again at every call, so it shows the state after the latest purchase.
    auto bought = [&] {
        const auto& list = profile->ListBoughtSongs();
        return std::find(list.begin(), list.end(), song->storeID) != list.end();
    };

    profile->SetCurrentDiamond(song->pricePrimary - 1);
    home->OnTryToBuySong(*locked);
    EXPECT_FALSE(bought());
    EXPECT_GE(profile->CurrentDiamond(), song->pricePrimary - 1) << "nothing taken (the video reward may be paid)";
    EXPECT_TRUE(locked->IsShowingLocked());

    // At a price of 50 this gives 57 diamonds, and the purchase has to leave exactly 7.
    profile->SetCurrentDiamond(song->pricePrimary + 7);
    home->OnTryToBuySong(*locked);
    EXPECT_TRUE(bought());
    EXPECT_EQ(profile->CurrentDiamond(), 7);
    EXPECT_FALSE(locked->IsShowingLocked()) << "the row turns playable";

    home->OnTryToBuySong(*locked);  // already bought: no second charge
    EXPECT_EQ(profile->CurrentDiamond(), 7);
}

// The sources are tried from weakest to strongest, each set on top of the one before. The
// session's last level comes at the end because it wins over the stored id, which by then matches
// no song.
TEST_F(HomeSceneControllerTest, LastPlayedRowFollowsTheSessionThenTheStoredIdThenTheFirstSong) {
    ClaimedToday();
    StartHome();
    const auto& all = Catalogue().listAllSongs;
    ASSERT_GE(all.size(), 4u);
    // The pointer is kept through all the enables below: the view stays and only its model
    // changes.
    auto* item = home->itemLastPlay.Get();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Model().get(), all.front().get()) << "nothing played yet";
    EXPECT_EQ(item->lbSongTitle->Text(), all.front()->name);

    auto* state = GameManager::Instance()->GameData();
    ASSERT_NE(state, nullptr);
    state->lastPlaySongID = all[3]->storeID;
    Reenable();
    EXPECT_EQ(item->Model().get(), all[3].get());

    state->lastPlaySongID = "v2/" + all[2]->storeID + ".mid";  // the stored id holds the catalogue id
    Reenable();
    EXPECT_EQ(item->Model().get(), all[2].get());

    // An id that matches no song falls back to the first song, the same as when nothing was
    // played.
    state->lastPlaySongID = "no-such-song";
    Reenable();
    EXPECT_EQ(item->Model().get(), all.front().get());

    auto last = std::make_shared<Nuvo::Keyrun::LevelDataModel>();
    last->songData = all[1];
    GameManager::Instance()->SessionData()->lastLevel = last;
    Reenable();
    EXPECT_EQ(item->Model().get(), all[1].get());
    EXPECT_EQ(item->lbSongTitle->Text(), all[1]->name);
}

TEST_F(HomeSceneControllerTest, ReplayStartsTheLastLevelOrTheShownSongOnce) {
    ClaimedToday();
    StartHome();
    const auto shown = home->itemLastPlay->Model();
    ASSERT_NE(shown, nullptr);
    const int games = GamePlayerPrefs::GameCount();
    ProfileHelper::Instance()->SetCurrentLife(0);  // the replay does not ask for lives

    // The session has no last level yet, so a new level is made for the song the card shows.
    home->ReplayLastSong();
    ASSERT_NE(CurrentLevel(), nullptr);
    EXPECT_EQ(CurrentLevel()->songData.get(), shown.get());
    // No lives popup came up, although the life count is 0.
    EXPECT_EQ(nav->CurrentPopup(), "");
    home->ReplayLastSong();  // a second tap while the play screen opens
    EXPECT_EQ(GamePlayerPrefs::GameCount(), games + 1);
    Wait(0.4);
    EXPECT_EQ(nav->CurrentScreen(), "MainGame");

    // Back home after a game: the session's last level itself is replayed.
    auto last = std::make_shared<Nuvo::Keyrun::LevelDataModel>();
    last->songData = Catalogue().listAllSongs[2];
    GameManager::Instance()->SessionData()->lastLevel = last;
    Nuvo::Keyrun::SceneManager::Instance()->OpenScene(Scenes::HomeUI, {}, false, "");
    RunFrames(3);
    home->ReplayLastSong();
    // Compares the record itself, not just its song: a replay after a game reuses the last level,
    // where a tap on a row makes a new one.
    EXPECT_EQ(CurrentLevel(), last);
    EXPECT_EQ(GamePlayerPrefs::GameCount(), games + 2);
}

TEST_F(HomeSceneControllerTest, FirstEverStartOffersDayZeroAndResetsNothingElse) {
    StartHome();
    ASSERT_NE(daily, nullptr);
    ASSERT_EQ(daily->opens.size(), 1u);
    // The pointer form of any_cast gives null for another type instead of throwing, so a wrong
    // payload fails the next check cleanly.
    const auto* text = std::any_cast<std::string>(&daily->opens[0]);
    ASSERT_NE(text, nullptr);
    // Cuts the two-character suffix and puts "_0" back. For a text like "12/27/2026 10:00:00_0",
    // 19 of the 21 characters are kept.
    EXPECT_EQ(*text, HomeSceneController::DailyRewardText(DateTime::Now(), 0).substr(0, text->size() - 2) + "_0");
    EXPECT_EQ(text->substr(text->size() - 2), "_0");
    EXPECT_EQ(nav->CurrentPopup(), "DailyRewardPopUp");
    EXPECT_FALSE(engine::Prefs::HasKey(GameConsts::KEY_DAILY_REWARD)) << "only the popup's claim stores the record";

    // Later enables do not check again.
    Nuvo::Keyrun::SceneManager::Instance()->CloseScene();
    RunFrames(10);
    Reenable();
    RunFrames(3);
    EXPECT_EQ(daily->opens.size(), 1u);
}

TEST_F(HomeSceneControllerTest, AClaimYesterdayOffersTheNextDayAndAFutureClaimOnlyLogs) {
    // Day 3 was claimed yesterday, so day 4 is due. No popup recorder exists until StartHome
    // brings up the screen.
    engine::Prefs::SetString(GameConsts::KEY_DAILY_REWARD,
                             HomeSceneController::DailyRewardText(DateTime::Now().AddDays(-1), 3));
    StartHome();
    ASSERT_NE(daily, nullptr);
    ASSERT_EQ(daily->opens.size(), 1u);
    const auto text = std::any_cast<std::string>(daily->opens[0]);
    EXPECT_EQ(text.substr(text.size() - 2), "_4");
    // What comes before the suffix must read back as a date in the current culture. Cutting two
    // characters works because a day index has one digit.
    EXPECT_TRUE(engine::DateText::Parse(text.substr(0, text.size() - 2)).has_value());
}

TEST_F(HomeSceneControllerTest, AClaimDatedTomorrowLogsTheHackLineAndOffersNothing) {
    engine::Prefs::SetString(GameConsts::KEY_DAILY_REWARD,
                             HomeSceneController::DailyRewardText(DateTime::Now().AddDays(1), 3));
    StartHome();
    // The slot is still null, so the popup was not even built.
    EXPECT_EQ(daily, nullptr);
    EXPECT_TRUE(LogLines().Contains(HomeSceneController::HACK_DETECTED));
}

TEST_F(HomeSceneControllerTest, PromotionOpensThreeSecondsAfterTheFirstStartOnlyWhenSwitchedOn) {
    ClaimedToday();
    // StartHome is not used because it runs extra frames after the screen is up, and the delay has
    // to be measured from the start itself.
    Boot();
    // The moment the screen starts, then the switch turned on in the loaded configuration.
    ASSERT_TRUE(RunUntil([this] {
        auto* scene = dynamic_cast<HomeSceneController*>(nav->FindScene("HomeUI"));
        return scene && scene->HasStarted();
    }, 6000));
    const double started = Clock().MonotonicSeconds();
    home = dynamic_cast<HomeSceneController*>(nav->FindScene("HomeUI"));
    auto* config = GameManager::Instance()->GameConfigs();
    // The switch is turned on after the screen has started, so this passes only if the
    // configuration is read later than that. Of the two messages the first one is expected in the
    // popup.
    config->showFullscreenAds = {true};
    config->adsMessages = {"Big news", "second"};
    config->adsImages = {"https://img.invalid/a.png"};
    config->adsURL = {"https://store.invalid/x"};

    ASSERT_TRUE(RunUntil([this] { return promotion != nullptr && !promotion->opens.empty(); }, 400));
    EXPECT_NEAR(Clock().MonotonicSeconds() - started, HomeSceneController::PROMOTION_DELAY, 0.05);
    const auto* model = std::any_cast<Nuvo::Keyrun::AdsPopUpModel>(&promotion->opens[0]);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->message, "Big news");
    EXPECT_EQ(model->imageUrl, "https://img.invalid/a.png");
    EXPECT_EQ(model->linkUrl, "https://store.invalid/x");
}

TEST_F(HomeSceneControllerTest, PromotionStaysClosedWhenItsFirstSwitchIsOff) {
    ClaimedToday();
    StartHome();
    auto* config = GameManager::Instance()->GameConfigs();
    // The second entry is on to show that only the first one decides.
    config->showFullscreenAds = {false, true};
    // Half a second past the promotion delay, so a popup that was coming would be there.
    Wait(3.5);
    // Shows that the task has come to its end; a popup missing because the task was still waiting
    // would prove nothing.
    EXPECT_FALSE(home->PromotionTask().IsRunning());
    EXPECT_EQ(promotion, nullptr);
}

TEST_F(HomeSceneControllerTest, TipAndVideoRewardComeFromTheConfiguration) {
    ClaimedToday();
    StartHome();
    const auto* config = GameManager::Instance()->GameConfigs();
    ASSERT_TRUE(config->enableTips);
    // Three tips are needed because the picker below returns index 2.
    ASSERT_GE(config->tipsKey.size(), 3u);
    EXPECT_TRUE(home->TipsObj->ActiveSelf());
    EXPECT_EQ(home->lblDiamondReward->Text(), "x " + std::to_string(config->videoAdsReward));

    // The tip on the first start comes from the default picker, so any configured tip is accepted.
    // Once the test sets its own picker, the exact text is checked.
    std::vector<std::string> texts;
    for (const auto& key : config->tipsKey) texts.push_back(ui::Localization::Get(key));
    EXPECT_NE(std::find(texts.begin(), texts.end(), home->lbTips->Text()), texts.end()) << home->lbTips->Text();

    // The picker gets the number of tips and returns an index below it. It is asked again at each
    // enable.
    home->pickTip = [](size_t count) { return count - 1; };
    Reenable();
    EXPECT_EQ(home->lbTips->Text(), texts.back());
    home->pickTip = [](size_t) { return size_t{2}; };
    Reenable();
    EXPECT_EQ(home->lbTips->Text(), texts[2]);
}

TEST_F(HomeSceneControllerTest, TheTabSlidesInAndOutAndTheBackKeyAsksForTheExitBox) {
    ClaimedToday();
    StartHome();
    // Lets the first slide finish, so the position is the resting one.
    Wait(0.5);
    EXPECT_NEAR(home->GetGameObject().LocalPosition().x, 0, 0.5f);
    auto* navigation = Nuvo::Keyrun::SceneManager::Instance();
    navigation->OpenScene(Scenes::SongList, {}, true, "");
    // Two frames are enough for the animation to begin, while the tab is still on its way out.
    RunFrames(2);
    EXPECT_EQ(home->anmController->GetCurrentStateInfo().name, "HideToLeft");
    Wait(0.5);
    ASSERT_EQ(nav->CurrentScreen(), "SongList");

    navigation->OpenScene(Scenes::HomeUI, {}, true, "");
    // Stops in the middle of the slide, so that the side the tab comes from can be seen. The later
    // 0.4 seconds bring it to rest.
    Wait(0.2);
    EXPECT_EQ(home->anmController->GetCurrentStateInfo().name, "ShowToRight");
    EXPECT_LT(home->GetGameObject().LocalPosition().x, 0) << "coming in from the left";
    Wait(0.4);
    EXPECT_NEAR(home->GetGameObject().LocalPosition().x, 0, 0.5f);

    // Disabled, the screen no longer follows the navigation's changes.
    home->GetGameObject().SetActive(false);
    // Sent while the screen is disabled. A screen that was still listening would switch to
    // HideToLeft, as it did for the same change earlier.
    navigation->onSceneChange.Invoke(Scenes::SongList);
    home->GetGameObject().SetActive(true);
    RunFrames(1);
    EXPECT_EQ(home->anmController->GetCurrentStateInfo().name, "ShowToRight");

    home->OnBackKey();
    RunFrames(3);
    EXPECT_EQ(nav->CurrentPopup(), "MessageBoxPopup");
}

// --- The look, drawn headless ---

TEST_F(HomeSceneControllerTest, RenderedHomeShowsTheLastPlayedCardTipVideoAndRows) {
    // Half of 1080 x 1920 in each direction, so the proportions stay the same and there are fewer
    // pixels to draw.
    constexpr int W = 540, H = 960;
    testsupport::SoftwareRenderTarget target(W, H);
    ASSERT_TRUE(target.Ok());
    // Set before the boot, so the screen is laid out for this size from the start.
    ui::Canvas::SetScreenSize(engine::Vec2{W, H});
    ClaimedToday();
    StartHome();
    // A fixed tip keeps the screenshot the same from run to run.
    home->pickTip = [](size_t) { return size_t{0}; };
    Reenable();
    Wait(1.0);
    const auto& image = target.RenderFrame();
    ASSERT_TRUE(testsupport::SaveScreenshot(image, "home.png"));

    // The first row's white card, and the gold diamond video button.
    const auto cardAt = ui::Widget::Of(*home->Rows().at(0).root)->ScreenRect();
    // Just past the middle of the card and 12 above its bottom edge, since y grows upwards.
    const auto card = target.AtScreen({cardAt.x + cardAt.w * 0.55f, cardAt.y + 12});
    // The sum can reach 765, so only a near white passes: 240 in each channel gives 720, while 230
    // gives 690 and fails.
    EXPECT_GT(card.r + card.g + card.b, 700);
    const auto video = home->lblDiamondReward->ScreenRect();
    // Just to the right of the label, so the sample takes the button's colour and not the text.
    const auto gold = target.AtScreen({video.x + video.w + 6, video.y + 4});
    EXPECT_GT(gold.r, 200);
    EXPECT_GT(gold.g, 150);
    // The limit on blue is what tells gold from white, which would pass the red and green checks
    // too.
    EXPECT_LT(gold.b, 140);
}

}  // namespace
