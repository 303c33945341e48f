/*
 * Drives the screenshot sharing popup and the invite friend picker inside a running test world,
 * and checks rows, messages, click events and the stored invitations. The fixture opens a home
 * scene, and most tests then open a popup over it, call its handlers directly and run frames so
 * that animations and messages can finish. Friends are shared pointers, so a test and the picker
 * look at the same object and a flag set on one side is seen on the other. The last two tests use
 * no picker: they build a single row by hand to follow its avatar download.
 */
#include <cmath>
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/EnvironmentVariables.h"
#include "framework/GlobalContext.h"
#include "game/foundation/FileUtilities.h"
#include "game/foundation/MessageBus.h"
#include "game/play/GameConsts.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "game/social/InviteFriendController.h"
#include "game/social/ShareFacebookPopUp.h"
#include "game/telemetry/AnalyticsHelper.h"
#include "platform/engine/Analytics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/render/Image.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SceneNavigator.h"
#include "tests/game/screens/PopupTestKit.h"
#include "tests/game/telemetry/EventWorld.h"
#include "tests/support/HttpServer.h"
#include "platform/ui/ScrollView.h"
#include "tests/support/SoftwareRenderTarget.h"

namespace {

using engine::GameObject;
using Nuvo::Keyrun::FriendPtr;
using Nuvo::Keyrun::GameConsts;
using Nuvo::Keyrun::InvitableFriend;
using Nuvo::Keyrun::InvitedFriendsFile;
using Nuvo::Keyrun::InviteFriendController;
using Nuvo::Keyrun::InviteFriendItemView;
using Nuvo::Keyrun::SceneManager;
using Nuvo::Utils::MessageBus::Message;
using Nuvo::Utils::MessageBus::MessageBus;
using Nuvo::Utils::MessageBus::MessageBusType;
using ProjectConstants::SceneNames;
using ProjectConstants::Scenes;

// Needed for the invited friends file to be written at all: the test that swaps in an environment
// without it expects no file.
constexpr const char* PASSWORD = "abcdefghijklmnopqrstuvwxyzabc";

// Encodes a plain picture with a horizontal band across its middle third, so a saved screenshot
// shows whether the picture is there and the right way up in proportion. With h = 480 the band
// covers rows 160 to 319.
std::vector<uint8_t> Png(int w, int h, engine::Rgba8 fill, engine::Rgba8 band) {
    engine::Image image(w, h, fill);
    for (int y = h / 3; y < 2 * h / 3; ++y)
        for (int x = 0; x < w; ++x) image.Set(x, y, band);
    return engine::ImageCodec::EncodePng(image).bytes;
}

// Adds to the event world a home scene, a navigator, a recorder of bus messages and a local
// picture server. Tests read the navigator for the open popup and heard_ for what was announced.
class SocialPopupsTest : public testsupport::EventWorld {
protected:
    // The order matters. The base set-up installs an environment of its own, so the one with the
    // password has to come after it. Scenes are registered before the scene manager opens one, and
    // the subscriptions are in place before a popup exists, so no announcement is missed.
    void SetUp() override {
        EventWorld::SetUp();
        auto env = std::make_shared<Vantor::EnvironmentVariables>();
        env->invitedFriendsPassword = PASSWORD;
        Vantor::GlobalContext::SetEnvironment(env);
        GameObject::Create("Analytics").AddComponent<Nuvo::Utils::AnalyticsHelper>();
        testsupport::RegisterBackdropScene(SceneNames::GetSceneName(Scenes::HomeUI));
        ShareFacebookPopUp::RegisterScene();
        InviteFriendController::RegisterScene();
        ui::Canvas::SetScreenSize(engine::Vec2{1080, 1920});
        nav_ = &GameObject::Create("ScenesManager").AddComponent<ui::SceneNavigator>();
        RunFrames(1);
        MessageBus::Instance()->Initialize();
        // All three message types land in one list in order of arrival. A test that expects one
        // message therefore also proves that neither of the other two types was sent.
        for (auto type : {MessageBusType::CompletedPostStatusShareFacebook, MessageBusType::CancelPostStatusShareFacebook,
                          MessageBusType::OnSelectedOrUnselectedInviteFriend})
            MessageBus::Instance()->Subscribe(type, MessageBus::Handler([this](const Message& m) { heard_.push_back(m); }));
        SceneManager::Instance()->Initialize();
        SceneManager::Instance()->OpenScene(Scenes::HomeUI);
        RunFrames(3);
        folder_ = engine::Paths::MakeTempFolder("keyrun-social");
    }
    void TearDown() override {
        // Drops the forced screen size, which is set through a static call and does not belong to
        // this fixture object.
        ui::Canvas::SetScreenSize(std::nullopt);
        EventWorld::TearDown();
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::filesystem::remove_all(folder_, ec);
    }
    // Opens a popup over the home scene and runs 20 frames before looking it up. The result is
    // null when no scene has that name or when it is of another type than T. The expectation here
    // only records the failure and carries on, so callers must assert on the pointer before they
    // use it.
    template <class T>
    T* Open(Scenes scene, const char* name, ui::SceneData data = {}) {
        SceneManager::Instance()->OpenPopup(scene, std::move(data));
        RunFrames(20);
        auto* popup = dynamic_cast<T*>(nav_->FindScene(name));
        EXPECT_NE(popup, nullptr);
        return popup;
    }
    // Counts click events whose parameters are exactly this one item. An event with a further
    // parameter would not be counted.
    static int Clicks(const std::string& item) {
        const auto events = engine::Analytics::Events();
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const auto& e) {
            return e.name == "Click" && e.params == engine::AnalyticsParameters{{"item", item}};
        }));
    }
    // A picture served on this device (pictures come over the network only).
    std::string PictureFile(const std::string& name) {
        // The route is registered before the address is handed out, so a row may start its
        // download as soon as it has the friend.
        const auto png = Png(48, 48, {255, 206, 84, 255}, {150, 110, 240, 255});
        pictures_.Get("/" + name, testsupport::Reply::Ok(std::string(png.begin(), png.end()), "image/png"));
        return pictures_.Url("/" + name);
    }
    static FriendPtr Friend(int index, const std::string& id, const std::string& name, const std::string& url = "") {
        auto f = std::make_shared<InvitableFriend>();
        f->index = index;
        f->id = id;
        f->name = name;
        f->picture.data.url = url;
        return f;
    }
    // The map is keyed by name, so two friends with the same name would collapse into one entry.
    // The four names are already in alphabetical order, which is the order the tests expect back.
    static void Fill(InviteFriendController& picker) {
        for (auto f : {Friend(0, "1", "Anna"), Friend(1, "2", "Bao"), Friend(2, "3", "Hannah"), Friend(3, "4", "Minh")})
            picker.dicInvitableFriend[f->name] = f;
    }
    // Reads the picker's own list, whether or not rows have been laid out for it yet. RowNames
    // reads what is on screen, which needs a few frames first.
    static std::vector<std::string> Shown(const InviteFriendController& picker) {
        std::vector<std::string> names;
        for (const auto& f : picker.listFriendsID) names.push_back(f->name);
        return names;
    }
    // Names on the rows that are shown, top to bottom.
    static std::vector<std::string> RowNames(InviteFriendController& picker) {
        // Screen y grows upwards, so the centre is negated to make an ascending sort run from top
        // to bottom: centres 900 and 700 become -900 and -700, and the row at 900 comes first.
        std::vector<std::pair<float, std::string>> rows;
        for (auto* view : picker.GetGameObject().GetComponentsInChildren<InviteFriendItemView>()) {
            // Rows are reused, so inactive ones and ones without a friend may be among the
            // children and must not be counted as shown.
            if (!view->GetGameObject().ActiveInHierarchy() || !view->Model()) continue;
            rows.emplace_back(-ui::Widget::Of(view->GetGameObject())->ScreenRect().Center().y, view->friendName->Text());
        }
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> names;
        for (auto& [y, name] : rows) names.push_back(name);
        return names;
    }

    ui::SceneNavigator* nav_ = nullptr;
    // Copies of the announced messages, oldest first.
    std::vector<Message> heard_;
    std::string folder_;
    testsupport::HttpServer pictures_;
};

