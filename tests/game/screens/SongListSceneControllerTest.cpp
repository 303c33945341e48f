/*
 * Tests the song list screen from the pure placing of ad rows up to taps, purchases and drawn
 * pixels in a booted app. The fixture reaches the home screen, sets the ad places, the player
 * level and the lives, and Open then shows the list and collects its controller, view and recycled
 * list. A test that wants other settings changes them between SetUp and Open. Most checks go
 * through real input and read the result from the session, the profile, the navigator, analytics
 * or the log. Entries count from 0 and include ads, while song numbers count from 1 and do not.
 */
#include "game/screens/SongListSceneController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/play/LevelDataModel.h"
#include "game/player/GameManager.h"
#include "game/player/GamePlayerPrefs.h"
#include "game/player/GameRecord.h"
#include "game/player/HighScoreManager.h"
#include "game/player/PlayerLevelManager.h"
#include "game/player/ProfileHelper.h"
#include "game/player/SessionDataModel.h"
#include "game/foundation/Message.h"
#include "game/foundation/MessageBus.h"
#include "game/screens/MainMenuController.h"
#include "game/screens/MessageBoxDataModel.h"
#include "game/screens/SceneManager.h"
#include "game/screens/SongItemView.h"
#include "game/screens/SongListView.h"
#include "platform/engine/Analytics.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/NativeAd.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localization.h"
#include "platform/ui/RecycledList.h"
#include "platform/ui/SceneNavigator.h"
#include "platform/ui/Widget.h"
#include "tests/game/screens/PopupTestKit.h"
#include "tests/game/screens/StartupWorld.h"
#include "tests/support/SoftwareRenderTarget.h"

namespace {

using engine::GameObject;
using Nuvo::Keyrun::GameManager;
using Nuvo::Keyrun::HighScoreManager;
using Nuvo::Keyrun::ProfileHelper;
using Nuvo::Keyrun::SceneManager;
using Nuvo::Keyrun::ScoreType;
using Nuvo::Keyrun::SongDataModel;
using Nuvo::Keyrun::SongDataModelRef;
using Nuvo::Keyrun::SongItemView;
using Nuvo::Keyrun::SongListSceneController;
using Nuvo::Keyrun::SongListView;
using Nuvo::Keyrun::StoreDataModel;
using ProjectConstants::Scenes;

// Depth first in child order, first exact name match wins, and nullptr if there is none. Used to
// reach the Buy button inside a row.
GameObject* FindChild(GameObject& parent, const std::string& name) {
    for (GameObject* child : parent.Children()) {
        if (child->Name() == name) return child;
        if (GameObject* found = FindChild(*child, name)) return found;
    }
    return nullptr;
}

// The ad places for a catalogue and configured song numbers.
TEST(SongListAdPlaces, StandBeforeTheirSongsAndSkipPlacesThatAreNot) {
    using Places = std::vector<std::pair<int, int>>;  // entry, slot
    struct Case {
        int songs;
        // Song numbers count from 1. An ad's entry is its song number minus 1, plus the ads placed
        // before it: with 5 and 15, the first lands at 4 and the second at 14 + 1 = 15.
        std::vector<int> numbers;
        // The slot is the number's position in the configured list, not a count of placed ads.
        // With 0 and 3 the first is skipped, yet the second keeps slot 2.
        Places places;
    };
    const Case cases[] = {
        {20, {}, {}},
        {20, {5, 15}, {{4, 1}, {15, 2}}},   // before songs 5 and 15
        {20, {1, 2}, {{0, 1}, {2, 2}}},
        {20, {5, 5}, {{4, 1}, {5, 2}}},     // both before song 5
        {20, {5}, {{4, 1}}},
        {20, {5, 15, 18}, {{4, 1}, {15, 2}}},  // only the first two count
        {10, {5, 15}, {{4, 1}}},            // no song 15: no second ad
        {20, {0, 3}, {{2, 2}}},             // no song 0
        {20, {15, 5}, {{14, 1}}},           // out of order: the second is left out
        {0, {5, 15}, {}},
    };
    for (const Case& c : cases) {
        Places got;
        // Copied into pairs so that the result can be compared with the table in one step, order
        // included.
        for (const auto& p : SongListView::PlaceAds(c.songs, c.numbers)) got.emplace_back(p.entry, p.slot);
        std::ostringstream name;
        for (int n : c.numbers) name << n << ' ';
        EXPECT_EQ(got, c.places) << c.songs << " songs, ads " << name.str();
    }
}

// The app at its home screen (the game registers the song list); the ad rows' impression camera is the
// menu layer's own.
class SongListScreenTest : public startuptest::StartupWorld {
protected:
    void SetUp() override {
        StartupWorld::SetUp();
        Boot();
        ASSERT_TRUE(ReachHome());
        // Ad requests are answered with an ad, so the tests do not depend on a network.
        sdk::NativeAd::SetBehaviour(sdk::AdMediation::Behaviour::Fill);
        // Set after home is reached but before the list is opened. With at least 11 songs this
        // gives ads at entries 4 and 11.
        configs()->indexNativeAds = {5, 11};
        configs()->nativeAdsSlot1 = {"list-ad-1"};
        configs()->nativeAdsSlot2 = {"list-ad-2"};
        SetPlayerLevel(0);
        // Without lives a tap leads to the lives popup instead of a song, so the play tests need
        // some.
        ProfileHelper::Instance()->SetCurrentLife(5);
    }

