/*
 * Connects a scene's score listeners to the shared leaderboard client. Each download gives
 * LeaderboardHelper a callback made by Answer, which passes the reply to HandleDownloadScore for
 * sorting and handing out. The life_ token ties those callbacks to the component's lifetime, while
 * Awake and OnDestroy keep the service locator's entry in step with it.
 */
#include "framework/leaderboard/SimpleLeaderboardBehaviour.h"

#include "framework/ServiceLocator.h"

namespace Vantor::Leaderboard {

void SimpleLeaderboardBehaviour::Awake() { ServiceLocator::Default().RegisterService<SimpleLeaderboardBehaviour>(this); }

void SimpleLeaderboardBehaviour::OnDestroy() {
    // Drops the owning reference, so callbacks still waiting find their weak pointer expired and
    // return before touching this.
    life_.reset();
    // Another one may have taken the place since.
    if (ServiceLocator::Default().GetService<SimpleLeaderboardBehaviour>() == this)
        ServiceLocator::Default().UnregisterService<SimpleLeaderboardBehaviour>();
}

// Searches from the back: of a handler added twice, only the latest goes. An unknown handler
// changes nothing.
void SimpleLeaderboardBehaviour::RemoveScoresDownloaded(const ScoresDownloadedHandler& handler) {
    for (auto it = scoresDownloaded_.rbegin(); it != scoresDownloaded_.rend(); ++it)
        if (*it == handler) {
            // base() lies one past a reverse iterator's element, so stepping on first gives the
            // element itself.
            scoresDownloaded_.erase(std::next(it).base());
            return;
        }
}

void SimpleLeaderboardBehaviour::UploadScore(const std::string& playerName, int score,
                                             const std::optional<LeaderboardHelper::MetaData>& metaData,
                                             int stageNumber) {
    LeaderboardHelper::Instance()->UploadScore(
        playerName, score, IsAscending ? LeaderboardSortOrder::Ascending : LeaderboardSortOrder::Descending, metaData,
        stageNumber);
}

LeaderboardHelper::OnScoresDownloadedCallback SimpleLeaderboardBehaviour::Answer() {
    std::weak_ptr<int> life = life_;
    return [life, this](const LeaderboardDataList& data, const std::string& error) {
        if (life.expired()) return;
        HandleDownloadScore(data, error);
    };
}

void SimpleLeaderboardBehaviour::DownloadAllTimeScores(int stageNumber) {
    LeaderboardHelper::Instance()->DownloadAllTimeScores(Answer(), stageNumber);
}
void SimpleLeaderboardBehaviour::DownloadDailyScores() { LeaderboardHelper::Instance()->DownloadDailyScores(Answer()); }
void SimpleLeaderboardBehaviour::DownloadWeeklyScores() { LeaderboardHelper::Instance()->DownloadWeeklyScores(Answer()); }

void SimpleLeaderboardBehaviour::HandleDownloadScore(const LeaderboardDataList& data, const std::string& error) {
    LeaderboardDataList ordered = IsAscending ? data.Ascending() : data.Descending();
    if (scoresDownloaded_.empty()) return;
    LeaderboardRequestResult result(std::move(ordered.dataList), error);
    // Iterating over a copy lets a listener add or remove handlers during the call.
    auto listeners = scoresDownloaded_;
    for (auto& listener : listeners) listener(result);
}

}  // namespace Vantor::Leaderboard