TEST_F(SocialPopupsTest, SharePopupShowsTheScreenshotAndPostsTheComment) {
    // Removes the 1080 by 1920 size forced in SetUp, so that it does not apply while the 540 by
    // 960 target is in use.
    ui::Canvas::SetScreenSize(std::nullopt);
    testsupport::SoftwareRenderTarget target(540, 960);
    auto* popup = Open<ShareFacebookPopUp>(Scenes::ShareFacebookPopUp, ShareFacebookPopUp::SCENE_NAME,
                                           Png(270, 480, {40, 30, 90, 255}, {72, 220, 255, 255}));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->HasScreenShot());
    EXPECT_TRUE(popup->uiScreenShot->GetGameObject().ActiveSelf());
    popup->inputComment->SetText("Beat my score!");
    RunFrames(2);
    ASSERT_TRUE(testsupport::SaveScreenshot(target.RenderFrame(), "sharefacebook.png"));

    // Sending leads to a message and to the popup closing, neither of which is expected at once,
    // hence the 120 frames. The message carries the comment as a std::string; any other type would
    // make the any_cast throw and fail the test.
    popup->SendUserMessageButtonClick();
    RunFrames(120);
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0].messageType, MessageBusType::CompletedPostStatusShareFacebook);
    EXPECT_EQ(std::any_cast<std::string>(heard_[0].data), "Beat my score!");
    EXPECT_EQ(Clicks("Post screenshot"), 1);
    EXPECT_EQ(nav_->CurrentPopup(), "");
}