    // Points at the running game's own configuration, so a change takes effect without reloading
    // it.
    static Nuvo::Keyrun::GameConfigModel* configs() { return GameManager::Instance()->GameConfigs(); }
    // The live catalogue, not a copy: a test that edits a song through it changes what the list
    // draws.
    static const std::vector<SongDataModelRef>& Songs() { return GameManager::Instance()->StoreData()->listAllSongs; }
    static void SetPlayerLevel(int level) {
        engine::Prefs::SetInt(Nuvo::Keyrun::PlayerLevelManager::PREF_PLAYER_LEVEL, level);
    }

    // For another scene it returns before the lookups and leaves the three pointers as they were,
    // which lets a test look at the list's objects after leaving it. A failed ASSERT ends only
    // this helper.
    void Open(Scenes scene = Scenes::SongList) {
        SceneManager::Instance()->OpenScene(scene, {}, true, "");
        Wait(0.6);
        if (scene != Scenes::SongList) return;
        ASSERT_EQ(nav->CurrentScreen(), "SongList");
        screen = dynamic_cast<SongListSceneController*>(nav->FindScene("SongList"));
        ASSERT_NE(screen, nullptr);
        view = screen->viewSongList.Get();
        ASSERT_NE(view, nullptr);
        list = view->itemScrollList.Get();
        ASSERT_NE(list, nullptr);
    }
    // Scrolls the entry into view; answers the row object placed there.
    GameObject* RowAt(int entry) {
        // The list reuses row objects, so one returned earlier may show a different entry after
        // another jump. The frame that follows lets the list place its rows.
        list->JumpToIndex(entry);
        RunFrames(1);
        return list->RowOfIndex(entry);
    }
    SongItemView* SongRowAt(int entry) {
        GameObject* row = RowAt(entry);
        return row ? row->GetComponent<SongItemView>() : nullptr;
    }
    void Tap(GameObject& object) {
        testsupport::TapCentre(object);
        RunFrames(3);
    }
    // Null when there is no session or no song has been started, which is how the tests tell that
    // nothing was played.
    std::shared_ptr<Nuvo::Keyrun::LevelDataModel> CurrentLevel() const {
        auto* session = GameManager::Instance()->SessionData();
        return session ? session->currentLevel : nullptr;
    }

