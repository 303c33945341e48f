/*
 * Fills a list row from a friend record and loads its avatar in two deferred steps, a delay and
 * then a download. Because rows are reused, each step asks Shows again whether the row still holds
 * the same record before touching its picture. The check box works the other way: a touch writes
 * into the shared record first, then tells listeners over the message bus.
 */
#include "game/social/InviteFriendItemView.h"

#include <utility>

#include "game/foundation/AssetDownloader.h"
#include "game/foundation/MessageBus.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/engine/render/Texture.h"
#include "platform/ui/Scheduler.h"

namespace Nuvo::Keyrun {

using Nuvo::Utils::MessageBus::Message;
using Nuvo::Utils::MessageBus::MessageBus;
using Nuvo::Utils::MessageBus::MessageBusType;

void InviteFriendItemView::SetModel(FriendPtr friendRecord) {
    model = std::move(friendRecord);
    RefreshItemView();
}

// Compares record pointers, not names, plus the row number copied by RefreshItemView. If the
// record's index changes afterwards, the row stops matching until it is refreshed.
bool InviteFriendItemView::Shows(const FriendPtr& friendRecord) const {
    return model && friendRecord && model == friendRecord && index == friendRecord->index;
}

void InviteFriendItemView::RefreshItemView() {
    if (!model) return;
    if (auto* label = friendName.Get()) label->SetText(model->name);
    if (auto* box = toggle.Get()) box->SetIsOn(model->isSelected, false);
    index = model->index;
    ResetAvatar(model);
}

void InviteFriendItemView::ResetAvatar(const FriendPtr& friendRecord) {
    if (!friendRecord) return;
    auto* image = spriteAvatar.Get();
    if (friendRecord->avatar) {
        if (image) image->SetSprite(friendRecord->avatar);
        return;
    }
    if (image && defaultAvatar) image->SetSprite(defaultAvatar);
    engine::Ref<InviteFriendItemView> self(this);
    // The callback keeps the record alive through the delay. A row that was rebound within that
    // second starts no download for the old friend.
    ui::Scheduler::Default().CallDelayed(AVATAR_DELAY_SECONDS, [self, friendRecord] {
        if (self && self->Shows(friendRecord)) self->DownloadFacebookAvatar(friendRecord);
    });
}

void InviteFriendItemView::DownloadFacebookAvatar(const FriendPtr& friendRecord) {
    if (!friendRecord || friendRecord->picture.data.url.empty()) return;
    engine::Ref<InviteFriendItemView> self(this);
    // Held weakly, so a pending download does not keep a dropped record alive; its picture is then
    // discarded.
    std::weak_ptr<InvitableFriend> weak = friendRecord;
    AssetDownloader::Instance()->DownloadAndCacheAsset(
        friendRecord->picture.data.url, 0, nullptr, nullptr,
        [self, weak](engine::WebRequest& request) {
            auto target = weak.lock();
            if (!target) return;
            const auto& body = request.Body();
            auto decoded = engine::ImageCodec::Decode(body, "avatar");
            if (!decoded) return;
            auto texture = engine::Texture::FromImage(std::move(decoded.image), "avatar");
            // Stored in the record before the row is checked: even if the row has moved on, the
            // next ResetAvatar for this friend shows the picture at once.
            target->avatar = engine::Sprite::Create(texture, {}, {0, 0}, AVATAR_PIXELS_PER_UNIT);
            if (self && self->Shows(target)) {
                if (auto* image = self->spriteAvatar.Get()) image->SetSprite(target->avatar);
            }
        },
        true, AVATAR_TIMEOUT_SECONDS, AssetDownloader::IMAGE_LIMITS);
}

void InviteFriendItemView::Start() {
    if (auto* box = toggle.Get()) onSelected = box->IsOn();
}

void InviteFriendItemView::TouchInCheckboxAction() {
    if (auto* box = toggle.Get()) onSelected = box->IsOn();
    // Written before the announcement, so listeners that read the record see the new state.
    if (model) model->isSelected = onSelected;
    auto message = std::make_shared<Message>(MessageBusType::OnSelectedOrUnselectedInviteFriend);
    if (model) message->data = model;
    MessageBus::Annouce(message);
}

}  // namespace Nuvo::Keyrun
