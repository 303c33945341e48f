#pragma once
// One item of the progression table: the counter that unlocks it, the value at which it unlocks, and
// what it is (item type and id, unique as a pair).
#include <climits>
#include <string>

namespace Vantor {

struct UnlockableItem {
    int unlockType = 0;
    int unlockValue = 0;
    int itemType = 0;
    int itemId = 0;
    std::string displayName;
    std::string assetName;

    // The answer for an item the table does not list: it never unlocks.
    static UnlockableItem Invalid() { return {-1, INT_MAX, -1, -1, "", ""}; }

    friend bool operator==(const UnlockableItem&, const UnlockableItem&) = default;
};

}  // namespace Vantor
