#pragma once
// One row of a song's ranking: the place, the name, the score and the player's picture. Without a picture
// in the model, the social network's profile picture of the user id is fetched through the downloaded-
// asset cache (version 0, hashed file name, 15 s stall time-out) and kept in the model.
//
// The picture service's address is a setting (SetPictureServiceAddress; empty by default, and then no
// picture is fetched). Only user ids of letters, digits, '-', '_' and '.' are put into an address.
#include <string>

#include "game/player/PlayerRankingModel.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace Nuvo::Keyrun {

class ResultLevelRankingItemView : public engine::Component {
public:
    static constexpr float DOWNLOAD_TIMEOUT = 15;
    static constexpr const char* PICTURE_SUFFIX = "/picture?type=normal";

    engine::Ref<ui::Label> lbRank;
    engine::Ref<ui::Label> lbName;
    engine::Ref<ui::Label> lbScore;
    engine::Ref<ui::Image> imgAvatar;
    PlayerRankingModelRef model;

    void InitUI(const PlayerRankingModelRef& data, int index);

    // The service's address for one user: "<service>/<user id>"; empty when no service is set or the id
    // is not safe in an address.
    static std::string PictureUrl(const std::string& userId);
    static void SetPictureServiceAddress(std::string address);
    static const std::string& PictureServiceAddress();

private:
    void ShowAvatar(const engine::Sprite& sprite);
};

}  // namespace Nuvo::Keyrun