    // These three are borrowed from the scene and stay null until Open has shown the list.
    SongListSceneController* screen = nullptr;
    SongListView* view = nullptr;
    ui::RecycledList* list = nullptr;
};

TEST_F(SongListScreenTest, EntriesAreTheCatalogueWithAdRowsBeforeTheirSongs) {
    Open();
    const int songs = static_cast<int>(Songs().size());
    // The second ad stands before song 11, so a shorter catalogue would have only one ad and break
    // the counts below.
    ASSERT_GE(songs, 11);
    ASSERT_EQ(view->EntryCount(), songs + 2);
    // One minus the entry count: 11 songs and 2 ads would give 1 - 13 = -12.
    EXPECT_EQ(view->limitItemScroll, 1 - (songs + 2));

    std::vector<int> numbers, adEntries;
    for (int e = 0; e < view->EntryCount(); ++e) {
        GameObject* row = RowAt(e);
        ASSERT_NE(row, nullptr) << e;
        // An ad entry still has a song row object beneath it. It has to be inactive, or it would
        // show through under the ad.
        if (view->EntryAt(e).IsAd()) {
            adEntries.push_back(e);
            EXPECT_FALSE(row->ActiveSelf()) << "the song row under an ad is hidden";
            continue;
        }
        ASSERT_TRUE(row->ActiveSelf()) << e;
        auto* item = row->GetComponent<SongItemView>();
        numbers.push_back(item->Index());
        // The row's index is the song number, so the model is one place lower in the catalogue.
        // Around the first ad, entry 3 is song 4, entry 4 the ad and entry 5 song 5.
        EXPECT_EQ(item->Model().get(), Songs()[static_cast<size_t>(item->Index() - 1)].get()) << e;
        EXPECT_EQ(item->lbIndex->Text(), std::to_string(item->Index()));
    }
    // Song 5 gives entry 4. Song 11 gives 10, moved on by the first ad to 11.
    EXPECT_EQ(adEntries, (std::vector<int>{4, 11}));
    for (int n = 1; n <= songs; ++n) EXPECT_EQ(numbers[static_cast<size_t>(n - 1)], n) << "no gap at the ads";

    // One ad row per place, standing where its entry is, loading its slot's placement.
    ASSERT_TRUE(view->ads1);
    ASSERT_TRUE(view->ads2);
    EXPECT_EQ(view->ads1->PlacementID(), "list-ad-1");
    EXPECT_EQ(view->ads2->PlacementID(), "list-ad-2");
    const float pitch = list->ItemSize();
    // The centre of entry e lies e + 0.5 row heights below the top, and y is negative going down.
    // Entry 4 is therefore at -4.5 heights.
    EXPECT_NEAR(ui::Widget::Of(view->ads1->GetGameObject())->PivotPositionInParent().y, -pitch * 4.5f, 0.5f);
    EXPECT_NEAR(ui::Widget::Of(view->ads2->GetGameObject())->PivotPositionInParent().y, -pitch * 11.5f, 0.5f);

    // Scrolling back to the top and down again spawns no more ad rows and loads nothing again.
    RowAt(0);
    RowAt(4);
    EXPECT_EQ(view->ads1->LoadRequests(), 1);
    int adRows = 0;
    // Counts ad components among the list's direct children, so a duplicate spawned by scrolling
    // would show up here.
    for (GameObject* child : list->GetGameObject().Children())
        if (child->GetComponent<Nuvo::Keyrun::NativeAdsItem>()) ++adRows;
    EXPECT_EQ(adRows, 2);

    // The spacer stands under the last entry.
    ASSERT_NE(view->Spacer(), nullptr);
    // The spacer takes the place of the entry after the last one. Its index equals the entry
    // count, songs + 2, and half a row leads to its centre.
    EXPECT_NEAR(ui::Widget::Of(*view->Spacer())->PivotPositionInParent().y, -pitch * (songs + 2 + 0.5f), 0.5f);
}

// Compares the whole parameter set, so an event with an extra parameter does not count. The total
// covers all recorded events, and callers compare it before and after a tap.
int NativeAdClicks() {
    int clicks = 0;
    for (const auto& e : engine::Analytics::Events())
        if (e.name == "Click" && e.params == engine::AnalyticsParameters{{"item", "Native Ad"}}) ++clicks;
    return clicks;
}

// The first ad row shows the stand-in network's ad; its call to action opens the advertiser's page
// through the link opener, or says it cannot.
TEST_F(SongListScreenTest, AdRowsShowTheServedAdThroughTheMenuCameraAndOpenItsPage) {
    struct Case {
        // Null keeps the address of the default ad, while an empty string replaces it with
        // nothing.
        const char* clickUrl;
        bool opens;
    };
    const Case cases[] = {
        {nullptr, true},  // the stand-in's own ad
        {"javascript:alert(1)", false},
        {"", false},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clickUrl ? c.clickUrl : "served ad");
        sdk::NativeAdContent content = sdk::NativeAd::DefaultContent("list-ad-1");
        if (c.clickUrl) content.clickUrl = c.clickUrl;
        // Set before the load, because the request made by Open or LoadNativeAds is what fetches
        // this content.
        sdk::NativeAd::SetContent(content);
        if (first) {
            Open();
            auto* menu = SceneManager::Instance()->MainMenu();
            ASSERT_NE(menu, nullptr);
            ASSERT_TRUE(menu->menuCamera);
            // The list must use the menu layer's own camera for impressions. That camera clears
            // nothing, so drawing with it keeps the picture beneath.
            EXPECT_EQ(view->cameraForImpesstionNativeAds.Get(), menu->menuCamera.Get());
            EXPECT_EQ(menu->menuCamera->ClearFlags(), engine::CameraClearFlags::Nothing);
            ASSERT_NE(RowAt(4), nullptr);
            ASSERT_TRUE(view->ads1);
        } else {
            // Later rounds load into the row already there, which also checks that a new ad
            // replaces the old texts.
            view->ads1->LoadNativeAds("list-ad-1");  // the next ad of the same row
        }
        first = false;
        Wait(1.5);  // the ad, then its icon
        Nuvo::Keyrun::NativeAdsItem& ad = *view->ads1;
        ASSERT_TRUE(ad.isLoaded);
        EXPECT_FALSE(LogLines().Contains(Nuvo::Keyrun::NativeAdsItem::NO_CAMERA_WARNING));
        EXPECT_EQ(ad.txtTitle->Text(), content.title);
        EXPECT_EQ(ad.txtSubTitle->Text(), content.subtitle);
        EXPECT_EQ(ad.txtCall2Action->Text(), content.callToAction);
        EXPECT_TRUE(ad.m_sprite) << "the ad's icon arrived";
        EXPECT_TRUE(ad.iconImage->GetSprite().GetTexture() == ad.m_sprite.GetTexture());
        // The count belongs to the current ad: it is 1 again in the second and third rounds
        // although the row is the same.
        EXPECT_EQ(ad.nativeAd->Impressions(), 1);

        const auto opened = engine::Application::OpenedURLs().size();
        const int clicks = NativeAdClicks();
        // Cleared so that a warning found after the tap can only come from this round.
        LogLines().Clear();
        Tap(ad.btnCall2Action->GetGameObject());
        // The click is counted in every case, even when the page cannot be opened.
        EXPECT_EQ(ad.nativeAd->Clicks(), 1);
        EXPECT_EQ(NativeAdClicks(), clicks + 1);
        if (c.opens) {
            ASSERT_EQ(engine::Application::OpenedURLs().size(), opened + 1);
            EXPECT_EQ(engine::Application::LastOpenedURL(), "https://ads.example.com/native/list-ad-1/open");
            EXPECT_FALSE(LogLines().Contains(sdk::NativeAd::CANNOT_OPEN_WARNING));
        } else {
            // A refused address must leave the list of opened pages as long as before and write a
            // warning instead.
            EXPECT_EQ(engine::Application::OpenedURLs().size(), opened);
            EXPECT_TRUE(LogLines().Contains(sdk::NativeAd::CANNOT_OPEN_WARNING, engine::LogLevel::Warning));
        }
        // A tap on the row elsewhere is no click.
        Tap(ad.GetGameObject());
        EXPECT_EQ(ad.nativeAd->Clicks(), 1);
    }
}

