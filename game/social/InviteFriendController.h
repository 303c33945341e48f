#pragma once
// The friend picker (scene "InviteFriends"): the invitable friends of a social network as rows with check
// boxes and avatars, a search field that filters them by name, select-all and unselect-all, and the
// invited friends kept in the file GameConsts::USER_INVITED_FRIENDS under the build's invited-friends
// password. This build has no social network: GetInvitableFriendList asks nothing, so the list stays
// empty unless a caller fills dicInvitableFriend and calls OnSuccedGetListFriend(true).
//
//   InviteFriendController::RegisterScene();
//   SceneManager::Instance()->OpenPopup(Scenes::InviteFriends);
//
// Friends are keyed by name in both maps and shown in key order. Main thread only.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/foundation/Message.h"
#include "game/social/InvitableFriend.h"
#include "game/social/InviteFriendItemView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RecycledList.h"
#include "platform/ui/SceneController.h"

namespace Nuvo::Keyrun {

class InviteFriendController : public ui::SceneController {
public:
    static constexpr const char* SCENE_NAME = "InviteFriends";
    static constexpr const char* CLICK_INVITED = "Invited friend";
    static constexpr float ROW_PITCH = 150;

    static void RegisterScene();
    static ui::SceneController* BuildScene(engine::GameObject& layer);

    std::string afterPagingToken;
    std::vector<FriendPtr> listInvitableFriend;
    std::map<std::string, FriendPtr> dicInvitableFriend;
    std::map<std::string, FriendPtr> dicInvitedFriend;
    std::vector<FriendPtr> listFriendsID;
    engine::Ref<ui::InputField> inputSearch;
    engine::Ref<ui::RecycledList> itemScrollList;
    engine::Ref<engine::GameObject> listPanel;
    engine::Ref<engine::GameObject> emptyNote;
    int minIndexItem = -49;
    int maxIndexItem = 0;
    int maxItemInScroll = 8;
    float maxItemSize = ROW_PITCH;
    std::vector<FriendPtr> tempListFriendsInSearch;

    void OnActivated() override;

    void GetInvitableFriendList(std::function<void(bool)> callback);
    void OnInviteClicked();
    void OnSuccedGetListFriend(bool ok);
    void OnProgressContentWithListFriendsSize(int itemNum);
    void RefreshContent();
    void OnSongItemNeedInitialized(engine::GameObject& row, int wrapIndex, int realIndex);
    void UpdateItemWhenSearch(engine::GameObject& row, int indexItem);
    void OnSearchChange();
    void SelectAllContent();
    void UnselectAllContent();
    void OnSelectedOrUnselectedInvateFriend(const Nuvo::Utils::MessageBus::Message& msg);
    void OnInviteSuccess();
    void OnInviteFail(const std::string& errorMessage);
    void GetInvitedFriendList();
    void CloseScene();

    // The list is shown (not hidden by an empty search).
    bool ListShown() const;

protected:
    void OnDisable() override;

private:
    void InitUI(int count);
    void ShowEmptyNote();
    void SaveInvatedFriendsList(const std::map<std::string, FriendPtr>& invited);
    std::string Password() const;
};

}  // namespace Nuvo::Keyrun
