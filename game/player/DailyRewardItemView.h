#pragma once
// One day of the daily reward popup: its day label, diamond and lives amounts, and the claim button
// shown only on the day offered now. Claiming pays the amounts into the profile, stores the day text as
// the claim record and closes the popup; a row pays at most once per showing.
#include <string>

#include "game/player/DailyRewardType.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"

namespace Nuvo::Keyrun {

class DailyRewardItemView : public engine::Component {
public:
    static constexpr const char* POPUP_TYPE = "daily reward popup";
    static constexpr const char* DAY_KEY = "pu_daily_day";

    // Shows the row for `dayIndex` (0-based) as `type`; `dayAndIndex` is the text the popup was opened with.
    void InitUI(DailyRewardType type, const std::string& dayAndIndex, int dayIndex);
    // The claim button. Does nothing unless the row is the offered day and has not paid yet.
    void Claim();

    DailyRewardType Type() const { return type_; }
    int DayIndex() const { return dayIndex_; }

    int diamondReward = 0;
    int liveReward = 0;
    std::string dayAndIndex;
    engine::Ref<ui::Label> lblDate;
    engine::Ref<ui::Label> lblDiamond;
    engine::Ref<ui::Label> lblHeart;
    engine::Ref<engine::GameObject> diamondObj;
    engine::Ref<engine::GameObject> heartObj;
    engine::Ref<engine::GameObject> btnClaim;
    engine::Ref<engine::GameObject> blurBG;
    engine::Ref<engine::GameObject> completedClaim;

private:
    DailyRewardType type_ = DailyRewardType::Unclaimable;
    int dayIndex_ = 0;
    bool paid_ = false;
    bool heartRestKnown_ = false;
    engine::Vec2 heartRest_{};
};

}  // namespace Nuvo::Keyrun
