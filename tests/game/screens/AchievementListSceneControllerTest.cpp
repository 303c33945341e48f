/*
 * Runs the achievement list inside a started app, and the achievement banner on a bare canvas. For
 * the list, engine properties are set first, the screen is then opened, and its rows are read to
 * see whether lock, progress, reward and claim state follow the models. Claims are made through
 * the button's event, the row's handler or a simulated tap, and their effect is read from the
 * player profile. The banner tests count frames to check how long it stays. Some tests also render
 * to a software target and save pictures or judge single pixels.
 */
#include "game/screens/AchievementListSceneController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/player/AchievementHelper.h"
#include "game/player/GameManager.h"
#include "game/player/ProfileHelper.h"
#include "game/player/SessionDataModel.h"
#include "game/screens/AchievementBanner.h"
#include "game/screens/AchievementItemView.h"
#include "game/screens/AchievementListView.h"
#include "game/screens/SceneManager.h"
#include "platform/engine/Input.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localization.h"
#include "platform/ui/RecycledList.h"
#include "platform/ui/SceneNavigator.h"
#include "platform/ui/Widget.h"
#include "tests/game/screens/PopupTestKit.h"
#include "tests/game/screens/ShippedAchievements.h"
#include "tests/game/screens/StartupWorld.h"
#include "tests/support/SoftwareRenderTarget.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::GameObject;
using Nuvo::Keyrun::AchievementBanner;
using Nuvo::Keyrun::AchievementItemView;
using Nuvo::Keyrun::AchievementListSceneController;
using Nuvo::Keyrun::AchievementListView;
using Nuvo::Keyrun::GameManager;
using Nuvo::Keyrun::ProfileHelper;
using Nuvo::Keyrun::SceneManager;
using ProjectConstants::Scenes;

// The app at its home screen with an achievement engine loaded from the shipped tables.
class AchievementScreenTest : public startuptest::StartupWorld {
protected:
    // The order matters: the app has to be at its home screen before the achievement tables are
    // loaded, and the tests take the helper as present from then on.
    void SetUp() override {
        StartupWorld::SetUp();
        Boot();
        ASSERT_TRUE(ReachHome());
        helper = shippedachievements::Load();
    }

    Achievement::AchievementManager& Engine() { return helper->AchievementManager(); }

    // Opens the list and waits 0.6 s for the scene change before looking up the controller. It has
    // to run before View, Row or screen is used. A failed assertion here ends only this method,
    // not the test that called it.
    void Open() {
        SceneManager::Instance()->OpenScene(Scenes::AchievementListUI, {}, true, "");
        Wait(0.6);
        ASSERT_EQ(nav->CurrentScreen(), "AchievementListUI");
        screen = dynamic_cast<AchievementListSceneController*>(nav->FindScene("AchievementListUI"));
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->achievementListView.size(), 2u);
    }

    AchievementListView& View(int tab) { return *screen->achievementListView[static_cast<size_t>(tab)].Get(); }
    // Gives null when the view has no list, the index has no row object, or the row lacks the
    // component, so callers check the result before reading from it.
    AchievementItemView* Row(int tab, int item) {
        auto* list = View(tab).itemListContainer.Get();
        GameObject* row = list ? list->RowOfIndex(item) : nullptr;
        return row ? row->GetComponent<AchievementItemView>() : nullptr;
    }

    AchievementHelper* helper = nullptr;
    AchievementListSceneController* screen = nullptr;
};

TEST_F(AchievementScreenTest, OpensWithTheLastingAchievementsAndClearsTheAttentionFlag) {
    // Set before opening, so that the false seen afterwards can only come from the visit to the
    // screen.
    GameManager::Instance()->SessionData()->needAttentionAchievement = true;
    Open();
    EXPECT_FALSE(GameManager::Instance()->SessionData()->needAttentionAchievement);
    EXPECT_TRUE(screen->tabContents[0]->ActiveSelf());
    EXPECT_FALSE(screen->tabContents[1]->ActiveSelf());
    EXPECT_EQ(View(0).listItemData.size(), 10u);
    EXPECT_EQ(View(0).minIndex, -9);
    auto* first = Row(0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->model->ID, "first_song");
    // Nothing has been played yet, so the first row is locked: the overlay is shown and the claim
    // button is hidden.
    EXPECT_TRUE(first->overlay->ActiveSelf());
    EXPECT_FALSE(first->btnClaim->GetGameObject().ActiveSelf());
    EXPECT_EQ(first->rewardDetail->iconName, "diamond");
}

