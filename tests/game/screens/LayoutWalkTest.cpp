// Layout checks on the booted game at 1080 x 1920: every tab screen's list scrolls far enough that its
// last row is seen whole above the menu's tab bar, the top bar's counts and the tabs' marker keep clear
// of what they mark, and the continue popup's title of its close button.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/play/ContinuePopUpController.h"
#include "game/play/LevelDataModel.h"
#include "game/play/MainGameSceneController.h"
#include "game/player/GameManager.h"
#include "game/player/SessionDataModel.h"
#include "game/screens/AchievementListSceneController.h"
#include "game/screens/AchievementListView.h"
#include "game/screens/HomeSceneController.h"
#include "game/screens/MainMenuController.h"
#include "game/screens/SceneManager.h"
#include "game/screens/SongListSceneController.h"
#include "game/screens/SongListView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localization.h"
#include "platform/ui/RecycledList.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Toggle.h"
#include "tests/game/screens/GameWalk.h"

namespace {

using Nuvo::Keyrun::SceneManager;
using ProjectConstants::Scenes;

// Fixture that starts each test on the home screen with the menu found. The tests navigate on from
// there and compare screen rects, in which y grows upward: a rect's y is its bottom edge and y + h
// its top.
class LayoutWalkTest : public gamewalk::GameWalk {
protected:
    // A fatal failure here keeps the test body from running, so the bodies use menu without a null
    // check. The menu is looked up only after the home screen is reached and has had a second to
    // settle.
    void SetUp() override {
        GameWalk::SetUp();
        ASSERT_TRUE(ReachHome());
        Wait(1);
        menu = engine::GameObject::FindObjectOfType<Nuvo::Keyrun::MainMenuController>();
        ASSERT_NE(menu, nullptr);
    }
    // The tab bar's top edge on screen.
    float BarTop() const {
        // With y growing upward, a bar at y 0 and 180 high has its top edge at 180.
        const engine::Rect bar = menu->BottomBar()->ScreenRect();
        return bar.y + bar.h;
    }
    // Scrolls the view as far down as it goes, then checks the object's bottom edge is above the bar.
    void ExpectSeenAboveTheBar(ui::ScrollView& view, const engine::GameObject& last, const std::string& what) {
        // Any scroll still in motion is stopped first, or it could carry the content away from the
        // position set next.
        view.StopMovement();
        // The offset is far longer than a real list, and the clamp brings it back to the last
        // position the view allows. Called again at the end of the list it gives the same
        // position, so scrolling twice does no harm.
        view.SetContentPosition(view.ClampToBounds(view.ContentPosition() + engine::Vec2{0, 100000}));
        Wait(0.5);
        const auto* widget = ui::Widget::Of(last);
        ASSERT_NE(widget, nullptr) << what;
        ASSERT_TRUE(last.ActiveInHierarchy()) << what;
        const engine::Rect row = widget->ScreenRect();
        // The row's bottom edge must lie at least 16 pixels over the bar: with the bar's top at
        // 180, a row.y of 196 passes and 195 fails.
        EXPECT_GE(row.y, BarTop() + 16) << what << ": the last row's bottom is not clear of the tab bar";
        const engine::Rect viewRect = view.ScreenRect();
        // Without this upper limit a row pushed out through the top of the view would also pass
        // the check against the bar.
        EXPECT_LE(row.y + row.h, viewRect.y + viewRect.h) << what << ": the last row's top is in the view";
    }
    // The last shown row of a recycled list (a spacer's slot after it stays hidden).
    void ExpectLastRowSeen(ui::RecycledList& list, const std::string& what) {
        if (list.ItemCount() == 0) return;  // nothing to scroll to
        ASSERT_NE(list.GetScrollView(), nullptr);
        auto& view = *list.GetScrollView();
        // The scroll comes before the row is looked up, because a recycled list has row objects
        // only for the items around the view. The last item's row can be found only once the end
        // is reached.
        view.StopMovement();
        view.SetContentPosition(view.ClampToBounds(view.ContentPosition() + engine::Vec2{0, 100000}));
        Wait(0.5);
        engine::GameObject* last = nullptr;
        // Searches from the end and stops at the first active row. With 6 items whose last one is
        // a hidden spacer, index 5 is passed over and the row of index 4 is taken.
        for (int i = list.ItemCount() - 1; i >= 0 && !last; --i)
            if (auto* row = list.RowOfIndex(i); row && row->ActiveInHierarchy()) last = row;
        ASSERT_NE(last, nullptr) << what << ": the last item is shown at the end of the list";
        ExpectSeenAboveTheBar(view, *last, what);
    }