// Feeds the popup two kinds of bad data: first a value of the wrong type, then bytes of the right
// type that are not a picture. In both cases it must stay open without a screenshot, and
// cancelling must still work.
TEST_F(SocialPopupsTest, ShareCancelAnnouncesWithoutDataAndBadDataShowsNothing) {
    engine::Log::Capture capture;
    auto* popup = Open<ShareFacebookPopUp>(Scenes::ShareFacebookPopUp, ShareFacebookPopUp::SCENE_NAME,
                                           std::string("not bytes"));
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->HasScreenShot());
    popup->OnData(std::vector<uint8_t>{1, 2, 3});
    EXPECT_FALSE(popup->HasScreenShot());
    popup->SendCancel();
    RunFrames(120);
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0].messageType, MessageBusType::CancelPostStatusShareFacebook);
    // A cancel has no comment to pass on, so a listener must not cast the data of this message
    // before checking that there is some.
    EXPECT_FALSE(heard_[0].data.has_value());
    EXPECT_EQ(Clicks("Post screenshot"), 0);
    EXPECT_EQ(nav_->CurrentPopup(), "");
}

TEST_F(SocialPopupsTest, PickerStaysEmptyWithoutFriendsAndListsThemOnceFilled) {
    ui::Canvas::SetScreenSize(std::nullopt);
    testsupport::SoftwareRenderTarget target(540, 960);
    auto* picker = Open<InviteFriendController>(Scenes::InviteFriends, InviteFriendController::SCENE_NAME);
    ASSERT_NE(picker, nullptr);
    // Covers three cases in turn: success with no friends known, failure with four friends known,
    // and success with four. Only the last may fill the list, so a failed request shows nothing
    // even when the map has entries.
    picker->OnSuccedGetListFriend(true);
    EXPECT_TRUE(picker->listFriendsID.empty());
    Fill(*picker);
    picker->OnSuccedGetListFriend(false);
    EXPECT_TRUE(picker->listFriendsID.empty());
    picker->OnSuccedGetListFriend(true);
    RunFrames(3);
    EXPECT_EQ(Shown(*picker), (std::vector<std::string>{"Anna", "Bao", "Hannah", "Minh"}));
    EXPECT_EQ(RowNames(*picker), (std::vector<std::string>{"Anna", "Bao", "Hannah", "Minh"}));
    // Sets the flag on the shared friend directly instead of through the row's check box. No
    // expectation depends on it; it gives the saved picture one selected row among the four.
    picker->dicInvitableFriend["Bao"]->isSelected = true;
    picker->OnProgressContentWithListFriendsSize(4);
    RunFrames(2);
    ASSERT_TRUE(testsupport::SaveScreenshot(target.RenderFrame(), "invitefriends.png"));
}

