#pragma once
// The daily reward popup (scene "DailyRewardPopUp"): seven day rows with their diamonds and lives; the
// rows before the offered day show as claimed, the offered day has the claim button, later days are
// dimmed. The home screen decides whether to open it and which day to offer; it opens the popup with the
// day text "<local date and time>_<day index>" (see DailyRewardRecord):
//
//   DailyRewardPopUp::RegisterScene();                       // once, with the other scenes
//   DailyRewardPopUp::Open(DailyRewardRecord::Compose(now, 3));
//   // same as SceneManager::Instance()->OpenPopup(Scenes::DailyRewardPopUp, std::string(text))
//
// Claiming pays the day into the profile (lives are not clamped to the maximum), stores the day text as
// the preference "DailyReward" and closes the popup. Closing without a claim stores nothing. A day
// index of 7 or more shows every day as claimed and offers none. A text whose day index cannot be read
// offers nothing either: the popup logs a warning and closes itself.
//
// Day amounts come from the game configuration's dailyRewardCoinsList and dailyRewardLivesList; an
// absent or empty list uses FallbackDiamonds() or FallbackLives(); rows past a shorter list keep the
// amounts they had (the built rows start with the fallbacks).
#include <string>
#include <vector>

#include "game/player/DailyRewardItemView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/SceneController.h"

namespace Nuvo::Keyrun {

class DailyRewardPopUp : public ui::SceneController {
public:
    static constexpr const char* SCENE_NAME = "DailyRewardPopUp";
    static constexpr const char* POPUP_TYPE = DailyRewardItemView::POPUP_TYPE;
    static constexpr const char* BAD_TEXT_WARNING = "DailyRewardPopUp: unreadable day text, closing: ";

    static const std::vector<int>& FallbackDiamonds();
    static const std::vector<int>& FallbackLives();

    static void RegisterScene();
    static ui::SceneController* BuildScene(engine::GameObject& layer);
    // Opens the popup over the current screen offering the day of `dayText`.
    static void Open(const std::string& dayText);

    // Data: the day text, as std::string or const char*.
    void OnData(const ui::SceneData& data) override;
    void OnSet(const std::string& dayText);
    void InitUI();
    // The close button: logs and closes; the record is left as it was.
    void ClosePopUp();

    // The row of the offered day, or null when none is offered.
    DailyRewardItemView* OfferedRow() const;

    std::vector<engine::Ref<DailyRewardItemView>> listDailyItem;
    int dayIndex = 0;
    std::string stringDateAndIndex;
};

}  // namespace Nuvo::Keyrun