    // Not owned: the object belongs to the running game.
    Nuvo::Keyrun::MainMenuController* menu = nullptr;
};

TEST_F(LayoutWalkTest, EveryListScrollsItsLastRowClearOfTheTabBar) {
    auto* home = dynamic_cast<Nuvo::Keyrun::HomeSceneController*>(nav->FindScene("HomeUI"));
    ASSERT_NE(home, nullptr);
    ASSERT_FALSE(home->Rows().empty());
    // The home list's last row comes straight from Rows(), so it needs no search through recycled
    // rows.
    ExpectSeenAboveTheBar(*home->songList, *home->Rows().back().root, "home");

    SceneManager::Instance()->OpenScene(Scenes::SongList);
    Wait(1.5);
    auto* songs = dynamic_cast<Nuvo::Keyrun::SongListSceneController*>(nav->FindScene("SongList"));
    ASSERT_NE(songs, nullptr);
    ExpectLastRowSeen(*songs->viewSongList->itemScrollList, "song list");

    SceneManager::Instance()->OpenScene(Scenes::AchievementListUI);
    Wait(1.5);
    auto* awards = dynamic_cast<Nuvo::Keyrun::AchievementListSceneController*>(nav->FindScene("AchievementListUI"));
    ASSERT_NE(awards, nullptr);
    // One index picks both the tab's button and its list view. The tab has to be switched on
    // first, because the rows of a hidden view are not active in the hierarchy and would not be
    // found.
    for (size_t tab = 0; tab < awards->tabButtons.size(); ++tab) {
        awards->tabButtons[tab]->SetIsOn(true);
        Wait(0.5);
        ExpectLastRowSeen(*awards->achievementListView[tab]->itemListContainer, "awards tab " + std::to_string(tab));
    }
}

TEST_F(LayoutWalkTest, TopBarCountsKeepClearOfTheirMarks) {
    // Pairs the name of an icon object in the top bar with the menu's label that shows its count.
    const struct {
        const char* mark;
        ui::Label* count;
    } pairs[] = {{"Star", menu->lbStar.Get()}, {"Crown", menu->lbCrown.Get()}};
    auto* records = menu->TopBarStarsAndCoins();
    ASSERT_NE(records, nullptr);
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.mark);
        ASSERT_NE(pair.count, nullptr);
        engine::GameObject* mark = nullptr;
        // Looks at direct children only, so a mark moved deeper into the top bar's tree fails the
        // assertion below.
        for (auto* child : records->Children())
            if (child->Name() == pair.mark) mark = child;
        ASSERT_NE(mark, nullptr);
        const engine::Rect icon = ui::Widget::Of(*mark)->ScreenRect();
        const engine::Rect text = pair.count->ScreenRect();
        // The count is drawn from its rect's left edge (left-aligned).
        EXPECT_GE(text.x - (icon.x + icon.w), 8) << "the count starts 8 pixels or more after its mark";
    }
}