TEST_F(AchievementScreenTest, ProgressCoversWhatIsStillToDo) {
    Engine().SetPropertyValue("songFinish", 10);
    Open();
    auto* fan = Row(0, 1);
    ASSERT_NE(fan, nullptr);
    ASSERT_EQ(fan->model->ID, "song_fan");
    EXPECT_TRUE(fan->progressGroup->ActiveSelf());
    // The image covers what is left and not what is reached: with 10 of 25 songs it fills 1 - 0.4
    // = 0.6.
    EXPECT_NEAR(fan->imgProgress->FillAmount(), 1.0f - 10.0f / 25.0f, 1e-5);
}

TEST_F(AchievementScreenTest, ClaimPaysTheRewardOnceAndShowsTheStamp) {
    Engine().SetPropertyValue("songFinish", 1);
    Engine().SetPropertyValue("numTimeContinue", 10);
    auto* profile = ProfileHelper::Instance();
    // Known balances let the sums below show exactly what was paid: diamonds 5 + 2 = 7 and lives 2
    // + 3 = 5.
    profile->SetCurrentDiamond(5);
    profile->SetCurrentLife(2);
    Open();
    auto* first = Row(0, 0);
    ASSERT_TRUE(first->model->isUnlocked);
    EXPECT_TRUE(first->btnClaim->GetGameObject().ActiveSelf());
    EXPECT_FALSE(first->overlay->ActiveSelf());
    first->btnClaim->onClick.Invoke();
    // The event is raised directly, so the second call arrives although the button is hidden by
    // then. The claim itself has to refuse it, or the balance would be 9.
    first->btnClaim->onClick.Invoke();
    EXPECT_EQ(profile->CurrentDiamond(), 7);
    EXPECT_TRUE(first->completedStamp->ActiveSelf());
    EXPECT_FALSE(first->btnClaim->GetGameObject().ActiveSelf());

    auto* lives = Row(0, 4);
    ASSERT_EQ(lives->model->ID, "never_give_up");
    lives->OnClaimButtonClicked();
    EXPECT_EQ(profile->CurrentLife(), 5);
    // This reward is paid in lives, so the diamonds stay at 7.
    EXPECT_EQ(profile->CurrentDiamond(), 7);
}

TEST_F(AchievementScreenTest, TheDailyTabShowsTheDailyAchievementsAndIsRememberedForTheNextVisit) {
    Open();
    // Switching the toggle on has to swap the two contents and note the tab in cacheAchievement
    // before a frame has run.
    screen->tabButtons[1]->SetIsOn(true);
    EXPECT_TRUE(screen->tabContents[1]->ActiveSelf());
    EXPECT_FALSE(screen->tabContents[0]->ActiveSelf());
    EXPECT_EQ(screen->cacheAchievement, 1);
    EXPECT_EQ(View(1).listItemData.size(), 3u);
    // The item data is there at once; a frame passes before the row object is read.
    RunFrames(1);
    EXPECT_EQ(Row(1, 0)->model->ID, "daily_three");

    SceneManager::Instance()->OpenScene(Scenes::HomeUI, {}, true, "");
    Wait(0.6);
    // Open looks the controller up again after the detour over the home screen, so the checks
    // below do not rely on the earlier pointer.
    Open();
    EXPECT_TRUE(screen->tabButtons[1]->IsOn());
    EXPECT_TRUE(screen->tabContents[1]->ActiveSelf());
}

TEST_F(AchievementScreenTest, WithoutAnEngineTheListIsEmptyAndSaysSo) {
    constexpr int W = 540, H = 960;
    testsupport::SoftwareRenderTarget target(W, H);
    ASSERT_TRUE(target.Ok());
    ui::Canvas::SetScreenSize(engine::Vec2{W, H});
    // From here on the helper pointer refers to a destroyed object, so Engine() must not be used
    // in the rest of this test. The frame that follows lets the removal take effect before the
    // instance is read.
    GameObject::Destroy(helper->GetGameObject());
    RunFrames(1);
    ASSERT_EQ(AchievementHelper::Instance(), nullptr);
    Open();
    EXPECT_TRUE(View(0).listItemData.empty());
    EXPECT_TRUE(View(0).emptyNote->ActiveSelf());
    ASSERT_TRUE(testsupport::SaveScreenshot(target.RenderFrame(), "achievements_empty.png"));
}