// An ad answered after the player left the list belongs to that visit: it is dropped, and the row asks
// again when the list is shown again.
TEST_F(SongListScreenTest, AnAdAnsweredAfterTheListWasLeftIsDroppedAndAskedAgainOnTheNextVisit) {
    // Two seconds is longer than the 0.6 that Open waits, so the list can be left while the
    // request is still pending.
    sdk::NativeAd::SetLoadDelay(2);
    Open();
    ASSERT_NE(RowAt(4), nullptr);
    ASSERT_TRUE(view->ads1);
    // Kept over both visits: the checks rely on the same row object coming back when the list is
    // shown again.
    Nuvo::Keyrun::NativeAdsItem* ad = view->ads1.Get();
    int announced = 0;  // for this row
    namespace bus = Nuvo::Utils::MessageBus;
    bus::MessageBus::Instance()->Subscribe(
        bus::MessageBusType::NativeAdItemLoaded, bus::MessageBus::Handler([&](const bus::Message& m) {
            // Each loaded ad row sends this message with its own game object, so those from the
            // second row are filtered out. The cast needs exactly this pointer type.
            if (std::any_cast<GameObject*>(m.data) == &ad->GetGameObject()) ++announced;
        }));
    EXPECT_EQ(ad->LoadRequests(), 1);
    const std::string placeholder = ad->txtTitle->Text();

    Open(Scenes::HomeUI);
    // Waits past the two second delay, so the late answer has had its chance to reach the row.
    Wait(3);
    EXPECT_FALSE(ad->isLoaded);
    // The dropped answer leaves no trace: no load counted, no message sent and the placeholder
    // title still in place.
    EXPECT_EQ(ad->loadCount, 0);
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(ad->txtTitle->Text(), placeholder);

    Open();
    EXPECT_EQ(ad->LoadRequests(), 2) << "asked again for this visit";
    Wait(2.5);
    EXPECT_TRUE(ad->isLoaded);
    // One load from two requests shows that the first answer was not applied late.
    EXPECT_EQ(ad->loadCount, 1);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(ad->txtTitle->Text(), sdk::NativeAd::DefaultContent("list-ad-1").title);

    // Once loaded, leaving and coming back loads nothing more.
    Open(Scenes::HomeUI);
    Open();
    Wait(1);
    EXPECT_EQ(ad->LoadRequests(), 2);
    EXPECT_EQ(ad->loadCount, 1);
}

TEST_F(SongListScreenTest, WithoutAdIndicesTheListIsExactlyTheCatalogue) {
    configs()->indexNativeAds.clear();
    Open();
    ASSERT_EQ(view->EntryCount(), static_cast<int>(Songs().size()));
    for (int e = 0; e < view->EntryCount(); ++e) {
        auto* item = SongRowAt(e);
        ASSERT_NE(item, nullptr);
        // With no ads in between, the song number is always the entry plus one.
        EXPECT_EQ(item->Index(), e + 1);
    }
    EXPECT_FALSE(view->ads1);
    EXPECT_FALSE(view->ads2);
}

