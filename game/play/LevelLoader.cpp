/*
 * Fetches a song's file through the asset cache, parses its MIDI bytes into a level and reports
 * progress, errors and the result through callbacks. A counter raised by each cancel marks the
 * current download, so answers from an earlier one are dropped. The level object is made anew per
 * request and filled once the bytes have arrived.
 */
#include "game/play/LevelLoader.h"

#include "game/foundation/AssetDownloader.h"
#include "game/foundation/Helpers.h"
#include "game/play/MidiParser.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"

namespace Nuvo::Keyrun {

void LevelLoader::DownLoadAndCacheSongData(SongDataModelRef songData) {
    m_levelData = std::make_shared<LevelDataModel>();
    m_levelData->songData = songData;
    // Runs before the null check, so asking for no song also stops the previous download.
    CancelDownload();
    if (!songData) {
        OnError("No song to load");
        return;
    }
    // The download task runs on the cache's object: answer only while this loader lives.
    engine::Ref<LevelLoader> self(this);
    // The callbacks keep the number of their own download: one started at 4 goes silent as soon as
    // a cancel makes it 5.
    const int generation = downloadGeneration_;
    auto current = [self, generation] { return self && self->downloadGeneration_ == generation; };
    download_ = AssetDownloader::Instance()->DownloadAndCacheAsset(
        songData->songURL, songData->version,
        [self, current](float progress) {
            if (current()) self->OnProgressChanged(progress);
        },
        [self, current](const std::string& error) {
            if (current()) self->OnError(error);
        },
        [self, current](engine::WebRequest& request) {
            if (current()) self->OnLevelDownloadCompleted(request);
        },
        true, DOWNLOAD_STALL_SECONDS, AssetDownloader::SONG_LIMITS);
}

void LevelLoader::CancelDownload() {
    // Raised before Cancel, so a callback fired during the cancel is already outdated.
    ++downloadGeneration_;
    if (download_) download_->Cancel();
    download_.reset();
}

void LevelLoader::OnDisable() { CancelDownload(); }

void LevelLoader::OnDestroy() { CancelDownload(); }

void LevelLoader::OnLevelDownloadCompleted(engine::WebRequest& download) {
    ParseSongBytes(download.Body());
}

void LevelLoader::ParseSongBytes(const std::vector<uint8_t>& bytes) {
    // Lets bytes be parsed without a download before; the level then has no song row.
    if (!m_levelData) m_levelData = std::make_shared<LevelDataModel>();
    MidiData data;
    // Anything but 0 is a parse failure, answered with false and an empty level.
    if (MidiParser::ParseNotesData(bytes, data) != 0) {
        Helpers::CallbackWithValue(OnSongParsed, false, std::shared_ptr<LevelDataModel>());
        engine::Log::Info("level loaded: " + Name());
        return;
    }
    m_levelData->BPM = data.beatsPerMinute;
    m_levelData->denominator = data.denominator;
    m_levelData->tickPerQuarterNote = static_cast<int>(data.deltaTickPerQuarterNote);
    auto notes = data.notesData.find(NoteTrack);
    auto playback = data.notesData.find(PlaybackTrack);
    // Both tracks are required: without the tile notes or the sounding notes the song counts as
    // failed. The lists are moved, as the parsed data is local.
    if (notes != data.notesData.end() && playback != data.notesData.end()) {
        m_levelData->noteData = std::move(notes->second);
        m_levelData->playbackData = std::move(playback->second);
        Helpers::CallbackWithValue(OnSongParsed, true, m_levelData);
    } else {
        Helpers::CallbackWithValue(OnSongParsed, false, std::shared_ptr<LevelDataModel>());
    }
    engine::Log::Info("level loaded: " + Name());
}

void LevelLoader::OnError(const std::string& error) {
    Helpers::CallbackWithValue(OnDownloadSongError, error);
}

void LevelLoader::OnProgressChanged(float progress) {
    Helpers::CallbackWithValue(OnDownloadSongProgress, progress);
}

}  // namespace Nuvo::Keyrun