TEST_F(AchievementScreenTest, RenderedScreenShowsCardsProgressAndAClaimButton) {
    constexpr int W = 540, H = 960;
    testsupport::SoftwareRenderTarget target(W, H);
    ASSERT_TRUE(target.Ok());
    ui::Canvas::SetScreenSize(engine::Vec2{W, H});
    Engine().SetPropertyValue("songFinish", 12);
    Engine().SetPropertyValue("numSongPlayed", 3);
    Engine().SetPropertyValue("totalNoteHit", 640);
    // Claimed before the screen opens, so the first row starts out claimed. The earlier songFinish
    // of 12 has already unlocked it, and the null second argument passes no callback.
    helper->ClaimAchievement(Engine().GetAchievement("first_song")->Data, nullptr);
    Engine().SetPropertyValue("numTimeContinue", 10);
    Open();
    const auto& image = target.RenderFrame();
    ASSERT_TRUE(testsupport::SaveScreenshot(image, "achievements.png"));

    // The claim button of the unlocked, unclaimed row is gold.
    auto* claimable = Row(0, 4);
    ASSERT_TRUE(claimable->btnClaim->GetGameObject().ActiveInHierarchy());
    const auto rect = ui::Widget::Of(claimable->btnClaim->GetGameObject())->ScreenRect();
    const auto gold = target.AtScreen({rect.x + rect.w * 0.15f, rect.y + rect.h * 0.3f});
    // Red above 200 with blue below 140 tells gold from white or grey, whose channels are nearly
    // equal.
    EXPECT_GT(gold.r, 200);
    EXPECT_LT(gold.b, 140);
}

// The rows of both tabs in each shipped language: localized titles and descriptions (following a language
// change at once), progress, rewards, and the claim state, claimed by a tap on the button.
class AchievementRowsTest : public AchievementScreenTest, public ::testing::WithParamInterface<std::string> {};

// A row is in one of three states, and each has its own parts: Locked shows the overlay and the
// progress, Claimable the button, Claimed the stamp.
enum class RowState { Locked, Claimable, Claimed };

