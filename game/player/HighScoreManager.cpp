/*
 * Works directly on the profile's own list, which is fetched again for each lookup or update and
 * searched by name from the front. A changed star or crown goes through SetScore to RefreshMetric,
 * which recounts both totals from scratch and announces a difference. The manager also listens to
 * that message, so a change announced from elsewhere leads to a recount too. Until Initialize has
 * run, lookups give 0 and updates are refused.
 */
#include "game/player/HighScoreManager.h"

#include <algorithm>

#include "game/foundation/MessageBus.h"
#include "game/player/ProfileHelper.h"
#include "platform/engine/Log.h"

namespace Nuvo::Keyrun {

namespace {
using Nuvo::Utils::MessageBus::MessageBus;
using Nuvo::Utils::MessageBus::MessageBusType;
}  // namespace

std::shared_ptr<HighScoreManager::Message> HighScoreManager::MSG_USER_PLAY_RECORD_CHANGED =
    std::make_shared<HighScoreManager::Message>(MessageBusType::UserPlayRecordChanged);

// Can be called again: the subscription is made once, but the totals are recounted each time,
// which picks up a profile loaded since the last call.
void HighScoreManager::Initialize() {
    if (!isInit) {
        MessageBus::Instance()->Subscribe(MessageBusType::UserPlayRecordChanged, this,
                                          &HighScoreManager::OnUserPlayRecordChanged);
        isInit = true;
    }
    RefreshMetric();
}

void HighScoreManager::OnDestroy() {
    if (isInit && MessageBus::Exists())
        MessageBus::Instance()->Unsubscribe(MessageBusType::UserPlayRecordChanged, this,
                                            &HighScoreManager::OnUserPlayRecordChanged);
    isInit = false;
    MonoSingleton<HighScoreManager>::OnDestroy();
}

std::vector<ScoreItemModel>* HighScoreManager::GetCurrentHighScoreList() const {
    return ProfileHelper::Exists() ? ProfileHelper::Instance()->ListHighScore() : nullptr;
}

void HighScoreManager::RefreshMetric() {
    listHighscore = GetCurrentHighScoreList();
    if (!listHighscore) {
        engine::Log::Warning(
            "Could not initialize high-score manager if player profile has not been initialized first");
        return;
    }
    oldNumStar = totalStar;
    oldNumCrown = totalCrown;
    totalStar = 0;
    totalCrown = 0;
    for (const auto& item : *listHighscore) {
        // Stars are clamped for the sum only: a stored 5 counts as 3 and a stored -1 as 0, while
        // the record keeps its value.
        totalStar += std::clamp(item.highestStar, 0, 3);
        totalCrown += item.highestCrown;
    }
    // The announcement comes back here through OnUserPlayRecordChanged. That second pass finds
    // equal totals and stays silent; without the comparison it would announce again and again.
    if (totalStar != oldNumStar || totalCrown != oldNumCrown)
        MessageBus::Annouce(MSG_USER_PLAY_RECORD_CHANGED);
}

int HighScoreManager::GetScore(const ScoreItemModel& item, ScoreType type) {
    switch (type) {
        case ScoreType::Score:
            return item.highestScore;
        case ScoreType::Star:
            return item.highestStar;
        case ScoreType::Crown:
            return item.highestCrown;
    }
    return 0;
}

void HighScoreManager::SetScore(ScoreItemModel& item, ScoreType type, int value) {
    switch (type) {
        case ScoreType::Score:
            item.highestScore = value;
            // The best score is part of neither total, so this case skips the recount.
            return;
        case ScoreType::Star:
            item.highestStar = value;
            break;
        case ScoreType::Crown:
            item.highestCrown = value;
            break;
    }
    RefreshMetric();
}

int HighScoreManager::GetHighScore(const std::string& levelName, ScoreType type) const {
    if (!isInit) return 0;
    auto* list = GetCurrentHighScoreList();
    if (!list) return 0;
    for (const auto& item : *list)
        if (item.itemName == levelName) return GetScore(item, type);
    return 0;
}

bool HighScoreManager::UpdateHighScore(const std::string& levelName, int scoreValue, ScoreType type) {
    if (!isInit) return false;
    auto* list = GetCurrentHighScoreList();
    if (!list) return false;
    for (auto& item : *list) {
        if (item.itemName != levelName) continue;
        // Only a strictly higher value is stored: with a best of 2 stars, another 2 changes
        // nothing and answers false.
        if (GetScore(item, type) < scoreValue) {
            SetScore(item, type, scoreValue);
            return true;
        }
        return false;
    }
    // The first result for a song is stored whatever its value, so even a 0 answers true. The
    // value is set on the element in the list, because push_back copied the entry and
    // RefreshMetric counts the list.
    ScoreItemModel entry;
    entry.itemName = levelName;
    list->push_back(entry);
    SetScore(list->back(), type, scoreValue);
    return true;
}

}  // namespace Nuvo::Keyrun