TEST_F(SongListScreenTest, APlayTapOpensTheSongOnceThroughThePlaySceneSequence) {
    Open();
    const SongDataModelRef song = Songs()[0];
    // Taken before the tap because these counters are stored values and need not start at 0.
    const int games = GamePlayerPrefs::GameCount();
    // Retries are kept under the song's ID, while purchases and scores use storeID.
    const int retries = GameRecord::GetRetryCount(song->ID);

    Tap(*RowAt(0));
    auto level = CurrentLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->songData.get(), song.get());
    EXPECT_TRUE(level->noteData.empty()) << "a new level record";
    EXPECT_EQ(GamePlayerPrefs::GameCount(), games + 1);
    EXPECT_EQ(GameRecord::GetRetryCount(song->ID), retries + 1);
    EXPECT_TRUE(LogLines().Contains("Interact_With_Menu choice=play song"));
    // The first play tap closes the view to further ones until the list is shown again.
    EXPECT_FALSE(view->ShouldProcessSongItemClick());

    // A second tap on another playable row before the play screen is up: ignored.
    Tap(*RowAt(1));
    // The same level record means the second tap neither started another song nor rebuilt the
    // first.
    EXPECT_EQ(CurrentLevel(), level);
    EXPECT_EQ(GamePlayerPrefs::GameCount(), games + 1);

    Wait(0.4);
    EXPECT_EQ(nav->CurrentScreen(), "MainGame");
    ASSERT_NE(playScreen, nullptr);
    EXPECT_EQ(playScreen->opens, 1);

    // Back on the list, a tap plays again.
    Open();
    // Showing the list again is what lets taps through; without that the next one would be
    // ignored.
    EXPECT_TRUE(view->ShouldProcessSongItemClick());
    Tap(*RowAt(1));
    ASSERT_NE(CurrentLevel(), nullptr);
    EXPECT_EQ(CurrentLevel()->songData.get(), Songs()[1].get());
    EXPECT_EQ(GamePlayerPrefs::GameCount(), games + 2);
}

TEST_F(SongListScreenTest, ADragScrollsTheRowsAndPlaysNothing) {
    configs()->indexNativeAds.clear();
    // At this level the first row can be played, so a drag mistaken for a tap would start a song
    // and be noticed.
    SetPlayerLevel(40);
    Open();
    const long binds = list->BindCount();
    // A finger goes down on the first row and sweeps up by four rows.
    const auto start = ui::Widget::Of(*list->RowOfIndex(0))->ScreenRect().Center();
    // Item size is in canvas units and touches are in screen pixels, hence the scale.
    const float pitch = list->ItemSize() * ui::Widget::Of(list->GetGameObject())->GetCanvas()->Scale();
    engine::Input::InjectTouchBegin(1, start);
    RunFrames(1);
    for (int i = 1; i <= 20; ++i) {
        // Twenty even steps, one per frame, each a fifth of a row, so the list sees a steady drag
        // rather than a jump.
        engine::Input::InjectTouchMove(1, {start.x, start.y + pitch * 4 * float(i) / 20});
        RunFrames(1);
    }
    engine::Input::InjectTouchEnd(1, {start.x, start.y + pitch * 4});
    Wait(1);
    EXPECT_EQ(CurrentLevel(), nullptr) << "a drag is no tap";
    // The finger covers four rows, and the check leaves one row of tolerance.
    EXPECT_GE(list->FirstVisibleIndex(), 3);
    EXPECT_GT(list->BindCount(), binds);
    // The rows now in view show their own songs.
    for (int e = list->FirstVisibleIndex(); e < list->FirstVisibleIndex() + 5; ++e) {
        // Without ads, entry and catalogue position are equal, so a reused row still showing its
        // old song is caught.
        GameObject* row = list->RowOfIndex(e);
        ASSERT_NE(row, nullptr) << e;
        EXPECT_EQ(row->GetComponent<SongItemView>()->Model().get(), Songs()[static_cast<size_t>(e)].get()) << e;
    }
}

TEST_F(SongListScreenTest, WithoutALifeEveryTapOpensTheLivesPopup) {
    Open();
    ProfileHelper::Instance()->SetCurrentLife(0);
    Tap(*RowAt(0));
    EXPECT_EQ(nav->CurrentPopup(), "LivesPopup");
    EXPECT_EQ(CurrentLevel(), nullptr);
    // A refused tap must not close the view to later ones, or the player could not play after
    // getting lives.
    EXPECT_TRUE(view->ShouldProcessSongItemClick());
    Wait(0.5);
    EXPECT_EQ(nav->CurrentScreen(), "SongList");

    // Lives first: while a song is being opened, a tap without a life still asks for lives.
    SceneManager::Instance()->CloseScene();
    RunFrames(3);
    ProfileHelper::Instance()->SetCurrentLife(1);
    // Called directly, since the point is the state between accepting a song and the play screen
    // coming up.
    view->OnSongItemClicked(Songs()[0]);
    ASSERT_NE(CurrentLevel(), nullptr);
    ProfileHelper::Instance()->SetCurrentLife(0);
    view->OnSongItemClicked(Songs()[1]);
    RunFrames(2);
    EXPECT_EQ(nav->CurrentPopup(), "LivesPopup");
    // The lives check comes before the one for an opening song, otherwise the second call would be
    // dropped in silence. The first song stays the current one.
    EXPECT_EQ(CurrentLevel()->songData.get(), Songs()[0].get());
}

