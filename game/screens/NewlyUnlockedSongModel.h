#pragma once
// The record the unlocked-songs popup is opened with: the songs that the level just reached unlocked.
// The result screen fills the list and passes the record (as a shared_ptr) as the popup's data.
#include <vector>

#include "game/player/SongDataModel.h"

namespace Nuvo::Keyrun {

class NewlyUnlockedSongModel {
public:
    std::vector<SongDataModelRef> newlyUnlockedSongs;
};

}  // namespace Nuvo::Keyrun