// Looks for ASCII letters only. The bytes of Japanese and Korean characters in UTF-8 are all 0x80
// or above, so they never match, and digits or punctuation are allowed.
bool HasLatinLetter(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// Searches the direct children only and returns the first label, or null if there is none; a label
// nested deeper is not found.
const ui::Label* Caption(const engine::GameObject& object) {
    for (const GameObject* child : object.Children())
        if (auto* label = child->GetComponent<ui::Label>()) return label;
    return nullptr;
}

TEST_P(AchievementRowsTest, RowsShowTheirTextsProgressRewardsAndClaimStateInTheLanguage) {
    const std::string language = GetParam();
    ASSERT_TRUE(ui::Localization::SetLanguage(language));
    constexpr int W = 540, H = 960;
    testsupport::SoftwareRenderTarget target(W, H);
    ASSERT_TRUE(target.Ok());
    ui::Canvas::SetScreenSize(engine::Vec2{W, H});
    // First song done, 10 of 25 songs, never give up done, 1 of 3 songs today, today's practice done.
    shippedachievements::SetSomeProgress(*helper, /*claimFirstSong=*/false);  // claimed by a tap below
    auto* profile = ProfileHelper::Instance();
    profile->SetCurrentDiamond(5);
    Open();
    ASSERT_NE(Row(0, 0), nullptr);
    ASSERT_EQ(Row(0, 0)->model->ID, "first_song");
    // A tap goes through the input path, unlike invoking onClick, so the button also has to be
    // visible and reachable where it is drawn. A few frames then let the press be handled.
    testsupport::TapCentre(Row(0, 0)->btnClaim->GetGameObject());
    RunFrames(3);
    EXPECT_EQ(profile->CurrentDiamond(), 7) << "the reward was paid";

    // The entries are grouped by tab, which the loop relies on to switch just once and save the
    // picture of the first tab when leaving it. The item is the row's place in its own tab.
    const struct {
        int tab, item;
        const char* id;
        RowState state;
        float done;  // share of the progress reached
        const char* reward;
    } rows[] = {
        {0, 0, "first_song", RowState::Claimed, 1, "x2"},
        {0, 1, "song_fan", RowState::Locked, 10.0f / 25, "x10"},
        {0, 2, "marathon", RowState::Locked, 10.0f / 100, "x30"},
        {0, 4, "never_give_up", RowState::Claimable, 1, "x3"},
        {1, 0, "daily_three", RowState::Locked, 1.0f / 3, "x2"},
        {1, 1, "daily_hits", RowState::Claimable, 1, "x1"},
        {1, 2, "daily_diamonds", RowState::Locked, 0, "x1"},
    };
    const std::string english = "English";
    // The model's title and description are localization keys, not shown text. The address of the
    // label field decides which of the two keys belongs to it.
    auto checkTexts = [&](const AchievementItemView& row, const std::string& shownIn) {
        for (const auto* pair : {&row.lbTitle, &row.lbDescription}) {
            const ui::Label& label = *pair->Get();
            const std::string& key = pair == &row.lbTitle ? row.model->title : row.model->description;
            // Checked apart from the text, because the comparison alone only shows that the label
            // and the lookup agree, which they could also do on a key without an entry.
            EXPECT_TRUE(ui::Localization::Exists(key)) << key;
            EXPECT_EQ(label.Text(), ui::Localization::Get(key)) << key;
            // A text left in English would pass the comparison above if the table itself held it;
            // Latin letters in a Japanese or Korean text give it away.
            if (shownIn != english) EXPECT_FALSE(HasLatinLetter(label.Text())) << label.Text();
        }
    };
    // No tab has the number -1, so the first entry selects its tab without saving a picture first.
    int shownTab = -1;
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.id) + " in " + language);
        if (r.tab != shownTab) {
            if (shownTab >= 0) ASSERT_TRUE(testsupport::SaveScreenshot(target.RenderFrame(),
                                                                       "achievements_" + language + "_awards.png"));
            screen->tabButtons[static_cast<size_t>(r.tab)]->SetIsOn(true);
            RunFrames(2);
            shownTab = r.tab;
        }
        const AchievementItemView* row = Row(r.tab, r.item);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->GetGameObject().ActiveInHierarchy());
        ASSERT_EQ(row->model->ID, r.id);
        checkTexts(*row, language);
        EXPECT_EQ(row->completedStamp->ActiveSelf(), r.state == RowState::Claimed);
        EXPECT_EQ(row->btnClaim->GetGameObject().ActiveSelf(), r.state == RowState::Claimable);
        EXPECT_EQ(row->overlay->ActiveSelf(), r.state == RowState::Locked);
        EXPECT_EQ(row->progressGroup->ActiveSelf(), r.state == RowState::Locked);
        // The fill is the share still open: for daily_three 1 - 1/3, about 0.667, and for
        // daily_diamonds 1 - 0, fully covered. The other states hide the progress group, so their
        // share of 1 is not compared.
        if (r.state == RowState::Locked) EXPECT_NEAR(row->imgProgress->FillAmount(), 1 - r.done, 1e-5f);
        EXPECT_EQ(row->rewardDetail->lbValue->Text(), r.reward);
        const auto* claim = Caption(row->btnClaim->GetGameObject());
        const auto* stamp = Caption(*row->completedStamp);
        // Both captions have to exist in each state, also under a button or stamp that is hidden;
        // their texts are compared only when shown.
        ASSERT_TRUE(claim && stamp);
        if (r.state == RowState::Claimable) EXPECT_EQ(claim->Text(), ui::Localization::Get("ach_claim"));
        if (r.state == RowState::Claimed) EXPECT_EQ(stamp->Text(), ui::Localization::Get("ach_done"));
    }
    ASSERT_TRUE(testsupport::SaveScreenshot(target.RenderFrame(), "achievements_" + language + "_daily.png"));
    for (size_t tab = 0; tab < screen->tabButtons.size(); ++tab) {
        const auto* caption = Caption(screen->tabButtons[tab]->GetGameObject());
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->Text(), ui::Localization::Get(tab == 0 ? "ach_tab_awards" : "ach_tab_daily"));
    }

    // Another language while the list is shown: the rows follow at once.
    const std::string other = language == "Japanese" ? "Korean" : "Japanese";
    // The other language always differs from the current one and is never English, so this pass
    // also runs the check for Latin letters.
    ASSERT_TRUE(ui::Localization::SetLanguage(other));
    RunFrames(1);
    // The daily tab was selected last and is the one in view, so its three rows are the ones to
    // follow the change.
    for (int item = 0; item < 3; ++item) checkTexts(*Row(1, item), other);
}