TEST_F(LayoutWalkTest, TheMarkedTabsMarkerKeepsClearOfItsCaption) {
    // Each tab is expected to have a "Caption" child with a label and an "On" child that holds the
    // "Dot". A tab without either part fails rather than being skipped.
    for (const auto& tab : menu->btns) {
        ASSERT_TRUE(tab);
        const engine::GameObject& object = tab->GetGameObject();
        SCOPED_TRACE(object.Name());
        const engine::GameObject* dot = nullptr;
        const ui::Label* caption = nullptr;
        for (const auto* child : object.Children()) {
            if (child->Name() == "Caption") caption = child->GetComponent<ui::Label>();
            if (child->Name() == "On")
                for (const auto* part : child->Children())
                    if (part->Name() == "Dot") dot = part;
        }
        ASSERT_TRUE(dot && caption);
        const engine::Rect marker = ui::Widget::Of(*dot)->ScreenRect();
        const engine::Rect text = caption->ScreenRect();
        // The marker's top edge is marker.y + marker.h. With a marker at y 20 and 8 high that is
        // 28, so the caption's rect may start at 32 or higher.
        EXPECT_GE(text.y - (marker.y + marker.h), 4) << "the marker sits 4 pixels or more under the caption";
        const engine::Rect hit = ui::Widget::Of(object)->ScreenRect();
        // The lower limit: the marker may not reach clearance from the caption by dropping out of
        // the tab's own rect.
        EXPECT_GE(marker.y, hit.y) << "the marker is inside the tab";
    }
}

// The continue popup's title, in each language, keeps clear of the close button (a shrinking label
// draws its text inside its rect).
TEST_F(LayoutWalkTest, TheContinueTitleKeepsClearOfTheCloseButton) {
    const auto& songs = Nuvo::Keyrun::GameManager::Instance()->storeData->listAllSongs;
    ASSERT_FALSE(songs.empty());
    // The session gets its level before the play screen is opened, so that screen starts with a
    // song chosen.
    auto level = std::make_shared<Nuvo::Keyrun::LevelDataModel>();
    level->songData = songs[0];
    Nuvo::Keyrun::GameManager::Instance()->sessionData->currentLevel = level;
    SceneManager::Instance()->OpenScene(Scenes::MainGame);
    Wait(2);
    auto* play = dynamic_cast<Nuvo::Keyrun::MainGameSceneController*>(nav->FindScene("MainGame"));
    ASSERT_NE(play, nullptr);
    // The popup is opened over the play screen and receives that screen's controller as its data.
    SceneManager::Instance()->OpenPopup(Scenes::ContinuePopup, play);
    Wait(1.5);
    auto* popup = engine::GameObject::FindObjectOfType<Nuvo::Keyrun::ContinuePopUpController>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->closeButton);
    const ui::Label* title = nullptr;
    for (auto* child : popup->GetGameObject().Children())
        if (child->Name() == "Title") title = child->GetComponent<ui::Label>();
    ASSERT_NE(title, nullptr);
    // The language changes while the popup stays open, so the same label must take on each new
    // text. One frame runs before it is read.
    for (const char* language : {"English", "Japanese", "Korean"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(ui::Localization::SetLanguage(language));
        RunFrames(1);
        // Makes sure the rect measured below belongs to the title in this language, not to the
        // text of the language before.
        EXPECT_EQ(title->Text(), ui::Localization::Get(Nuvo::Keyrun::ContinuePopUpController::TITLE_KEY));
        // The rect comparison speaks for the drawn text only while the label shrinks to fit; with
        // another overflow mode the letters could leave the rect.
        EXPECT_EQ(title->GetOverflow(), ui::Label::Overflow::Shrink);
        const engine::Rect text = title->ScreenRect();
        const engine::Rect close = ui::Widget::Of(popup->closeButton->GetGameObject())->ScreenRect();
        // Two rects meet when they overlap on both axes. The comparisons are strict, so a title
        // spanning 200..800 beside a button starting at 800 only touches it and passes.
        const bool meet = text.x < close.x + close.w && close.x < text.x + text.w && text.y < close.y + close.h &&
                          close.y < text.y + text.h;
        EXPECT_FALSE(meet) << "title " << text.x << ".." << text.x + text.w << ", close " << close.x << ".."
                           << close.x + close.w;
        // Shrinking could keep any title clear of the button by making it tiny, so the drawn size
        // has a lower limit too.
        EXPECT_GT(title->DrawnFontSize(), 40) << "readable";
    }
}

}  // namespace
