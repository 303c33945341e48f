#pragma once
// One tab of the achievement screen: the helper's achievements of one kind (daily, or the untagged
// ones) through a recycled list of a few AchievementItemView rows.
//
//   view.itemListContainer = &list;    // the recycled list on the scroll content
//   view.achievementType = AchievementType::RepeatDaily;
//   view.Refresh();
//
// The list's item i (real index -i) shows model i. Without a helper the list is empty.
#include <unordered_map>
#include <vector>

#include "game/player/AchievementType.h"
#include "game/player/achievement/AchievementModel.h"
#include "game/screens/AchievementItemView.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/RecycledList.h"

namespace Nuvo::Keyrun {

class AchievementListView : public engine::Component {
public:
    engine::Ref<ui::RecycledList> itemListContainer;
    AchievementType achievementType = AchievementType::Once;
    std::vector<Achievement::AchievementModelRef> listItemData;
    std::unordered_map<const engine::GameObject*, engine::Ref<AchievementItemView>> rowMap;
    // Shown while the list has no achievement; optional.
    engine::Ref<engine::GameObject> emptyNote;
    bool isInitialized = false;
    // The range of real indexes: 1 - count .. 0.
    int minIndex = 0;
    int maxIndex = 0;

    void Refresh();
    void OnItemNeedInitialized(engine::GameObject& row, int wrapIndex, int realIndex);
    int ConvertToDataIndex(int realIndex) const;
    // A row's claim: the other rows may show the change (a shared condition), so all are redrawn.
    void OnClaimAchievement(AchievementItemView& row);

private:
    void TakeData();
    void SetRange();
};

}  // namespace Nuvo::Keyrun
