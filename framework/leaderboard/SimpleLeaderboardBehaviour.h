#pragma once
// A scene component over the leaderboard client: uploads with the scene's sort order and hands sorted
// downloads to its ScoresDownloaded listeners. While it lives it is the service locator's
// SimpleLeaderboardBehaviour. Answers that arrive after it was destroyed reach nobody.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/Delegate.h"
#include "framework/leaderboard/LeaderboardRequestResult.h"
#include "framework/online/LeaderboardHelper.h"
#include "platform/engine/Component.h"

namespace Vantor::Leaderboard {

class SimpleLeaderboardBehaviour : public engine::Component {
public:
    using ScoresDownloadedHandler = Delegate<void(const LeaderboardRequestResult&)>;

    // Scene data: ascending scores (lowest first) instead of descending.
    bool IsAscending = false;

    void AddScoresDownloaded(const ScoresDownloadedHandler& handler) { scoresDownloaded_.push_back(handler); }
    void RemoveScoresDownloaded(const ScoresDownloadedHandler& handler);
    size_t ScoresDownloadedCount() const { return scoresDownloaded_.size(); }

    void UploadScore(const std::string& playerName, int score,
                     const std::optional<LeaderboardHelper::MetaData>& metaData, int stageNumber);
    void DownloadAllTimeScores(int stageNumber);
    void DownloadDailyScores();
    void DownloadWeeklyScores();
    // Orders the entries and raises ScoresDownloaded when it has listeners.
    void HandleDownloadScore(const LeaderboardDataList& data, const std::string& error);

    void Awake() override;
    void OnDestroy() override;

private:
    LeaderboardHelper::OnScoresDownloadedCallback Answer();

    std::vector<ScoresDownloadedHandler> scoresDownloaded_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace Vantor::Leaderboard
