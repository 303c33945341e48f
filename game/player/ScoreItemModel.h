#pragma once
// One song's best record, inside the profile.
#include <string>

namespace Nuvo::Keyrun {

class ScoreItemModel {
public:
    int highestScore = 0;
    // Stars (0 to 3) and crowns (0 to 3) stored with a new best score.
    int highestStar = 0;
    int highestCrown = 0;
    // The song's storeID.
    std::string itemName;

    template <class V>
    void Fields(V& v) {
        v("highestScore", highestScore);
        v("highestStar", highestStar);
        v("highestCrown", highestCrown);
        v("itemName", itemName);
    }
};

}  // namespace Nuvo::Keyrun
