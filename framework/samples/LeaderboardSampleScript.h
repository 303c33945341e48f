#pragma once
// A sample scene script: two buttons, "Upload Score" and "Download All Scores", over the scene's
// SimpleLeaderboardBehaviour (taken from the service locator at start), and the results in the log.
#include <string>

#include "framework/leaderboard/SimpleLeaderboardBehaviour.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace Vantor::Samples {

class LeaderboardSampleScript : public engine::Component {
public:
    std::string _PlayerName = "Player";
    int _Score = 100;

    // The buttons' actions: upload _Score for _PlayerName on stage 0, download stage 0's scores.
    void OnUploadScoreClicked();
    void OnDownloadAllScoresClicked();
    void OnScoresDownloaded(const Leaderboard::LeaderboardRequestResult& result);

    Leaderboard::SimpleLeaderboardBehaviour* Board() const { return _Leaderboard.Get(); }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void DrawButtons();

    engine::Ref<Leaderboard::SimpleLeaderboardBehaviour> _Leaderboard;
    unsigned long long guiId_ = 0;
};

}  // namespace Vantor::Samples
