#pragma once
// The game-state record, kept as JSON text in the game-state file.
#include <string>

namespace Nuvo::Keyrun {

class GameDataModel {
public:
    // App starts: raised by one at every start-up load.
    int numStart = 0;
    // storeID of the song that last reached the result screen.
    std::string lastPlaySongID;

    template <class V>
    void Fields(V& v) {
        v("numStart", numStart);
        v("lastPlaySongID", lastPlaySongID);
    }
};

}  // namespace Nuvo::Keyrun