TEST_F(SongListScreenTest, LockedRowsBuyWithDiamondsAndNeverPlayBeforehand) {
    // Without ads, entry 3 is the fourth song, which matches Songs()[3].
    configs()->indexNativeAds.clear();
    Open();
    // The fourth song unlocks at level 2 for 20 diamonds.
    const SongDataModelRef song = Songs()[3];
    // The test rests on this song being locked at level 0 and having a price, so both are
    // confirmed first.
    ASSERT_GT(song->levelToUnlock, 0);
    const int price = song->pricePrimary;
    ASSERT_GT(price, 0);
    auto* profile = ProfileHelper::Instance();
    auto* row = SongRowAt(3);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->IsShowingLocked());
    EXPECT_EQ(row->priceRuby->Text(), " x " + std::to_string(price));
    EXPECT_EQ(row->lblLevelUnlockReq->Text(), "Unlocks at level " + std::to_string(song->levelToUnlock));

    // A tap on the locked card plays nothing.
    Tap(row->GetGameObject());
    EXPECT_EQ(CurrentLevel(), nullptr);

    GameObject* buy = FindChild(row->GetGameObject(), "Buy");
    ASSERT_NE(buy, nullptr);
    // One diamond short: nothing bought, nothing taken.
    profile->SetCurrentDiamond(price - 1);
    Tap(*buy);
    EXPECT_TRUE(profile->ListBoughtSongs().empty());
    // Only a decrease would mean that diamonds were taken, so a larger balance is accepted.
    EXPECT_GE(profile->CurrentDiamond(), price - 1);
    EXPECT_TRUE(row->IsShowingLocked());

    // Exactly the price: bought, left with 0, the row playable, the purchase in the profile file.
    profile->SetCurrentDiamond(price);
    Tap(*buy);
    EXPECT_EQ(profile->ListBoughtSongs(), std::vector<std::string>{song->storeID});
    EXPECT_EQ(profile->CurrentDiamond(), 0);
    EXPECT_FALSE(row->IsShowingLocked());
    // Reads the saved file itself, to show that the purchase is on disk and not just in memory.
    std::ifstream file(GameManager::Instance()->FilePath(GameManager::USER_DATA_FILE));
    const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The quotes make the whole id match: a search for "s1" in quotes does not find "s10".
    EXPECT_NE(saved.find("\"" + song->storeID + "\""), std::string::npos);

    // A second buy of the now playable song takes nothing.
    profile->SetCurrentDiamond(50);
    // Calls the handler directly, so the refusal comes from the view and not from a hidden button.
    view->OnTryToBuySong(*row);
    EXPECT_EQ(profile->CurrentDiamond(), 50);
    EXPECT_EQ(profile->ListBoughtSongs().size(), 1u);

    // And it plays.
    Tap(row->GetGameObject());
    ASSERT_NE(CurrentLevel(), nullptr);
    EXPECT_EQ(CurrentLevel()->songData.get(), song.get());
}

TEST_F(SongListScreenTest, AFreeLockedSongBoughtIsStillSaved) {
    configs()->indexNativeAds.clear();
    Open();
    const SongDataModelRef song = Songs()[3];
    song->pricePrimary = 0;
    // Level -1 never unlocks by level, so only a purchase can open this song. The model is edited
    // in place, and the row needs a refresh to show it.
    song->levelToUnlock = -1;
    auto* row = SongRowAt(3);
    row->RefreshItemView();
    ASSERT_TRUE(row->IsShowingLocked());
    ProfileHelper::Instance()->SetCurrentDiamond(7);
    view->OnTryToBuySong(*row);
    EXPECT_FALSE(row->IsShowingLocked());
    EXPECT_EQ(ProfileHelper::Instance()->CurrentDiamond(), 7);
    std::ifstream file(GameManager::Instance()->FilePath(GameManager::USER_DATA_FILE));
    const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // No diamonds change hands at price 0, so this proves that the purchase itself causes the
    // save.
    EXPECT_NE(saved.find("\"" + song->storeID + "\""), std::string::npos);
}

TEST_F(SongListScreenTest, ShowingTheTabAgainKeepsTheCatalogueAndRedrawsEveryRow) {
    configs()->indexNativeAds.clear();
    Open();
    // The bare address is kept to check later that the very same catalogue object is still in use.
    const auto* catalogue = view->Catalogue().get();
    ASSERT_TRUE(SongRowAt(3)->IsShowingLocked());
    const int level = Songs()[3]->levelToUnlock;

    Open(Scenes::HomeUI);
    ASSERT_EQ(nav->CurrentScreen(), "HomeUI");
    // Raised to exactly the level of the fourth song while the list is hidden, so only a redraw on
    // return can unlock its row.
    SetPlayerLevel(level);
    GameManager::Instance()->SessionData()->needAttentionSongList = true;
    Open();
    EXPECT_EQ(view->Catalogue().get(), catalogue);
    EXPECT_FALSE(SongRowAt(3)->IsShowingLocked());
    // Opening the list clears the attention mark set above.
    EXPECT_FALSE(GameManager::Instance()->SessionData()->needAttentionSongList);
}

