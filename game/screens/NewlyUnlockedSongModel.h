#pragma once
// The record the unlocked-songs popup is opened with: the songs a level gained has unlocked.
// TODO(unlocked-songs popup): stand-in; the popup that lists and offers these songs comes later.
#include <vector>

#include "game/player/SongDataModel.h"

namespace Nuvo::Keyrun {

class NewlyUnlockedSongModel {
public:
    std::vector<SongDataModelRef> newlyUnlockedSongs;
};

}  // namespace Nuvo::Keyrun
