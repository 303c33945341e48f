/*
 * Fills one ranking row and supplies its picture. Text is set at once; the picture comes from the
 * model if already there, otherwise from a download whose callback decodes it, stores it on the
 * model and updates the row if it still shows that model.
 */
#include "game/player/ResultLevelRankingItemView.h"

#include <cctype>

#include "game/foundation/AssetDownloader.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"
#include "platform/engine/render/ImageCodec.h"
#include "platform/engine/render/Texture.h"

namespace Nuvo::Keyrun {

namespace {

std::string& ServiceAddress() {
    static std::string address;
    static bool registered = [] {
        engine::RegisterReset([] { address.clear(); });
        return true;
    }();
    (void)registered;
    return address;
}

// The id becomes a path segment of the picture address, so separators, query characters and the
// dot-only names are refused. The unsigned char loop variable matters because std::isalnum is
// undefined for negative values.
bool SafeUserId(const std::string& id) {
    if (id.empty() || id == "." || id == "..") return false;
    for (unsigned char c : id)
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.') return false;
    return true;
}

}  // namespace

void ResultLevelRankingItemView::SetPictureServiceAddress(std::string address) {
    while (!address.empty() && address.back() == '/') address.pop_back();
    ServiceAddress() = std::move(address);
}

const std::string& ResultLevelRankingItemView::PictureServiceAddress() { return ServiceAddress(); }

// Empty means no picture can be requested, either because no address is set or the id was refused.
std::string ResultLevelRankingItemView::PictureUrl(const std::string& userId) {
    if (ServiceAddress().empty() || !SafeUserId(userId)) return {};
    return ServiceAddress() + "/" + userId + PICTURE_SUFFIX;
}

void ResultLevelRankingItemView::ShowAvatar(const engine::Sprite& sprite) {
    if (auto* image = imgAvatar.Get()) image->SetSprite(sprite);
}

void ResultLevelRankingItemView::InitUI(const PlayerRankingModelRef& data, int index) {
    model = data;
    if (!model) return;
    // index counts from zero, so index 0 is shown as rank 1.
    if (auto* rank = lbRank.Get()) rank->SetText(std::to_string(index + 1));
    if (auto* name = lbName.Get()) name->SetText(model->user_name);
    if (auto* score = lbScore.Get()) score->SetText(std::to_string(model->score));
    if (model->avatar) {
        ShowAvatar(model->avatar);
        return;
    }
    const std::string url = PictureUrl(model->user_id);
    if (url.empty()) {
        engine::Log::Info("Error: no picture address for user " + model->user_id);
        return;
    }
    // The callback may run after the row is gone, so it holds a Ref that it checks again, and
    // shares ownership of the model.
    engine::Ref<ResultLevelRankingItemView> self(this);
    PlayerRankingModelRef shown = model;
    AssetDownloader::Instance()->DownloadAndCacheAsset(
        url, 0, {}, [](const std::string& message) { engine::Log::Info("Error: " + message); },
        [self, shown](engine::WebRequest& request) {
            if (!request.Succeeded()) {
                engine::Log::Info("Error: " + request.Error());
                return;
            }
            auto decoded = engine::ImageCodec::Decode(request.Body(), "avatar");
            if (!decoded) {
                engine::Log::Info("Error: " + decoded.error);
                return;
            }
            auto texture = engine::Texture::FromImage(std::move(decoded.image), "avatar");
            // Stored on the model even if the row has moved on, so a later InitUI() with this
            // model skips the download.
            shown->avatar = engine::Sprite::Create(texture, {}, {0, 0});
            // The row may show another player by now.
            if (auto* row = self.Get(); row && row->model == shown) row->ShowAvatar(shown->avatar);
        },
        true, DOWNLOAD_TIMEOUT, AssetDownloader::IMAGE_LIMITS);
}

}  // namespace Nuvo::Keyrun
