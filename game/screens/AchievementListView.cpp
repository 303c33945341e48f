/*
 * Feeds one kind of achievement from the helper into a recycled list, where a few rows stand in
 * for many models. The first Refresh maps the row objects to their views and installs the bind
 * callback; later calls refetch the models and redraw the visible rows in place. From then on the
 * list asks for rows through OnItemNeedInitialized, which turns a real index into a position in
 * listItemData. That vector and rowMap are the state the paths share.
 */
#include "game/screens/AchievementListView.h"

#include <cstdlib>
#include <string>

#include "game/player/AchievementHelper.h"
#include "platform/engine/Log.h"

namespace Nuvo::Keyrun {

using engine::GameObject;

void AchievementListView::TakeData() {
    auto* helper = AchievementHelper::Instance();
    listItemData = helper ? helper->GetListAchievements(achievementType) : std::vector<Achievement::AchievementModelRef>{};
}

void AchievementListView::SetRange() {
    const int count = static_cast<int>(listItemData.size());
    // Real indexes run downwards: 4 models give -3..0, and none gives 1..0, an empty range.
    minIndex = 1 - count;
    maxIndex = 0;
    if (auto* list = itemListContainer.Get()) list->SetItemCount(count);
    if (auto* note = emptyNote.Get()) note->SetActive(count == 0);
}

void AchievementListView::Refresh() {
    auto* list = itemListContainer.Get();
    if (!isInitialized) {
        isInitialized = true;
        rowMap.clear();
        TakeData();
        SetRange();
        if (!list) return;
        engine::Ref<AchievementListView> self(this);
        // The list counts items upwards from 0, so the index is negated into a real index.
        list->SetBind([self](GameObject& row, int index) {
            if (auto* view = self.Get()) view->OnItemNeedInitialized(row, index, -index);
        });
        int i = 0;
        const int count = static_cast<int>(listItemData.size());
        for (GameObject* child : list->GetGameObject().Children()) {
            auto* item = child->GetComponent<AchievementItemView>();
            if (!item) continue;
            rowMap[child] = engine::Ref<AchievementItemView>(item);
            // Subscribed only on the first Refresh, so a claim reaches this view once per row
            // however often the list is refreshed.
            item->OnClaimAchievement.Add([self](AchievementItemView& row) {
                if (auto* view = self.Get()) view->OnClaimAchievement(row);
            });
            // i counts only children with an item view, so rows beyond the last model start
            // hidden.
            if (i++ >= count) child->SetActive(false);
        }
    } else {
        TakeData();
        const int count = static_cast<int>(listItemData.size());
        for (auto& [object, row] : rowMap) {
            auto* item = row.Get();
            if (!item || !object->ActiveSelf()) continue;
            const int data = count ? item->index % count : 0;
            // The list may have shrunk since the row was bound; a row past the new end is hidden
            // instead of wrapping round to an earlier model.
            if (count == 0 || item->index >= count) {
                item->GetGameObject().SetActive(false);
                continue;
            }
            item->model = listItemData[static_cast<size_t>(data)];
            item->RefreshView();
        }
    }
    SetRange();
    if (list) list->Refresh();
}

// Zero and negative indexes map to their absolute value, positive ones count back from the end.
// With 5 models, -7 gives 2 and 2 gives 3.
int AchievementListView::ConvertToDataIndex(int realIndex) const {
    const int count = static_cast<int>(listItemData.size());
    int a = std::abs(realIndex);
    if (count != 0) a %= count;
    return realIndex <= 0 ? a : count - a;
}

void AchievementListView::OnItemNeedInitialized(GameObject& row, int /*wrapIndex*/, int realIndex) {
    AchievementItemView* item = nullptr;
    if (auto it = rowMap.find(&row); it != rowMap.end()) item = it->second.Get();
    if (!item) item = row.GetComponent<AchievementItemView>();
    if (!item) {
        engine::Log::Warning("Could not get SongItemView component from game object " + row.Name());
        return;
    }
    if (listItemData.empty()) {
        engine::Log::Warning("--List song data is null. Could not setup item's data");
        return;
    }
    const int count = static_cast<int>(listItemData.size());
    const int data = ConvertToDataIndex(realIndex);
    if (data < 0 || data >= count) {
        engine::Log::Warning("--Scroll index (" + std::to_string(data) + ") has gone out of bound (" +
                             std::to_string(count) + ") at game object " + row.Name());
        return;
    }
    // Refresh may have hidden this row when there were fewer models.
    if (!row.ActiveSelf()) row.SetActive(true);
    item->model = listItemData[static_cast<size_t>(data)];
    item->index = data;
    item->RefreshView();
}

// Redraws from the models the rows already hold, without asking the helper again.
void AchievementListView::OnClaimAchievement(AchievementItemView&) {
    for (auto& [object, row] : rowMap)
        if (auto* item = row.Get(); item && object->ActiveSelf()) item->RefreshView();
}

}  // namespace Nuvo::Keyrun