TEST_F(SocialPopupsTest, ANewListSpringsBackToTheTopInsteadOfJumping) {
    auto* picker = Open<InviteFriendController>(Scenes::InviteFriends, InviteFriendController::SCENE_NAME);
    ASSERT_NE(picker, nullptr);
    for (int i = 0; i < 30; ++i) {
        // Adding 100 gives each name three digits, Friend100 to Friend129, so that alphabetical
        // and numerical order agree. Without it Friend10 would sort before Friend2.
        auto f = Friend(i, std::to_string(i), "Friend" + std::to_string(100 + i));
        picker->dicInvitableFriend[f->name] = f;
    }
    picker->OnSuccedGetListFriend(true);
    RunFrames(5);
    auto* list = picker->itemScrollList.Get();
    ASSERT_NE(list, nullptr);
    auto* scroll = list->GetScrollView();
    ASSERT_NE(scroll, nullptr);
    const engine::Vec2 top = scroll->ContentPosition();
    list->JumpToIndex(20);
    RunFrames(2);
    const engine::Vec2 down = scroll->ContentPosition();
    // The rest of the test means something only if the list really is far from the top. The
    // absolute value keeps the check independent of the direction in which the content moves.
    ASSERT_GT(std::abs(down.y - top.y), 500.0f);

    picker->inputSearch->SetText("friend1");  // a new list: every friend matches
    RunFrames(1);
    EXPECT_TRUE(scroll->IsSpringing());
    // One frame after the search the content must lie strictly between the two positions: closer
    // to the top than before, but not there yet. A jump would fail the first check, and no
    // movement the second.
    const float afterOne = scroll->ContentPosition().y;
    EXPECT_GT(std::abs(afterOne - top.y), 1.0f);  // still on its way
    EXPECT_LT(std::abs(afterOne - top.y), std::abs(down.y - top.y));
    RunFrames(120);
    EXPECT_FALSE(scroll->IsSpringing());
    EXPECT_NEAR(scroll->ContentPosition().y, top.y, 1.0f);
    EXPECT_EQ(RowNames(*picker).front(), "Friend100");
}

// The match may be anywhere in the name: "AN" finds Anna at the start and Hannah in the middle,
// but neither Bao nor Minh.
TEST_F(SocialPopupsTest, SearchFiltersByNameIgnoringCaseAndHidesAnEmptyResult) {
    auto* picker = Open<InviteFriendController>(Scenes::InviteFriends, InviteFriendController::SCENE_NAME);
    ASSERT_NE(picker, nullptr);
    Fill(*picker);
    picker->OnSuccedGetListFriend(true);
    picker->inputSearch->SetText("AN");
    RunFrames(3);
    EXPECT_EQ(Shown(*picker), (std::vector<std::string>{"Anna", "Hannah"}));
    EXPECT_EQ(RowNames(*picker), (std::vector<std::string>{"Anna", "Hannah"}));
    EXPECT_TRUE(picker->ListShown());

    // No name contains this text. The list must be hidden as a whole, not just emptied.
    picker->inputSearch->SetText("zz");
    RunFrames(2);
    EXPECT_TRUE(picker->listFriendsID.empty());
    EXPECT_FALSE(picker->ListShown());

    picker->inputSearch->SetText("");
    RunFrames(3);
    EXPECT_TRUE(picker->ListShown());
    EXPECT_EQ(RowNames(*picker), (std::vector<std::string>{"Anna", "Bao", "Hannah", "Minh"}));
}

