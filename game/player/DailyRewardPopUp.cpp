/*
 * Turns the day text the popup is opened with into the state of its day rows. The text goes from
 * Open through the scene manager to OnData, which unwraps it for OnSet; OnSet reads the day index,
 * and InitUI compares each row's position with it to choose the row's state and fill in its
 * amounts. A text without a usable index makes the rows unclaimable and closes the scene.
 */
#include "game/player/DailyRewardPopUp.h"

#include <any>

#include "game/player/DailyRewardRecord.h"
#include "game/player/GameManager.h"
#include "game/screens/ProjectConstants.h"
#include "game/screens/SceneManager.h"
#include "game/telemetry/LogManager.h"
#include "platform/engine/Log.h"
#include "platform/ui/SceneNavigator.h"

namespace Nuvo::Keyrun {

const std::vector<int>& DailyRewardPopUp::FallbackDiamonds() {
    static const std::vector<int> values{5, 7, 9, 0, 5, 7, 10};
    return values;
}

const std::vector<int>& DailyRewardPopUp::FallbackLives() {
    static const std::vector<int> values{0, 0, 0, 3, 2, 3, 5};
    return values;
}

void DailyRewardPopUp::RegisterScene() { ui::SceneNavigator::RegisterScene(SCENE_NAME, BuildScene); }

void DailyRewardPopUp::Open(const std::string& dayText) {
    SceneManager::Instance()->OpenPopup(ProjectConstants::Scenes::DailyRewardPopUp, std::string(dayText));
}

void DailyRewardPopUp::OnData(const ui::SceneData& data) {
    // any_cast on a pointer gives null on a type mismatch instead of throwing, so an unexpected
    // payload or a null const char* ends in the last branch.
    if (const auto* text = std::any_cast<std::string>(&data)) {
        OnSet(*text);
    } else if (const auto* chars = std::any_cast<const char*>(&data); chars && *chars) {
        OnSet(*chars);
    } else {
        OnSet("");
    }
}

void DailyRewardPopUp::OnSet(const std::string& dayText) {
    stringDateAndIndex = dayText;
    const auto index = DailyRewardRecord::DayIndexOf(dayText);
    // DayIndexOf accepts a minus sign, so a text ending in "_-1" parses as -1 and needs the second
    // test.
    if (!index || *index < 0) {
        // Claiming would store a record the home screen cannot read back.
        engine::Log::Warning(std::string(BAD_TEXT_WARNING) + "\"" + dayText + "\"");
        // No row position is equal to or below -1, so an InitUI run after this would still offer
        // nothing.
        dayIndex = -1;
        for (const auto& row : listDailyItem)
            if (row) row->InitUI(DailyRewardType::Unclaimable, dayText, row->DayIndex());
        SceneManager::Instance()->CloseScene();
        return;
    }
    dayIndex = *index;
    InitUI();
}

void DailyRewardPopUp::InitUI() {
    const GameConfigModel* config = GameManager::Instance()->GameConfigs();
    // Each list falls back on its own, so configured diamonds can be paired with fallback lives.
    // Both arms are const lvalues, so the reference binds without a copy.
    const std::vector<int>& diamonds =
        config && !config->dailyRewardCoinsList.empty() ? config->dailyRewardCoinsList : FallbackDiamonds();
    const std::vector<int>& lives =
        config && !config->dailyRewardLivesList.empty() ? config->dailyRewardLivesList : FallbackLives();
    for (size_t i = 0; i < listDailyItem.size(); ++i) {
        DailyRewardItemView* row = listDailyItem[i].Get();
        if (!row) continue;
        if (i < diamonds.size()) row->diamondReward = diamonds[i];
        if (i < lives.size()) row->liveReward = lives[i];
        const int day = static_cast<int>(i);
        // With dayIndex 3, rows 0 to 2 are claimed, row 3 is claimable and rows 4 to 6 are
        // unclaimable.
        const DailyRewardType type = day < dayIndex    ? DailyRewardType::Claimed
                                     : day == dayIndex ? DailyRewardType::Claimable
                                                       : DailyRewardType::Unclaimable;
        row->InitUI(type, stringDateAndIndex, day);
    }
}

DailyRewardItemView* DailyRewardPopUp::OfferedRow() const {
    for (const auto& row : listDailyItem)
        if (row && row->Type() == DailyRewardType::Claimable) return row.Get();
    return nullptr;
}

void DailyRewardPopUp::ClosePopUp() {
    LogManager::Log_InteractWithPopup(POPUP_TYPE, "close", "none", 0);
    SceneManager::Instance()->CloseScene();
}

}  // namespace Nuvo::Keyrun
