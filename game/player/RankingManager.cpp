/*
 * Keeps one score-ordered list per song id in memory, sorted again on each insertion so lookups
 * can return it directly.
 */
#include "game/player/RankingManager.h"

#include <algorithm>

#include "game/player/PlayerRankingComparer.h"

namespace Nuvo::Keyrun {

// A null model is ignored. Nothing is de-duplicated: a player added twice appears twice.
void RankingManager::UpdateLevelRanking(const PlayerRankingModelRef& model) {
    if (!model) return;
    RankingList& list = rankings_[model->song_id];
    list.push_back(model);
    // Stability matters for ties: with scores 50 and 30 listed, a new 50 lands second, behind the
    // earlier one.
    std::stable_sort(list.begin(), list.end(), PlayerRankingComparer());
}

const RankingManager::RankingList* RankingManager::GetRankingListForLevel(const std::string& storeID) const {
    auto it = rankings_.find(storeID);
    return it == rankings_.end() ? nullptr : &it->second;
}

const RankingManager::RankingList* RankingManager::GetListFriendsPlayInSong(const std::string& songId) const {
    return GetRankingListForLevel(songId);
}

void RankingManager::QueryLevelSongInParse() { StartCoroutine(C_QueryLevelRankingData()); }

engine::Routine RankingManager::C_PushCurrentHighScore() { co_await engine::NextFrame{}; }

engine::Routine RankingManager::C_QueryLevelRankingData() { co_await engine::NextFrame{}; }

}  // namespace Nuvo::Keyrun