TEST_F(SongListScreenTest, OnlyANewNonZeroCatalogueVersionIsTaken) {
    Open();
    const auto original = view->Catalogue();
    ASSERT_NE(original, nullptr);
    // Builds a store with the given version and songs s0, s1 and so on. They have ids but no names
    // or prices, which is enough to count and identify them.
    auto make = [](int version, int songs) {
        auto store = std::make_shared<StoreDataModel>();
        store->version = version;
        for (int i = 0; i < songs; ++i) {
            auto song = std::make_shared<SongDataModel>();
            song->storeID = "s" + std::to_string(i);
            store->listAllSongs.emplace_back(song);
        }
        return store;
    };
    view->RefreshSongList(make(0, 3));
    EXPECT_EQ(view->Catalogue(), original) << "version 0 is never taken";
    view->RefreshSongList(make(original->version, 3));
    EXPECT_EQ(view->Catalogue(), original) << "same version";
    view->RefreshSongList(make(original->version + 1, 0));
    EXPECT_EQ(view->Catalogue(), original) << "an empty catalogue changes nothing";
    // The refused empty catalogue must not be remembered as seen. The next call uses the same
    // version number with three songs and has to be accepted.
    EXPECT_EQ(view->lastViewStoreVersion, original->version);

    view->RefreshSongList(make(original->version + 1, 3));
    EXPECT_EQ(view->ListSongData().size(), 3u);
    EXPECT_EQ(view->EntryCount(), 3) << "ads before songs 5 and 11 do not fit three songs";
    // Gives the list time to bind its rows to the new songs before one is read.
    RunFrames(2);
    EXPECT_EQ(SongRowAt(2)->Model()->storeID, "s2");
    GameObject* below = list->RowOfIndex(3);  // the spacer's slot: no song row
    EXPECT_TRUE(!below || !below->ActiveSelf());
}

TEST_F(SongListScreenTest, TheTabSlidesInFromTheSideOfThePreviousScreen) {
    // Open is not used because it waits until the slide is over, and the position has to be read
    // on the way.
    SceneManager::Instance()->OpenScene(Scenes::SongList, {}, true, "");
    Wait(0.2);
    screen = dynamic_cast<SongListSceneController*>(nav->FindScene("SongList"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->anmController->GetCurrentStateInfo().name, "ShowToLeft");
    EXPECT_GT(screen->GetGameObject().LocalPosition().x, 0) << "coming in from the right";
    Wait(0.4);
    // 0.2 and 0.4 seconds add up to the 0.6 that Open waits, by which time the screen has to rest
    // at 0.
    EXPECT_NEAR(screen->GetGameObject().LocalPosition().x, 0, 0.5f);

    // Leaving for the home screen slides it out to the right.
    SceneManager::Instance()->OpenScene(Scenes::HomeUI, {}, true, "");
    RunFrames(2);
    EXPECT_EQ(screen->anmController->GetCurrentStateInfo().name, "HideToRight");
}

TEST_F(SongListScreenTest, TheBackKeyAsksForTheExitBox) {
    // The message box's place: records what it was opened with.
    struct Box : ui::SceneController {
        std::string message;
        void OnData(const ui::SceneData& data) override {
            // The pointer form of any_cast gives null for other data instead of throwing, so the
            // message stays empty if the box is opened with something else.
            if (auto* model = std::any_cast<Nuvo::Keyrun::MessageBoxDataModel>(&data)) message = model->message;
        }
    };
    Box* box = nullptr;
    // Registered before the key is pressed, so the navigator builds this recorder under the
    // popup's name. The lambda hands the new object back to the test through box.
    ui::SceneNavigator::RegisterScene("MessageBoxPopup", [&box](GameObject& layer) {
        box = &GameObject::Create("MessageBoxPopup", &layer).AddComponent<Box>();
        return box;
    });
    Open();
    engine::Input::InjectKey(engine::Key::Back, true);
    // The press needs a frame of its own before the release, or the key would not be seen as down.
    RunFrames(1);
    engine::Input::InjectKey(engine::Key::Back, false);
    RunFrames(3);
    EXPECT_EQ(nav->CurrentPopup(), "MessageBoxPopup");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->message, ui::Localization::Get("pu_exit_title"));
    // The exit box lies over the list; the screen beneath has not changed.
    EXPECT_EQ(nav->CurrentScreen(), "SongList");
}

// --- The look, drawn headless ---