// The language becomes the suffix of the test name; such names may hold only letters, digits and
// underscores, so a new entry has to keep to that.
INSTANTIATE_TEST_SUITE_P(Languages, AchievementRowsTest, ::testing::Values("English", "Japanese", "Korean"),
                         [](const auto& info) { return info.param; });

// The banner alone.
class AchievementBannerTest : public testsupport::WorldFixture {};

TEST_F(AchievementBannerTest, ShowsForTwoSecondsAndANewOneRestartsTheTime) {
    auto& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<ui::Canvas>();
    auto& banner = AchievementBanner::Build(canvas);
    EXPECT_FALSE(banner.IsShown());
    banner.ShowAchievement("First Song", "Finish your first song.");
    EXPECT_TRUE(banner.IsShown());
    EXPECT_EQ(banner.txtTitle->Text(), "First Song");
    RunFrames(90);  // 1.5 s
    banner.ShowAchievement("Song Fan", "Finish 25 songs.");
    // At 60 frames a second this is 3 s after the first banner but only 1.5 s after the second, so
    // it is still shown only if the second call restarted the time.
    RunFrames(90);
    EXPECT_TRUE(banner.IsShown());
    EXPECT_EQ(banner.txtDescription->Text(), "Finish 25 songs.");
    // Together with the 90 frames before, 130 frames or about 2.2 s have passed since the second
    // banner, just over its two seconds.
    RunFrames(40);
    EXPECT_FALSE(banner.IsShown());
}

TEST_F(AchievementBannerTest, ABannerShownWhileInactiveHidesOnceItIsBackInView) {
    auto& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<ui::Canvas>();
    auto& banner = AchievementBanner::Build(canvas);
    canvas.SetActive(false);
    banner.ShowAchievement("First Song", "Finish your first song.");
    // These 200 frames are over 3 s, longer than the banner's whole time, so it would be gone if
    // time counted while the canvas is inactive.
    RunFrames(200);
    canvas.SetActive(true);
    EXPECT_TRUE(banner.IsShown()) << "it shows its full time once in view";
    RunFrames(100);
    EXPECT_TRUE(banner.IsShown());
    // 100 frames in view are about 1.7 s and 140 about 2.3 s, so the end of the two seconds falls
    // between the two checks.
    RunFrames(40);
    EXPECT_FALSE(banner.IsShown());

    // Hidden from view half-way: the rest of its time is not lost to a banner that stays for good.
    banner.ShowAchievement("Song Fan", "Finish 25 songs.");
    RunFrames(60);
    canvas.SetActive(false);
    RunFrames(200);
    canvas.SetActive(true);
    // 140 frames cover the full two seconds, so the check holds whether the banner resumes its
    // remaining second or starts its time again.
    RunFrames(140);
    EXPECT_FALSE(banner.IsShown());
}

TEST_F(AchievementBannerTest, RenderedBannerIsAWhiteCardAtTheTop) {
    constexpr int W = 540, H = 960;
    testsupport::SoftwareRenderTarget target(W, H);
    ASSERT_TRUE(target.Ok());
    ui::Canvas::SetScreenSize(engine::Vec2{W, H});
    auto& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<ui::Canvas>();
    auto& banner = AchievementBanner::Build(canvas);
    banner.ShowAchievement("Song Fan", "Finish 25 songs.");
    RunFrames(2);
    const auto& image = target.RenderFrame();
    ASSERT_TRUE(testsupport::SaveScreenshot(image, "achievement_banner.png"));
    const auto rect = ui::Widget::Of(*banner.panel)->ScreenRect();
    const auto card = target.AtScreen({rect.x + rect.w * 0.9f, rect.y + rect.h * 0.5f});
    // White sums to 765 over the three channels, so 700 leaves a little room for shading.
    EXPECT_GT(card.r + card.g + card.b, 700);
    // Screen y grows upward here: the card's upper edge has to lie above 0.85 * 960 = 816.
    EXPECT_GT(rect.y + rect.h, H * 0.85f) << "near the top of the screen";
    // The size is set through a static call and not on this canvas, so it would outlast the test;
    // nullopt withdraws it.
    ui::Canvas::SetScreenSize(std::nullopt);
}

}  // namespace
