/*
 * Keeps the unlock table in two maps, one by unlock type for listing and one by item type and id
 * for lookup, and answers unlock questions by comparing an item's unlock value with a counter held
 * in the save store. LoadFlightData fills both maps from the same rows, and each download event
 * runs it again. Nothing records that an item was unlocked: each query reads the counter afresh,
 * so a new table or a changed counter shows in the next answer.
 */
#include "framework/progression/ProgressionHelper.h"

#include <climits>
#include <exception>
#include <stdexcept>

#include "framework/EventCenter.h"
#include "framework/Events.h"
#include "framework/GlobalContext.h"
#include "framework/VtDebug.h"
#include "framework/save/SaveDataHelper.h"

namespace Vantor {
namespace {

constexpr const char* COLUMNS[] = {"unlockType", "unlockValue", "itemType", "itemId", "displayName", "assetName"};

// A free function, so the registered callback holds no pointer to the helper; a download that
// arrives while no instance exists does nothing.
void ReloadAfterDownload() {
    if (ProgressionHelper::Exists()) ProgressionHelper::Instance()->LoadFlightData();
}

}  // namespace

void ProgressionHelper::Initialize() {
    LoadFlightData();
    EventCenter::RegisterEvent<OnFlightDownloadedEvent>(EventCenter::EventCallback(&ReloadAfterDownload));
}

// Goes through the whole column list even after a miss, so one load logs each absent column.
bool ProgressionHelper::IsFlightDataValid(const FlightRowData& rowData) {
    bool valid = true;
    for (const char* column : COLUMNS) {
        if (rowData.Data().contains(column)) continue;
        VtDebug::LogErrorFormat(TAG, "Flight table doesn't have '{0}' column", std::string(column));
        valid = false;
    }
    return valid;
}

void ProgressionHelper::LoadFlightData() {
    auto table = GlobalContext::Flight().GetFlightTableData(TABLE_NAME);
    if (!table) {
        VtDebug::LogErrorFormat(TAG, "Flight doesn't have '{0}' table", std::string(TABLE_NAME));
        return;
    }
    unlockableItemsByUnlockType_.clear();
    unlockableItemsByItemType_.clear();
    // An empty table has no first row to check, so this must come before begin() is dereferenced.
    if (table->Count() == 0) return;
    if (!IsFlightDataValid(*table->begin())) return;

    try {
        for (const FlightRowData& row : *table) {
            UnlockableItem item;
            item.unlockType = row.GetValue<int>("unlockType", 0);
            item.unlockValue = row.GetValue<int>("unlockValue", 0);
            item.itemType = row.GetValue<int>("itemType", 0);
            item.itemId = row.GetValue<int>("itemId", 0);
            item.displayName = row.GetValue<std::string>("displayName", "");
            item.assetName = row.GetValue<std::string>("assetName", "");

            // The duplicate check comes before either map takes the item, so both maps hold the
            // same items when the load stops. With ids 5, 6, 5, 7 of one type, 5 and 6 stay and 7
            // is never reached.
            auto& byId = unlockableItemsByItemType_[item.itemType];
            if (byId.contains(item.itemId))
                throw std::invalid_argument("An item with the same key has already been added. itemType = " +
                                            std::to_string(item.itemType) +
                                            ", itemId = " + std::to_string(item.itemId));
            byId.emplace(item.itemId, item);
            unlockableItemsByUnlockType_[item.unlockType].push_back(item);
        }
    } catch (const std::exception& e) {
        VtDebug::LogErrorFormat(TAG, "Load flight data failed: error = {0}", std::string(e.what()));
    }
}

std::string ProgressionHelper::GetSaveKey(int unlockType) { return SAVE_KEY_PREFIX + std::to_string(unlockType); }

int ProgressionHelper::GetProgress(int unlockType) const {
    return SaveDataHelper::Instance()->GetInt(GetSaveKey(unlockType), 0);
}

// Takes the value as it is, so a lower number locks items again.
void ProgressionHelper::SetProgress(int unlockType, int progress) {
    SaveDataHelper::Instance()->SetInt(GetSaveKey(unlockType), progress);
}

void ProgressionHelper::IncreaseProgress(int unlockType) {
    const int progress = GetProgress(unlockType);
    // A full counter stays full rather than wrapping round.
    SetProgress(unlockType, progress < INT_MAX ? progress + 1 : progress);
}

// The pointer leads into the map and dies with the next LoadFlightData, which is why
// GetUnlockableItem hands out a copy.
const UnlockableItem* ProgressionHelper::FindItem(int itemType, int itemId) const {
    auto byType = unlockableItemsByItemType_.find(itemType);
    if (byType == unlockableItemsByItemType_.end()) return nullptr;
    auto it = byType->second.find(itemId);
    return it == byType->second.end() ? nullptr : &it->second;
}

UnlockableItem ProgressionHelper::GetUnlockableItem(int itemType, int itemId) const {
    if (const UnlockableItem* item = FindItem(itemType, itemId)) return *item;
    VtDebug::LogErrorFormat(TAG, "Invalid item: itemType = {0}, itemId = {1}", itemType, itemId);
    return UnlockableItem::Invalid();
}

// The first lookup logs an unknown item. The second is needed because the invalid item's value,
// INT_MAX, can be reached by a counter that stays full there.
bool ProgressionHelper::IsUnlocked(int itemType, int itemId) const {
    const UnlockableItem item = GetUnlockableItem(itemType, itemId);
    // An unknown item stays locked whatever the invalid item's counter holds.
    if (!FindItem(itemType, itemId)) return false;
    return GetProgress(item.unlockType) >= item.unlockValue;
}

// Checks each item, since table order need not follow unlock values: with values 20, 5, 10 and a
// counter of 10, the result is 5, 10.
std::vector<UnlockableItem> ProgressionHelper::GetAllUnlockedItems(int unlockType) const {
    std::vector<UnlockableItem> out;
    auto it = unlockableItemsByUnlockType_.find(unlockType);
    if (it == unlockableItemsByUnlockType_.end()) return out;
    const int progress = GetProgress(unlockType);
    for (const auto& item : it->second)
        if (item.unlockValue <= progress) out.push_back(item);
    return out;
}

}  // namespace Vantor