TEST_F(SongListScreenTest, RenderedListShowsCardsLocksAndPrices) {
    constexpr int W = 540, H = 960;
    testsupport::SoftwareRenderTarget target(W, H);
    ASSERT_TRUE(target.Ok());
    // Has to come before Open, so rows are laid out in the same pixels that are sampled later.
    ui::Canvas::SetScreenSize(engine::Vec2{W, H});
    SetPlayerLevel(2);
    auto* scores = HighScoreManager::Instance();
    // The first three rows get different results, so the screenshot shows both stars and crowns.
    scores->UpdateHighScore(Songs()[0]->storeID, 3, ScoreType::Star);
    scores->UpdateHighScore(Songs()[1]->storeID, 2, ScoreType::Crown);
    scores->UpdateHighScore(Songs()[2]->storeID, 1, ScoreType::Star);
    ProfileHelper::Instance()->SetCurrentDiamond(45);
    Open();
    const auto& image = target.RenderFrame();
    ASSERT_TRUE(testsupport::SaveScreenshot(image, "songlist.png"));

    // A card's white, and the gold buy button of the first locked row (song 6, entry 5).
    const auto cardAt = ui::Widget::Of(*list->RowOfIndex(0))->ScreenRect();
    // Just inside the card's edge and a little right of the middle. White gives three high
    // channels, together over 700.
    const auto card = target.AtScreen({cardAt.x + cardAt.w * 0.55f, cardAt.y + 12});
    EXPECT_GT(card.r + card.g + card.b, 700);
    // Entry 6 holds song 6, since the ad at entry 4 moves songs from 5 on down by one.
    auto* locked = list->RowOfIndex(6)->GetComponent<SongItemView>();
    ASSERT_TRUE(locked->IsShowingLocked());
    const auto buy = ui::Widget::Of(*FindChild(locked->GetGameObject(), "Buy"))->ScreenRect();
    const auto gold = target.AtScreen({buy.x + 8 + buy.w * 0.1f, buy.y + buy.h * 0.3f});
    // Gold is told from white by its blue: red and green are high while blue stays under 140.
    EXPECT_GT(gold.r, 200);
    EXPECT_GT(gold.g, 150);
    EXPECT_LT(gold.b, 140);
}

}  // namespace

TEST_F(SongListScreenTest, TheAdTemplateTakesAPlacementAndTheRefreshTaskShowsItAtARow) {
    Open();
    view->LoadNativeAds("template-ad");
    Nuvo::Keyrun::NativeAdsItem* ad = view->NativeAdTemplate();
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(view->NativeAdTemplate(), ad);  // made once
    EXPECT_EQ(ad->PlacementID(), "template-ad");
    EXPECT_EQ(ad->LoadRequests(), 1);
    // The template loads while hidden and is shown only when a refresh places it at a row.
    EXPECT_FALSE(ad->GetGameObject().ActiveSelf());
    EXPECT_EQ(ad->GetGameObject().Parent(), &list->GetGameObject());

    GameObject* row = RowAt(3);
    ASSERT_NE(row, nullptr);
    // The bind count only serves as a mark here: a higher value later proves that the visible rows
    // were bound again.
    const long binds = list->BindCount();
    view->StartRefreshScrollList(row, true);
    EXPECT_TRUE(view->isRefreshing);
    view->StartRefreshScrollList(nullptr, false);  // one at a time: ignored
    RunFrames(2);
    // The refresh is spread over frames: still running after two, finished after five. The second
    // request in between must not restart it or cancel the showing.
    EXPECT_TRUE(view->isRefreshing);
    RunFrames(3);
    EXPECT_FALSE(view->isRefreshing);
    EXPECT_TRUE(ad->GetGameObject().ActiveSelf());
    EXPECT_GT(list->BindCount(), binds);  // the shown rows were bound again
    const auto* adWidget = ui::Widget::Of(ad->GetGameObject());
    const auto* rowWidget = ui::Widget::Of(*row);
    ASSERT_NE(adWidget, nullptr);
    // Equal heights under the same parent put the template exactly over the chosen row.
    EXPECT_NEAR(adWidget->PivotPositionInParent().y, rowWidget->PivotPositionInParent().y, 0.5f);

    // Without showing, nothing moves and a later refresh may run again.
    ad->GetGameObject().SetActive(false);
    view->StartRefreshScrollList(nullptr, false);
    RunFrames(5);
    EXPECT_FALSE(ad->GetGameObject().ActiveSelf());
    // The flag must drop in this case too, since while it is set further refreshes are ignored.
    EXPECT_FALSE(view->isRefreshing);
}

TEST_F(SongListScreenTest, WithoutAnAdRowTemplateLoadNativeAdsDoesNothing) {
    Open();
    // With nothing to copy from, LoadNativeAds must return without making a template.
    view->nativeAdItem = nullptr;
    view->LoadNativeAds("template-ad");
    EXPECT_EQ(view->NativeAdTemplate(), nullptr);
    // A view destroyed while its refresh waits ends the task quietly.
    view->StartRefreshScrollList(nullptr, true);
    // The task started above is still waiting, so it wakes with its view gone. It has to notice
    // that and stop, or the scheduler would log an exception.
    GameObject::Destroy(view->GetGameObject());
    RunFrames(5);
    EXPECT_FALSE(LogLines().Contains("Exception in scheduler task"));
}
