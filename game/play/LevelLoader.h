#pragma once
// The play screen's song loader: fetches a song's MIDI file through the downloaded-asset cache, reads
// track 1 (tile notes) and track 0 (playback notes) and reports the result by events. The lists are in
// note-off order; the receiver sorts them. A new download supersedes one still running: only the latest
// answers, none answers after CancelDownload, and none once the loader is destroyed. A download nobody
// waits for any more (superseded, cancelled, or the loader disabled or destroyed) has its transfer aborted.
// Songs are fetched within the cache's song limits (size and whole duration).
#include <memory>
#include <string>

#include "game/foundation/AssetDownloader.h"
#include "game/play/LevelDataModel.h"
#include "game/play/SongEvent.h"
#include "platform/engine/Component.h"
#include "platform/engine/WebRequest.h"

namespace Nuvo::Keyrun {

class LevelLoader : public engine::Component {
public:
    static constexpr int NoteTrack = 1;
    static constexpr int PlaybackTrack = 0;
    // Seconds without download progress before the cache gives up.
    static constexpr float DOWNLOAD_STALL_SECONDS = 15.0f;

    // (success, level): the level is null on failure.
    SongEvent<bool, std::shared_ptr<LevelDataModel>> OnSongParsed;
    // The cache's error text, unchanged.
    SongEvent<const std::string&> OnDownloadSongError;
    // 0 to 1.
    SongEvent<float> OnDownloadSongProgress;

    // The record being built.
    std::shared_ptr<LevelDataModel> m_levelData;

    void Initialize() {}
    // Starts the download of songData's file at its version; answers later through the events. A null
    // song reports an error at once.
    void DownLoadAndCacheSongData(SongDataModelRef songData);

    // Drops every answer of the download still running (its screen's visit ended) and aborts its transfer.
    void CancelDownload();
    void OnDisable() override;
    void OnDestroy() override;
    // Whether a download is in flight for this loader.
    bool IsDownloading() const { return download_ && !download_->IsOver(); }

    // The cache's callbacks.
    void OnLevelDownloadCompleted(engine::WebRequest& download);
    void OnError(const std::string& error);
    void OnProgressChanged(float progress);

    // Reads the file's bytes into m_levelData and raises OnSongParsed; used by OnLevelDownloadCompleted.
    void ParseSongBytes(const std::vector<uint8_t>& bytes);

private:
    // Only the latest download answers.
    int downloadGeneration_ = 0;
    AssetDownloader::DownloadHandle download_;
};

}  // namespace Nuvo::Keyrun