TEST_F(SocialPopupsTest, CheckBoxAnnouncesTheFriendAndSelectAllMarksEveryShownFriend) {
    auto* picker = Open<InviteFriendController>(Scenes::InviteFriends, InviteFriendController::SCENE_NAME);
    ASSERT_NE(picker, nullptr);
    Fill(*picker);
    picker->OnSuccedGetListFriend(true);
    RunFrames(3);
    // Finds the row by its friend and not by its position, because the order of the child
    // components need not be the order on screen.
    InviteFriendItemView* row = nullptr;
    for (auto* view : picker->GetGameObject().GetComponentsInChildren<InviteFriendItemView>())
        if (view->Model() && view->Model()->name == "Minh") row = view;
    ASSERT_NE(row, nullptr);
    // Switching the toggle has to do two things: mark the shared friend and announce it once on
    // the bus with the friend as data.
    row->toggle->SetIsOn(true);
    RunFrames(20);
    EXPECT_TRUE(picker->dicInvitableFriend["Minh"]->isSelected);
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(std::any_cast<FriendPtr>(heard_[0].data)->id, "4");

    // A message about the same id copies the choice to every shown friend with it.
    auto twin = Friend(9, "4", "Minh (work)");
    // Minh is selected by now, so a false from the twin must visibly overwrite it. The twin has
    // another index and name and is not in the picker's map, which leaves the id "4" as the only
    // link.
    twin->isSelected = false;
    picker->OnSelectedOrUnselectedInvateFriend(Message(MessageBusType::OnSelectedOrUnselectedInviteFriend, twin));
    EXPECT_FALSE(picker->dicInvitableFriend["Minh"]->isSelected);

    // No frames run between the search and the selection, so the filter has to take effect as soon
    // as the text is set. Only Anna and Hannah are shown then, and Bao, filtered out, must stay
    // unselected.
    picker->inputSearch->SetText("an");
    picker->SelectAllContent();
    EXPECT_TRUE(picker->dicInvitableFriend["Anna"]->isSelected);
    EXPECT_TRUE(picker->dicInvitableFriend["Hannah"]->isSelected);
    EXPECT_FALSE(picker->dicInvitableFriend["Bao"]->isSelected);
    picker->UnselectAllContent();
    EXPECT_FALSE(picker->dicInvitableFriend["Anna"]->isSelected);
}

TEST_F(SocialPopupsTest, InvitedFriendsFileHoldsOnlyTheLastInvitation) {
    auto* picker = Open<InviteFriendController>(Scenes::InviteFriends, InviteFriendController::SCENE_NAME);
    ASSERT_NE(picker, nullptr);
    Fill(*picker);
    picker->OnSuccedGetListFriend(true);
    picker->dicInvitableFriend["Anna"]->isSelected = true;
    picker->dicInvitableFriend["Minh"]->isSelected = true;
    // Both selected friends leave the list after a successful invitation, yet only one click event
    // goes out for the two of them.
    picker->OnInviteSuccess();
    EXPECT_EQ(Shown(*picker), (std::vector<std::string>{"Bao", "Hannah"}));
    EXPECT_EQ(Clicks("Invited friend"), 1);
    const auto raw = FileUtilities::LoadFile(GameConsts::USER_INVITED_FRIENDS);
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(raw->find("Anna"), std::string::npos) << "the file must not hold names in the clear";

    // The second invitation replaces the first in the file: Anna and Minh must be gone from it.
    picker->dicInvitableFriend["Bao"]->isSelected = true;
    picker->OnInviteSuccess();
    // Empties the copy in memory, so that whatever the next call brings back was read from the
    // file.
    picker->dicInvitedFriend.clear();
    picker->GetInvitedFriendList();
    ASSERT_EQ(picker->dicInvitedFriend.size(), 1u);
    EXPECT_EQ(picker->dicInvitedFriend.begin()->first, "Bao");
    EXPECT_EQ(picker->dicInvitedFriend.begin()->second->id, "2");
    EXPECT_TRUE(picker->dicInvitedFriend.begin()->second->isSelected);
}

