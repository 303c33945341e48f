#pragma once
// Per-song best score, stars and crowns, kept in the profile's best-record list, and the totals of stars
// (each song's stars clamped to 0..3) and crowns. A change of either total is announced as
// UserPlayRecordChanged. Works once the profile is loaded and Initialize has run. Main thread only.
//
//   HighScoreManager::Instance()->Initialize();
//   if (HighScoreManager::Instance()->UpdateHighScore(song->storeID, score, ScoreType::Score)) ...
#include <memory>
#include <string>
#include <vector>

#include "game/foundation/Message.h"
#include "game/foundation/MonoSingleton.h"
#include "game/player/ScoreItemModel.h"

namespace Nuvo::Keyrun {

enum class ScoreType : int { Score = 0, Star = 1, Crown = 2 };

// Nothing uses it.
class HighScoreModel {};

class HighScoreManager : public MonoSingleton<HighScoreManager> {
public:
    using Message = Nuvo::Utils::MessageBus::Message;

    static std::shared_ptr<Message> MSG_USER_PLAY_RECORD_CHANGED;

    void Initialize();
    int GetHighScore(const std::string& levelName, ScoreType type) const;
    bool UpdateHighScore(const std::string& levelName, int scoreValue, ScoreType type);
    // The profile's best-record list; none before the profile is loaded.
    std::vector<ScoreItemModel>* GetCurrentHighScoreList() const;
    int TotalStars() const { return totalStar; }
    int TotalCrowns() const { return totalCrown; }
    bool IsInit() const { return isInit; }

    void RefreshMetric();
    static int GetScore(const ScoreItemModel& item, ScoreType type);
    void SetScore(ScoreItemModel& item, ScoreType type, int value);

protected:
    void OnDestroy() override;

private:
    void OnUserPlayRecordChanged(const Message&) { RefreshMetric(); }

    std::vector<ScoreItemModel>* listHighscore = nullptr;
    bool isInit = false;
    int totalStar = 0;
    int totalCrown = 0;
    int oldNumStar = 0;
    int oldNumCrown = 0;
};

}  // namespace Nuvo::Keyrun
