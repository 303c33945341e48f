/*
 * Runs the song loader against a local HTTP server and checks what it reports through its parse,
 * error and progress events. SetUp subscribes handlers that write into one shared record; a test
 * then starts a download and pumps frames in real time until an answer lands there. Parsing is
 * also driven straight from bytes, without the network, and the event type is tested on its own.
 * The handlers append, so a test that wants a second answer has to clear the record first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/foundation/AssetDownloader.h"
#include "game/play/LevelLoader.h"
#include "platform/engine/GameObject.h"
#include "platform/midi/MidiWriter.h"
#include "tests/support/HttpServer.h"
#include "tests/support/WorldFixture.h"

namespace {

using Nuvo::Keyrun::LevelDataModel;
using Nuvo::Keyrun::LevelLoader;
using Nuvo::Keyrun::SongDataModel;
using testsupport::Reply;

// Tempo 600000 gives 100 quarters a minute and the signature's power 3 means eighths, so the
// loader's BPM is 100 * 8 / 4 = 200. On track 0 note 52 ends at tick 360, before note 48 at 480,
// although 48 starts first; that makes start order and end order distinguishable.
std::vector<uint8_t> TwoTrackSong() {
    midi::MidiWriter w(480);
    w.AddTrack("playback");
    w.AddTrack("tiles");
    w.AddTempo(0, 0, 600000);
    w.AddTimeSignature(0, 0, 6, 3);
    w.AddNote(0, 0, 480, 48, 100);
    w.AddNote(0, 240, 120, 52, 100);
    w.AddNote(1, 0, 960, 72, 110);
    return w.Write();
}

// Done turns true on the first parse result or error. Progress reports alone do not end a wait.
struct Heard {
    std::vector<std::pair<bool, std::shared_ptr<LevelDataModel>>> parsed;
    std::vector<std::string> errors;
    std::vector<float> progress;
    bool Done() const { return !parsed.empty() || !errors.empty(); }
};

class LevelLoaderTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        loader_ = &engine::GameObject::Create("SongLoader").AddComponent<LevelLoader>();
        // The handlers capture a copy of the shared pointer instead of the fixture, so the record
        // stays valid for as long as a handler exists.
        auto heard = heard_;
        loader_->OnSongParsed += [heard](bool ok, std::shared_ptr<LevelDataModel> level) {
            heard->parsed.emplace_back(ok, std::move(level));
        };
        loader_->OnDownloadSongError += [heard](const std::string& e) { heard->errors.push_back(e); };
        loader_->OnDownloadSongProgress += [heard](float p) { heard->progress.push_back(p); };
        AssetDownloader::SetStallTimeoutOverride(1.0);
    }

    // Songs made here share one store ID, so two of them in a test differ by URL alone unless a
    // version is passed.
    std::shared_ptr<SongDataModel> Song(const std::string& path, int version = 1) {
        auto song = std::make_shared<SongDataModel>();
        song->songURL = server_.Url(path);
        song->version = version;
        song->storeID = "12";
        return song;
    }

    // The server answers in wall-clock time, so each game frame is given the real time since the
    // last one. Returns false on timeout, and returns true at once if an answer is already
    // recorded.
    bool RunRealtime(double seconds = 10) {
        auto start = std::chrono::steady_clock::now();
        auto last = start;
        while (!heard_->Done()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            auto now = std::chrono::steady_clock::now();
            if (now - start > std::chrono::duration<double>(seconds)) return false;
            RunFrames(1, std::chrono::duration<double>(now - last).count());
            last = now;
        }
        return true;
    }

    testsupport::HttpServer server_;
    LevelLoader* loader_ = nullptr;
    std::shared_ptr<Heard> heard_ = std::make_shared<Heard>();
};

TEST_F(LevelLoaderTest, ADownloadedSongGivesTrackOneAsTileNotesAndTrackZeroAsPlayback) {
    auto bytes = TwoTrackSong();
    server_.Get("/song.mid", Reply::Ok(std::string(bytes.begin(), bytes.end()), "audio/midi"));
    auto song = Song("/song.mid");
    loader_->DownLoadAndCacheSongData(song);
    ASSERT_TRUE(RunRealtime());
    ASSERT_EQ(heard_->parsed.size(), 1u);
    ASSERT_TRUE(heard_->parsed[0].first);
    auto level = heard_->parsed[0].second;
    ASSERT_TRUE(level);
    EXPECT_EQ(level, loader_->m_levelData);
    // Compares addresses: the level must hold the very song object that was requested, not an
    // equal one.
    EXPECT_EQ(level->songData.get(), song.get());
    EXPECT_EQ(level->BPM, 200);
    EXPECT_EQ(level->denominator, 3);
    EXPECT_EQ(level->tickPerQuarterNote, 480);
    ASSERT_EQ(level->noteData.size(), 1u);
    EXPECT_EQ(level->noteData[0].nodeID, 72);
    ASSERT_EQ(level->playbackData.size(), 2u);
    EXPECT_EQ(level->playbackData[0].nodeID, 52);  // note-off order: the receiver sorts
    EXPECT_TRUE(LogLines().Contains("level loaded: SongLoader"));
}

TEST_F(LevelLoaderTest, OnlyTheLatestDownloadAnswers) {
    auto bytes = TwoTrackSong();
    server_.Get("/slow.mid", Reply::Status(500, "late").Delay(0.3));
    server_.Get("/song.mid", Reply::Ok(std::string(bytes.begin(), bytes.end()), "audio/midi"));
    loader_->DownLoadAndCacheSongData(Song("/slow.mid"));
    auto song = Song("/song.mid");
    loader_->DownLoadAndCacheSongData(song);
    ASSERT_TRUE(RunRealtime());
    // The slow reply is held for 0.3 s. Sleeping 0.4 s and then running frames gives the stale
    // error time to arrive, so its absence means it was dropped.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    RunFrames(30);
    EXPECT_TRUE(heard_->errors.empty());
    ASSERT_EQ(heard_->parsed.size(), 1u);
    EXPECT_EQ(heard_->parsed[0].second->songData.get(), song.get());
}

TEST_F(LevelLoaderTest, AFileWithoutTrackOneOrUnreadableFailsWithoutALevel) {
    midi::MidiWriter one(480);
    one.AddTrack();
    one.AddNote(0, 0, 480, 60, 100);
    const auto oneTrack = one.Write();
    const std::vector<uint8_t> junk = {1, 2, 3, 4};
    for (const auto* bytes : {&oneTrack, &junk}) {
        heard_->parsed.clear();
        // A level from an earlier load is put in place first, so handing that old level out with
        // the failure would be caught.
        loader_->m_levelData = std::make_shared<LevelDataModel>();
        loader_->ParseSongBytes(*bytes);
        ASSERT_EQ(heard_->parsed.size(), 1u);
        EXPECT_FALSE(heard_->parsed[0].first);
        EXPECT_FALSE(heard_->parsed[0].second);
    }
}

TEST_F(LevelLoaderTest, ADownloadFailurePassesTheCachesErrorOnAndParsesNothing) {
    server_.Get("/missing.mid", Reply::Status(404, "gone"));
    loader_->DownLoadAndCacheSongData(Song("/missing.mid"));
    ASSERT_TRUE(RunRealtime());
    EXPECT_TRUE(heard_->parsed.empty());
    ASSERT_EQ(heard_->errors.size(), 1u);
    EXPECT_FALSE(heard_->errors[0].empty());

    heard_->errors.clear();
    // No frames run after this call, so a null song has to be answered with an error before it
    // returns.
    loader_->DownLoadAndCacheSongData(nullptr);
    EXPECT_EQ(heard_->errors.size(), 1u);
}

TEST_F(LevelLoaderTest, HandlersAddedTwiceAndRemovedRunOnceAndEventsWithoutHandlersAreSkipped) {
    Nuvo::Keyrun::SongEvent<float> event;
    EXPECT_FALSE(event);
    event(0.5f);  // nothing registered
    int calls = 0;
    Nuvo::Keyrun::SongEvent<float>::Handler handler = [&calls](float) { ++calls; };
    event += handler;
    event -= handler;
    // Added, removed and added again leaves one registration, hence one call for the event below.
    event += handler;
    event(0.5f);
    EXPECT_EQ(calls, 1);
    event -= handler;
    EXPECT_FALSE(event);

    // Drops the recorder subscribed in SetUp. The progress callback then fires an event without
    // handlers, which must do nothing.
    loader_->OnDownloadSongProgress.Clear();
    loader_->OnProgressChanged(0.5f);
    EXPECT_TRUE(heard_->progress.empty());
}

}  // namespace
