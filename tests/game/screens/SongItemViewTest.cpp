/*
 * Checks a single song row assembled by hand from game objects, without the list around it. The
 * row draws from its song model plus shared state: the player level in the prefs, the bought songs
 * in the profile and the best results in the high score manager. Tests change that state first and
 * then call SetModel or RefreshItemView, which redraw the row. Purchases and scores find the song
 * by its store id, so the helper song and the tests use the same one.
 */
#include "game/screens/SongItemView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/player/GameManager.h"
#include "game/player/HighScoreManager.h"
#include "game/player/PlayerLevelManager.h"
#include "game/player/ProfileHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::GameObject;
using Nuvo::Keyrun::HighScoreManager;
using Nuvo::Keyrun::ProfileHelper;
using Nuvo::Keyrun::ScoreType;
using Nuvo::Keyrun::SongDataModel;
using Nuvo::Keyrun::SongDataModelRef;
using Nuvo::Keyrun::SongItemType;
using Nuvo::Keyrun::SongItemView;

// A row with every optional part, a loaded profile and a player level.
class SongItemViewTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The profile and the scores are set up before the row exists, since drawing a row reads
        // both.
        ProfileHelper::Instance()->Initialize(nullptr);
        ProfileHelper::Instance()->InitializeUserData(nullptr);
        HighScoreManager::Instance()->Initialize();

        auto& object = GameObject::Create("Row");
        row = &object.AddComponent<SongItemView>();
        // Makes a named child of the row with a label on it. The row's fields only point at such
        // components, which live on their game objects.
        auto label = [&](const char* name) { return &GameObject::Create(name, &object).AddComponent<ui::Label>(); };
        row->lbSongTitle = label("Title");
        row->lbAuthor = label("Author");
        row->lbIndex = label("Index");
        for (int i = 0; i < 3; ++i) {
            row->starImages.emplace_back(&GameObject::Create("Star", &object).AddComponent<ui::Toggle>());
            row->crownImages.emplace_back(&GameObject::Create("Crown", &object).AddComponent<ui::Toggle>());
        }
        row->bannerHot = &GameObject::Create("Hot", &object).AddComponent<ui::Image>();
        row->bannerNew = &GameObject::Create("New", &object).AddComponent<ui::Image>();
        locked = &GameObject::Create("Locked", &object);
        unlocked = &GameObject::Create("Unlocked", &object);
        row->lockedGroup = locked;
        row->unlockedGroup = unlocked;
        // The level and price labels hang under the locked group, so they disappear together with
        // it.
        row->lblLevelUnlockReq = &GameObject::Create("Level", locked).AddComponent<ui::Label>();
        row->priceRuby = &GameObject::Create("Price", locked).AddComponent<ui::Label>();
    }

    // Builds a new model on each call. The default id is the one the tests use for purchases and
    // scores.
    static SongDataModelRef Song(int levelToUnlock, int price = 30, const std::string& id = "minuet_g") {
        auto song = std::make_shared<SongDataModel>();
        song->storeID = id;
        song->name = "Minuet in G";
        song->author = "Christian Petzold";
        song->levelToUnlock = levelToUnlock;
        song->pricePrimary = price;
        return SongDataModelRef(song);
    }
    // Writes the stored level directly, so a row shows the change only at its next redraw.
    static void SetPlayerLevel(int level) { engine::Prefs::SetInt(Nuvo::Keyrun::PlayerLevelManager::PREF_PLAYER_LEVEL, level); }

    // Looks at each mark's own active flag, regardless of whether a parent is hidden.
    static int Shown(const SongItemView::Toggles& marks) {
        int n = 0;
        for (const auto& m : marks) n += m->GetGameObject().ActiveSelf() ? 1 : 0;
        return n;
    }
    // A mark counts as lit only if it is also shown, so a hidden toggle left on adds nothing.
    static int On(const SongItemView::Toggles& marks) {
        int n = 0;
        for (const auto& m : marks) n += m->GetGameObject().ActiveSelf() && m->IsOn() ? 1 : 0;
        return n;
    }

    SongItemView* row = nullptr;
    GameObject* locked = nullptr;
    GameObject* unlocked = nullptr;
};

