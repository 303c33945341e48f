#pragma once
// The song catalogue: every song in the order of the CSV rows, and the hot and new songs (the same song
// objects as in the full list).
#include <vector>

#include "game/player/SongDataModel.h"

namespace Nuvo::Keyrun {

class StoreDataModel {
public:
    // The versions record's `store` when the catalogue was built.
    int version = 0;
    std::vector<SongDataModelRef> listAllSongs;
    std::vector<SongDataModelRef> listHotSongs;
    std::vector<SongDataModelRef> listNewSongs;

    // The first song of the full list with that ID, or none.
    SongDataModelRef GetSongDataModelById(int id) const;

    template <class V>
    void Fields(V& v) {
        v("version", version);
        v("listAllSongs", listAllSongs);
        v("listHotSongs", listHotSongs);
        v("listNewSongs", listNewSongs);
    }
};

}  // namespace Nuvo::Keyrun
