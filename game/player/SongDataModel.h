#pragma once
// One catalogue song: built from one row of the catalogue CSV; it also travels inside the song tile data.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/JsonRecord.h"

namespace Nuvo::Keyrun {

// A hot or new song also appears in the catalogue's hot or new list and shows that banner on its row.
enum class SongItemType : int { Normal = 0, Hot = 1, New = 2 };

class SongDataModel {
public:
    int ID = 0;
    std::string name;
    std::string author;
    // Address of the song's Standard MIDI File.
    std::string songURL;
    // The song's key: its shipped tile data, tile-cache file, best record and bought-songs entry.
    std::string storeID;
    // Version of the song's file: a cached download or tile list of another version is not used.
    int version = 0;
    // Price in diamonds before its level unlocks it.
    int pricePrimary = 0;
    int levelToUnlock = 0;
    // Tempo cap of the run's speed.
    float maxBPM = 0;
    int tickPerTile = 0;
    float speedModifier = 0;
    // Speed factors per star; empty means the configuration's default table.
    std::vector<float> speedPerStar;
    SongItemType type = SongItemType::Normal;

    template <class V>
    void Fields(V& v) {
        v("ID", ID);
        v("name", name);
        v("author", author);
        v("songURL", songURL);
        v("storeID", storeID);
        v("version", version);
        v("pricePrimary", pricePrimary);
        v("levelToUnlock", levelToUnlock);
        v("maxBPM", maxBPM);
        v("tickPerTile", tickPerTile);
        v("speedModifier", speedModifier);
        v("speedPerStar", speedPerStar);
        v("type", type);
    }
};

// A shared song: the catalogue's lists hold the same song objects, so a change made through one list is
// seen through the others. Written and read as the song's JSON object (a read makes a new song).
class SongDataModelRef : public std::shared_ptr<SongDataModel> {
public:
    using std::shared_ptr<SongDataModel>::shared_ptr;
    SongDataModelRef() = default;
    SongDataModelRef(std::shared_ptr<SongDataModel> song) : std::shared_ptr<SongDataModel>(std::move(song)) {}

    template <class V>
    void Fields(V& v) {
        if (!*this) {
            // Writing an empty entry writes a default song and leaves the entry empty; reading makes one.
            if constexpr (std::is_same_v<V, engine::jsonrecord::Writer>) {
                SongDataModel empty;
                empty.Fields(v);
                return;
            }
            static_cast<std::shared_ptr<SongDataModel>&>(*this) = std::make_shared<SongDataModel>();
        }
        (*this)->Fields(v);
    }
};

}  // namespace Nuvo::Keyrun
