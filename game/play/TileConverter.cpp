/*
 * Fills listTilesData for the current song from shipped data, from the cache or by converting its
 * notes. SetLevelData comes first, as it supplies the song and the length bounds. PrepareTileData
 * then tries the cache and otherwise starts the conversion coroutine, which drives Walk one note
 * group at a time, saves the result and reports completion. ConvertNotes runs the same Walk in one
 * go, so both give equal tiles for equal input.
 */
#include "game/play/TileConverter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "game/foundation/Helpers.h"
#include "game/play/SaveBinarySongDataSystem.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Nuvo::Keyrun {

// Walks the note list group by group, appending tiles.
class TileConverter::Walk {
public:
    // Keeps references only, so both note lists and the output must outlive the walk. Notes must
    // be ordered by timeAppear, since only neighbours are grouped, and playback by tickAppear for
    // the binary search.
    Walk(const std::vector<NoteData>& notes, const std::vector<NoteData>& playback, int minTicks,
         int maxTicks, std::vector<TileData>& out)
        : notes_(notes), playback_(playback), minTicks_(minTicks), maxTicks_(maxTicks), out_(out) {}

    // True at once for an empty list, so Step may rely on at least one note being left.
    bool Done() const { return b_ >= notes_.size(); }
    size_t Position() const { return b_; }

    void Step() {
        const size_t n = notes_.size();
        size_t e = b_;
        while (e + 1 < n && notes_[e + 1].timeAppear == notes_[b_].timeAppear) ++e;
        const NoteData& cur = notes_[b_];
        const bool hasNext = e + 1 < n;
        const int64_t tick = cur.tickAppear;
        const int64_t length = cur.durationInTick;
        const int64_t ownEnd = tick + length;
        // The sound window runs to the next group, not to the note's own end: a note at tick 96 of
        // length 96 with the next group at 240 covers 96 up to 240. Only the last group uses its
        // own length.
        const int64_t nextOrEnd = hasNext ? int64_t{notes_[e + 1].tickAppear} : ownEnd;
        const size_t size = e - b_ + 1;
        for (size_t j = b_; j <= e; ++j) {
            TileData tile;
            tile.type = TileType::Normal;
            tile.startTime = cur.timeAppear;
            tile.startTimeInTicks = static_cast<float>(cur.tickAppear);
            int64_t start = tick;
            int64_t end = nextOrEnd;
            if (size == 1) {
                tile.subType = TileType::Normal;
            } else if (size == 2) {
                tile.subType = TileType::Dual;
                // An odd length rounds down: 97 ticks give 48, so the first half covers tick to
                // tick + 48 and the second starts there and runs to the next group.
                const auto half = static_cast<int64_t>(std::trunc(static_cast<double>(length) * 0.5));
                // The parity is that of the position in the whole list, not within the pair.
                if (j % 2 == 0) {
                    end = tick + half;
                } else {
                    tile.soundDelay = cur.duration * 0.5f;
                    start = tick + half;
                }
            } else if (size == 3) {
                tile.subType = TileType::Big;
                // The group's three notes share one start tick, so once the first has added a tile
                // the other two find it at the back and are skipped.
                if (out_.size() < 2 || out_.back().startTimeInTicks == tile.startTimeInTicks) continue;
            } else {
                continue;
            }
            // The sums are made in 64 bits so they cannot overflow; a window that does not fit an
            // int is skipped before the casts below.
            if (start < 0 || end < 0 || start > std::numeric_limits<int>::max() ||
                end > std::numeric_limits<int>::max())
                continue;
            // Scan from the first playback note at or after the start tick.
            auto first =
                std::lower_bound(playback_.begin(), playback_.end(), start,
                                 [](const NoteData& note, int64_t t) { return note.tickAppear < t; });
            AddConcurrentMidiDataByTick(tile, playback_, static_cast<int>(start), static_cast<int>(end),
                                        static_cast<int>(first - playback_.begin()));
            tile.durationInTicks = cur.durationInTick;
            tile.duration = cur.duration;
            // The test uses the note's full length, even for a Dual half. With bounds 84 and 108,
            // a length of 83 is dropped, 84 to 108 stay Normal and 109 becomes a LongNote.
            if (tile.durationInTicks < minTicks_) continue;
            tile.type = tile.durationInTicks <= maxTicks_ ? TileType::Normal : TileType::LongNote;
            out_.push_back(std::move(tile));
        }
        // Moves past the whole group even when it produced no tile, so the walk always ends.
        b_ = e + 1;
    }

private:
    const std::vector<NoteData>& notes_;
    const std::vector<NoteData>& playback_;
    int minTicks_;
    int maxTicks_;
    std::vector<TileData>& out_;
    size_t b_ = 0;
};