TEST_F(SongItemViewTest, LockStateFollowsThePlayerLevelAndTheBoughtSongs) {
    struct Case {
        int levelToUnlock;
        int playerLevel;
        bool bought;
        bool playable;
        // Null where the song is playable, as the text is not compared then. An empty string means
        // the label must have been cleared.
        const char* levelText;
    };
    const Case cases[] = {
        {0, 0, false, true, nullptr},   // level 0 songs are always playable
        {3, 2, false, false, "Unlocks at level 3"},
        {3, 3, false, true, nullptr},   // reached exactly
        {3, 9, false, true, nullptr},
        {12, 2, true, true, nullptr},   // bought before its level
        {-1, 40, false, false, ""},     // never unlocked by level
        {-1, 0, true, true, nullptr},   // ... only by buying
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levelToUnlock) + " at level " + std::to_string(c.playerLevel));
        SetPlayerLevel(c.playerLevel);
        // This is the profile's own list, not a copy. Without the clear, the purchase of the level
        // 12 case would make the following -1 case playable.
        auto& bought = ProfileHelper::Instance()->ListBoughtSongs();
        bought.clear();
        if (c.bought) bought.push_back("minuet_g");
        // Leftover text proves the label is rewritten: for level -1 it must become empty instead
        // of keeping this word.
        row->lblLevelUnlockReq->SetText("stale");
        // Set before SetModel because that call draws the row, index included.
        row->SetIndex(6);
        row->SetModel(Song(c.levelToUnlock));

        // A song is playable when bought, or when its level is not negative and the player has
        // reached it. Level 3 is locked for a player at 2 and open at 3.
        EXPECT_EQ(SongItemView::IsPlayable(*row->model), c.playable);
        EXPECT_EQ(unlocked->ActiveSelf(), c.playable);
        EXPECT_EQ(locked->ActiveSelf(), !c.playable);
        EXPECT_EQ(row->lbSongTitle->Text(), "Minuet in G");
        EXPECT_EQ(row->lbAuthor->Text(), "Christian Petzold");
        EXPECT_EQ(row->lbIndex->Text(), "6");
        if (!c.playable) {
            EXPECT_EQ(row->lblLevelUnlockReq->Text(), c.levelText);
            EXPECT_EQ(row->priceRuby->Text(), " x 30");
        }
    }
}

TEST_F(SongItemViewTest, MarksShowTheBestResultOnlyWhilePlayable) {
    auto* scores = HighScoreManager::Instance();
    // Recorded while the song is still locked, to show that the lock hides the marks rather than a
    // missing score.
    scores->UpdateHighScore("minuet_g", 2, ScoreType::Star);
    SetPlayerLevel(0);

    // Locked with a best record: no marks at all.
    row->SetModel(Song(5));
    ASSERT_TRUE(locked->ActiveSelf());
    EXPECT_EQ(Shown(row->starImages), 0);
    EXPECT_EQ(Shown(row->crownImages), 0);

    // Playable with stars: three stars shown, two lit, no crowns.
    SetPlayerLevel(5);
    // The model stays the same; the refresh picks up the new level and the stored result.
    row->RefreshItemView();
    EXPECT_EQ(Shown(row->starImages), 3);
    EXPECT_EQ(On(row->starImages), 2);
    EXPECT_EQ(Shown(row->crownImages), 0);

    // Crowns win over stars.
    scores->UpdateHighScore("minuet_g", 1, ScoreType::Crown);
    row->RefreshItemView();
    // One crown replaces two stars: the kinds are never mixed, and three crowns are shown with one
    // lit.
    EXPECT_EQ(Shown(row->starImages), 0);
    EXPECT_EQ(Shown(row->crownImages), 3);
    EXPECT_EQ(On(row->crownImages), 1);
}

TEST_F(SongItemViewTest, BannersFollowTheSongType) {
    struct Case {
        // Type 1 keeps only the hot banner, 2 only the new one, and 0 hides both.
        int type;
        bool hot, news;
    };
    // Starting from both shown, an unknown type leaves them as they were.
    for (const Case& c : {Case{1, true, false}, Case{2, false, true}, Case{0, false, false}, Case{7, true, true}}) {
        SCOPED_TRACE(c.type);
        row->bannerHot->GetGameObject().SetActive(true);
        row->bannerNew->GetGameObject().SetActive(true);
        auto song = Song(0);
        // The cast lets the table use 7, a value outside the three that set the banners.
        song->type = static_cast<SongItemType>(c.type);
        row->SetModel(song);
        EXPECT_EQ(row->bannerHot->GetGameObject().ActiveSelf(), c.hot);
        EXPECT_EQ(row->bannerNew->GetGameObject().ActiveSelf(), c.news);
    }
}

TEST_F(SongItemViewTest, AnInactiveRowOrOneWithoutASongIsNotRedrawn) {
    row->RefreshItemView();  // no song: nothing happens
    EXPECT_EQ(row->lbSongTitle->Text(), "");
    row->GetGameObject().SetActive(false);
    // The inactive row keeps the model but draws nothing, so the later refresh can show the title
    // without a second SetModel.
    row->SetModel(Song(0));
    EXPECT_EQ(row->lbSongTitle->Text(), "");
    row->GetGameObject().SetActive(true);
    row->RefreshItemView();
    EXPECT_EQ(row->lbSongTitle->Text(), "Minuet in G");
}

TEST_F(SongItemViewTest, ControlsRaiseTheirEvents) {
    row->SetModel(Song(0));
    std::vector<std::string> played;
    SongItemView* buying = nullptr;
    row->OnSongItemClicked();  // nobody listens yet: nothing to raise
    row->OnSongSelected.Add([&](const SongDataModelRef& song) { played.push_back(song->storeID); });
    // A buy hands over the row itself, while a play hands over the song model.
    row->OnTryToBuySong.Add([&](SongItemView& item) { buying = &item; });
    row->OnSongItemClicked();
    row->OnSongBuyItemClicked();
    // One entry after two clicks: the first came before the listener was added and is not
    // delivered later.
    EXPECT_EQ(played, std::vector<std::string>{"minuet_g"});
    EXPECT_EQ(buying, row);
    EXPECT_TRUE(LogLines().Contains("Interact_With_Menu choice=play song reward=none value=0"));
    EXPECT_TRUE(LogLines().Contains("Interact_With_Menu choice=buy song reward=none value=0"));
}

}  // namespace
