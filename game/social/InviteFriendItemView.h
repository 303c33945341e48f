#pragma once
// One row of the friend picker: a check box, the friend's name and avatar. Setting the model refreshes
// the row. A friend without a downloaded avatar shows the placeholder; one second later, when the row
// still shows that friend, the picture is fetched through the asset cache and kept in the friend's
// record (so a reused row never shows another friend's face). Touching the check box copies its value
// to the friend and announces OnSelectedOrUnselectedInviteFriend with the friend (or none).
#include <memory>

#include "game/social/InvitableFriend.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Toggle.h"

namespace Nuvo::Keyrun {

class InviteFriendItemView : public engine::Component {
public:
    static constexpr double AVATAR_DELAY_SECONDS = 1.0;
    static constexpr float AVATAR_TIMEOUT_SECONDS = 15.0f;
    static constexpr float AVATAR_PIXELS_PER_UNIT = 0.01f;

    engine::Ref<ui::Toggle> toggle;
    engine::Ref<ui::Label> friendName;
    engine::Ref<ui::Image> spriteAvatar;
    engine::Sprite defaultAvatar;
    bool onSelected = false;

    int Index() const { return index; }
    const FriendPtr& Model() const { return model; }
    void SetModel(FriendPtr friendRecord);

    void RefreshItemView();
    void ResetAvatar(const FriendPtr& friendRecord);
    void DownloadFacebookAvatar(const FriendPtr& friendRecord);
    void TouchInCheckboxAction();

    // True while the row shows this friend (same record and row number).
    bool Shows(const FriendPtr& friendRecord) const;

protected:
    void Start() override;

private:
    int index = 0;
    FriendPtr model;
};

}  // namespace Nuvo::Keyrun
