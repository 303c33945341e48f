#pragma once
// Items unlocked by progress. The remote-configuration table "ProgressionUnlocks" lists items (columns
// "unlockType", "unlockValue", "itemType", "itemId", "displayName", "assetName"); one progress counter per
// unlock type lives in the save store under "Vantor_Progression_PROGRESS_" + the type in decimal. An item
// is unlocked once its type's counter has reached its unlock value. The table is read on first use and
// again after every remote-configuration download. Main thread only.
#include <map>
#include <string>
#include <vector>

#include "framework/FlightRowData.h"
#include "framework/Singleton.h"
#include "framework/progression/UnlockableItem.h"

namespace Vantor {

class ProgressionHelper : public Singleton<ProgressionHelper> {
public:
    static constexpr const char* TAG = "Progression";
    static constexpr const char* TABLE_NAME = "ProgressionUnlocks";
    static constexpr const char* SAVE_KEY_PREFIX = "Vantor_Progression_PROGRESS_";

    // Loads the table and reloads it after each download.
    void Initialize() override;

    // Rebuilds both maps from the table. A missing table keeps what was loaded; a first row without all
    // six columns leaves them empty; a repeated item (type and id) stops the load at that row.
    void LoadFlightData();
    // Whether the row has all six columns.
    static bool IsFlightDataValid(const FlightRowData& rowData);

    static std::string GetSaveKey(int unlockType);
    // The counter; 0 when it was never set.
    int GetProgress(int unlockType) const;
    void SetProgress(int unlockType, int progress);
    void IncreaseProgress(int unlockType);

    // The listed item, or UnlockableItem::Invalid() (logged).
    UnlockableItem GetUnlockableItem(int itemType, int itemId) const;
    // False for an item the table does not list.
    bool IsUnlocked(int itemType, int itemId) const;
    // The items of the type whose unlock value the counter has reached, in table order.
    std::vector<UnlockableItem> GetAllUnlockedItems(int unlockType) const;

    const std::map<int, std::vector<UnlockableItem>>& UnlockableItemsByUnlockType() const {
        return unlockableItemsByUnlockType_;
    }
    const std::map<int, std::map<int, UnlockableItem>>& UnlockableItemsByItemType() const {
        return unlockableItemsByItemType_;
    }

private:
    const UnlockableItem* FindItem(int itemType, int itemId) const;

    std::map<int, std::vector<UnlockableItem>> unlockableItemsByUnlockType_;
    std::map<int, std::map<int, UnlockableItem>> unlockableItemsByItemType_;
};

}  // namespace Vantor
