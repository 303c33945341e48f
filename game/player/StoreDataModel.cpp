/*
 * Finds a song by scanning the full list in order, skipping empty entries.
 */
#include "game/player/StoreDataModel.h"

namespace Nuvo::Keyrun {

SongDataModelRef StoreDataModel::GetSongDataModelById(int id) const {
    for (const auto& song : listAllSongs)
        if (song && song->ID == id) return song;
    return {};
}

}  // namespace Nuvo::Keyrun
