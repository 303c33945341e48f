#pragma once
// The per-song rankings: for each song id, its players ordered by score (highest first). Nothing in the
// game fills or shows them; the online entries are placeholders that do nothing.
//
//   RankingManager::Instance()->UpdateLevelRanking(model);
//   const auto* list = RankingManager::Instance()->GetRankingListForLevel("12");   // none for an unknown song
#include <string>
#include <unordered_map>
#include <vector>

#include "game/foundation/MonoSingleton.h"
#include "game/player/PlayerRankingModel.h"
#include "platform/engine/Routine.h"

namespace Nuvo::Keyrun {

class RankingManager : public MonoSingleton<RankingManager> {
public:
    using RankingList = std::vector<PlayerRankingModelRef>;

    // Appends the model to its song's list (made on first use) and sorts the list by score.
    void UpdateLevelRanking(const PlayerRankingModelRef& model);
    const RankingList* GetRankingListForLevel(const std::string& storeID) const;
    const RankingList* GetListFriendsPlayInSong(const std::string& songId) const;
    int GetIndexLevelRankingCurrentUser(const std::string& /*songId*/) const { return 0; }

    void Initialize() {}
    void PushCurrentHighscore() {}
    void InitializeFriendData() {}
    // Starts C_QueryLevelRankingData.
    void QueryLevelSongInParse();
    // Each waits one frame and ends.
    engine::Routine C_PushCurrentHighScore();
    engine::Routine C_QueryLevelRankingData();

private:
    std::unordered_map<std::string, RankingList> rankings_;
};

}  // namespace Nuvo::Keyrun