void TileConverter::SetLevelData(std::shared_ptr<LevelDataModel> level) {
    currentLevelData = std::move(level);
    if (!currentLevelData) return;
    denominator = currentLevelData->denominator;
    if (currentLevelData->songData) {
        ticksPerTile = currentLevelData->songData->tickPerTile;
        speedModifier = currentLevelData->songData->speedModifier;
    }
    // Rounds outwards so the range never gets narrower than the tolerance: with 0.125, 96 ticks
    // give 84 and 108, and 100 ticks give 87 and 113.
    minTickPerTile = static_cast<int>(std::floor((1.0f - tickTolerance) * static_cast<float>(ticksPerTile)));
    maxTickPerTile = static_cast<int>(std::ceil((1.0f + tickTolerance) * static_cast<float>(ticksPerTile)));
}

void TileConverter::SetTilesData(const std::shared_ptr<SongTileData>& data) {
    if (!data || !data->songDataModel || !currentLevelData || !currentLevelData->songData) return;
    // A record of another version is ignored before anything is assigned, so the list and timing
    // change together or not at all.
    if (data->songDataModel->version != currentLevelData->songData->version) return;
    listTilesData = data->titledata;
    ticksPerTile = data->songDataModel->tickPerTile;
    currentLevelData->BPM = data->BPM;
    currentLevelData->denominator = data->denominator;
    currentLevelData->tickPerQuarterNote = data->tickPerQuarterNote;
    denominator = data->denominator;
}

void TileConverter::LoadTileData() {
    if (!currentLevelData || !currentLevelData->songData) return;
    // A missing asset arrives as null, which SetTilesData ignores, leaving the present list in
    // place.
    SetTilesData(SaveBinarySongDataSystem::LoadTileDataFromResource(currentLevelData->songData->storeID));
}

void TileConverter::PrepareTileData(ProgressCallback onProgress, CompleteCallback onComplete,
                                    ErrorCallback onError) {
    if (!currentLevelData || !currentLevelData->songData) {
        Helpers::CallbackWithValue(onError, std::string("No song to prepare"));
        return;
    }
    // A new preparation replaces one still running.
    StopCoroutine(CONVERSION_TAG);
    const SongDataModel& song = *currentLevelData->songData;
    auto cached = SaveBinarySongDataSystem::LoadTileData(song.storeID);
    // A cache record of another version counts as missing; the conversion that follows saves a new
    // one under the same name.
    if (cached && cached->songDataModel && cached->songDataModel->version == song.version) {
        listTilesData = std::move(cached->titledata);
        Helpers::Callback(onComplete);
        return;
    }
    CoroutineTileData(std::move(onProgress), std::move(onComplete), std::move(onError));
}

void TileConverter::CoroutineTileData(ProgressCallback onProgress, CompleteCallback onComplete,
                                      ErrorCallback onError) {
    if (!currentLevelData) {
        Helpers::CallbackWithValue(onError, std::string("No song to prepare"));
        return;
    }
    // Repeated here because this method can also be called directly; two conversions at once would
    // append to the same list.
    StopCoroutine(CONVERSION_TAG);
    // The note lists are copied into the coroutine, which goes on after this call returns, so
    // later changes to the level's lists do not reach it.
    StartCoroutine(
        PrepareTileData(currentLevelData->noteData, currentLevelData->playbackData, currentLevelData->BPM,
                        std::move(onProgress), std::move(onComplete), std::move(onError)),
        CONVERSION_TAG);
}

