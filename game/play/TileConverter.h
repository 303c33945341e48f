#pragma once
// Turns a song's sorted note lists into its tile list, or takes the list from the tile cache or shipped
// tile data. The run engine derives from it: the fields and operations below are the run engine's song
// timing and tile preparation.
//
// Conversion, by groups of notes with exactly equal timeAppear (the group's first note is the current
// note): one note makes a Normal tile; two make two Dual halves (the even index the first half, the odd
// index the second, sounding half the note later); three make one Big tile once two tiles exist; four or
// more make none. A tile sounds the playback notes from its start tick up to (not including) its end
// tick (a note exactly at the start always). Tiles from minTickPerTile to maxTickPerTile ticks long are
// Normal, longer ones LongNote, shorter ones are dropped. The conversion works for up to one second of
// real time, then yields one frame; at the end it writes the tile cache and completes one frame later.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/play/LevelDataModel.h"
#include "game/play/SongTileData.h"
#include "game/play/TileData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace Nuvo::Keyrun {

class TileConverter : public engine::Component {
public:
    using ProgressCallback = std::function<void(float)>;
    using CompleteCallback = std::function<void()>;
    using ErrorCallback = std::function<void(const std::string&)>;

    static constexpr float TICK_TOLERANCE = 0.125f;
    // Real seconds of work between yields.
    static constexpr double WORK_SECONDS_PER_FRAME = 1.0;
    // Tag of the conversion task; starting a preparation stops a conversion still running.
    static constexpr const char* CONVERSION_TAG = "TileData";

    std::shared_ptr<LevelDataModel> currentLevelData;
    int ticksPerTile = 96;
    int denominator = 2;
    float speedModifier = 1;
    float tickTolerance = TICK_TOLERANCE;
    int minTickPerTile = 84;
    int maxTickPerTile = 108;
    std::vector<TileData> listTilesData;

    // Takes the song to play and its timing; the tile length bounds follow from its tick per tile.
    void SetLevelData(std::shared_ptr<LevelDataModel> level);
    // Applies a tile record of the current song's version (list, tick per tile, timing); else nothing.
    void SetTilesData(const std::shared_ptr<SongTileData>& data);
    // Applies the current song's shipped tile data as SetTilesData does.
    void LoadTileData();

    // The tile list of the current song: from the cache when it holds the song's version (onComplete
    // runs within this call), else by conversion. onError runs at once when there is no song to prepare.
    void PrepareTileData(ProgressCallback onProgress, CompleteCallback onComplete, ErrorCallback onError);
    // Starts the conversion of the current song's notes on this component.
    void CoroutineTileData(ProgressCallback onProgress, CompleteCallback onComplete, ErrorCallback onError);
    // The conversion task of these lists (bpm and onError are not used).
    engine::Routine PrepareTileData(std::vector<NoteData> noteData, std::vector<NoteData> playbackData,
                                    float bpm, ProgressCallback onProgress, CompleteCallback onComplete,
                                    ErrorCallback onError);

    // Appends to tile.notes the playback notes from startSearchIndex on whose tick equals tickAppear or
    // lies strictly between tickAppear and tickEnd, skipping those below tickAppear. Answers the index of
    // the first note at or after tickEnd that ends the scan, -1 at the end of the list, 0 for an empty list.
    static int AddConcurrentMidiDataByTick(TileData& tile, const std::vector<NoteData>& playbackData,
                                           int tickAppear, int tickEnd, int startSearchIndex);
    // The same on timeAppear.
    static int AddConcurrentMidiDataByTime(TileData& tile, const std::vector<NoteData>& playbackData,
                                           float timeAppear, float timeEnd, int startSearchIndex);

    // Sorts a note list by timeAppear, ascending; equal times keep their order.
    static void SortByTime(std::vector<NoteData>& notes);
    // The conversion without yields or saving, for the given tile length bounds.
    static std::vector<TileData> ConvertNotes(const std::vector<NoteData>& noteData,
                                              const std::vector<NoteData>& playbackData, int minTickPerTile,
                                              int maxTickPerTile);

private:
    class Walk;
};

}  // namespace Nuvo::Keyrun