TEST_F(SocialPopupsTest, InvitationsAreNotWrittenInTheClearWithoutAPassword) {
    // Replaces the environment from SetUp before the picker opens. The invitation then still
    // counts in memory, but nothing reaches the disk.
    Vantor::GlobalContext::SetEnvironment(std::make_shared<Vantor::EnvironmentVariables>());
    auto* picker = Open<InviteFriendController>(Scenes::InviteFriends, InviteFriendController::SCENE_NAME);
    ASSERT_NE(picker, nullptr);
    Fill(*picker);
    // The selection is made before the list is built and has to survive that step.
    picker->dicInvitableFriend["Anna"]->isSelected = true;
    picker->OnSuccedGetListFriend(true);
    picker->OnInviteSuccess();
    EXPECT_FALSE(FileUtilities::IsFileExist(GameConsts::USER_INVITED_FRIENDS));
    EXPECT_EQ(picker->dicInvitedFriend.size(), 1u);
}

TEST_F(SocialPopupsTest, LateAvatarIsKeptInTheFriendWithoutTouchingTheReusedRow) {
    auto& object = GameObject::Create("Row");
    auto& row = object.AddComponent<InviteFriendItemView>();
    auto& image = GameObject::Create("Avatar", &object).AddComponent<ui::Image>();
    row.spriteAvatar = &image;
    auto anna = Friend(0, "1", "Anna", PictureFile("anna.png"));
    auto bao = Friend(1, "2", "Bao");
    row.SetModel(anna);
    // Starts the download directly, without the delay a row normally waits. The row is then given
    // to Bao before the picture arrives, so the reply finds a row that has moved on.
    row.DownloadFacebookAvatar(anna);
    row.SetModel(bao);
    // The reply comes over a real connection and has no fixed frame, so this polls up to 200 times
    // and stops as soon as the picture is there.
    for (int i = 0; i < 200 && !anna->avatar; ++i) Settle(0.02);
    ASSERT_TRUE(static_cast<bool>(anna->avatar));
    EXPECT_EQ(anna->avatar.Pivot(), (engine::Vec2{0, 0}));
    EXPECT_FALSE(static_cast<bool>(image.GetSprite())) << "the row now shows Bao";

    // Shown again, the row uses the stored picture at once.
    row.SetModel(anna);
    EXPECT_TRUE(static_cast<bool>(image.GetSprite()));
}

TEST_F(SocialPopupsTest, AvatarIsFetchedOneSecondAfterTheRowShowsTheFriend) {
    auto& object = GameObject::Create("Row");
    auto& row = object.AddComponent<InviteFriendItemView>();
    auto& image = GameObject::Create("Avatar", &object).AddComponent<ui::Image>();
    row.spriteAvatar = &image;
    auto anna = Friend(0, "1", "Anna", PictureFile("anna.png"));
    // Showing the friend is enough to start the delayed download. After 30 frames the delay of one
    // second has not passed, so there must be no picture yet.
    row.SetModel(anna);
    RunFrames(30);  // half a second of game time
    EXPECT_FALSE(static_cast<bool>(anna->avatar));
    // Waits for the row's image and not for the friend's avatar, since both are checked
    // afterwards.
    for (int i = 0; i < 200 && !image.GetSprite(); ++i) Settle(0.05);
    EXPECT_TRUE(static_cast<bool>(anna->avatar));
    EXPECT_TRUE(static_cast<bool>(image.GetSprite()));
}

}  // namespace