engine::Routine TileConverter::PrepareTileData(std::vector<NoteData> noteData,
                                               std::vector<NoteData> playbackData, float /*bpm*/,
                                               ProgressCallback onProgress, CompleteCallback onComplete,
                                               ErrorCallback /*onError*/) {
    listTilesData = std::vector<TileData>();
    listTilesData.reserve(100);
    double lastYield = engine::Time::RealtimeSinceStartup();
    // The walk refers to this coroutine's own copies of the notes but appends straight to the
    // member list, which is therefore partly filled between yields.
    Walk walk(noteData, playbackData, minTickPerTile, maxTickPerTile, listTilesData);
    while (!walk.Done()) {
        double now = engine::Time::RealtimeSinceStartup();
        if (now - lastYield >= WORK_SECONDS_PER_FRAME) {
            // Set before the yield, so the time spent waiting for the next frame counts towards
            // the next second of work.
            lastYield = now;
            // Reports the share of notes passed, 50 of 200 as 0.25. The loop runs only while notes
            // remain, so the size is not zero and 1 is never reported.
            Helpers::CallbackWithValue(
                onProgress, static_cast<float>(walk.Position()) / static_cast<float>(noteData.size()));
            co_await engine::NextFrame{};
        }
        walk.Step();
    }
    SongTileData record;
    if (currentLevelData) record.songDataModel = currentLevelData->songData;
    // Only the song row and the tiles are filled in; PrepareTileData takes nothing but the version
    // and the tiles back from the cache.
    record.titledata = listTilesData;
    // The result is not checked: a failed save still completes, as the list in memory is whole.
    if (record.songDataModel) SaveBinarySongDataSystem::SaveTileData(record, record.songDataModel->storeID);
    co_await engine::NextFrame{};
    Helpers::Callback(onComplete);
}

std::vector<TileData> TileConverter::ConvertNotes(const std::vector<NoteData>& noteData,
                                                  const std::vector<NoteData>& playbackData, int minTicks,
                                                  int maxTicks) {
    std::vector<TileData> out;
    out.reserve(100);
    Walk walk(noteData, playbackData, minTicks, maxTicks, out);
    while (!walk.Done()) walk.Step();
    return out;
}

int TileConverter::AddConcurrentMidiDataByTick(TileData& tile, const std::vector<NoteData>& playbackData,
                                               int tickAppear, int tickEnd, int startSearchIndex) {
    if (playbackData.empty()) return 0;
    for (size_t i = static_cast<size_t>(std::max(startSearchIndex, 0)); i < playbackData.size(); ++i) {
        const int tick = playbackData[i].tickAppear;
        // The equality test lets a window of no length still take the notes exactly at its start.
        // With notes at 0, 48 and 96 and a window of 48 to 96, the note at 48 is added and the
        // answer is 2.
        if (tick == tickAppear || (tick > tickAppear && tick < tickEnd)) {
            tile.notes.push_back(playbackData[i]);
        } else if (tick < tickAppear) {
            continue;
        } else {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int TileConverter::AddConcurrentMidiDataByTime(TileData& tile, const std::vector<NoteData>& playbackData,
                                               float timeAppear, float timeEnd, int startSearchIndex) {
    if (playbackData.empty()) return 0;
    for (size_t i = static_cast<size_t>(std::max(startSearchIndex, 0)); i < playbackData.size(); ++i) {
        const float time = playbackData[i].timeAppear;
        // Compares floats exactly, so a note counts as being at the start only when its time is
        // the identical value.
        if (time == timeAppear || (time > timeAppear && time < timeEnd)) {
            tile.notes.push_back(playbackData[i]);
        } else if (time < timeAppear) {
            continue;
        } else {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TileConverter::SortByTime(std::vector<NoteData>& notes) {
    // Stability matters to Walk, which takes the first note of an equal-time group as the one that
    // sets tick and length.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const NoteData& a, const NoteData& b) { return a.timeAppear < b.timeAppear; });
}

}  // namespace Nuvo::Keyrun
