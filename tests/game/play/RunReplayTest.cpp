// A recorded touch log of a whole run of a shipped song (presses in time, long tiles held to their top,
// a miss, a revive by rewarded video, the song played through to its third star, a wrong press, the
// result screen) replayed on the real play screen at a fixed frame step gives the same outcome every
// time: score, stars, the trace of tiles judged and of the run's states, and the piano's start list,
// hashed and checked against a stored value. Any change that alters how a run turns out fails here.
//
// When a change is meant to alter the outcome, check the trace the failure writes and take its hash.
// When the run itself must change (a different script), record the log again:
//   KEYRUN_RECORD_TOUCHLOG=1 build/tests/game_tests --gtest_filter='*RunReplay*/0'
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/play/Counter.h"
#include "game/play/MidiPlayer.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/ui/Widget.h"
#include "tests/game/play/PlayScreenFixture.h"
#include "tests/support/ScriptedPlayer.h"

namespace {

using namespace playscreen;
using Nuvo::Keyrun::TileData;
using testsupport::ScriptedPlayer;

constexpr const char* SONG = "twinkle";
constexpr std::uint32_t SEED = 20261227;
// FNV-1a of the replay's trace.
constexpr std::uint64_t GOLDEN_TRACE_HASH = 0x1e13104d76a223adULL;

std::string LogPath() { return std::string(KEYRUN_TEST_DATA_DIR) + "/twinkle_run.touchlog"; }

std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

// One finger event of the log, at a frame counted from the first frame the start tile can be pressed.
struct TouchEvent {
    int frame = 0;
    int finger = 0;
    char phase = 'B';  // B began, M moved, E ended
    engine::Vec2 at;
};

struct TouchLog {
    std::vector<TouchEvent> events;
    int endFrame = 0;

    bool Read(const std::string& path) {
        std::ifstream in(path);
        std::string word;
        while (in >> word) {
            if (word == "end") {
                in >> endFrame;
                continue;
            }
            TouchEvent e;
            e.frame = std::stoi(word);
            in >> e.finger >> e.phase >> e.at.x >> e.at.y;
            events.push_back(e);
        }
        return endFrame > 0 && !events.empty();
    }
    bool Write(const std::string& path) const {
        std::ofstream out(path);
        char line[128];
        for (const auto& e : events) {
            std::snprintf(line, sizeof line, "%d %d %c %.3f %.3f\n", e.frame, e.finger, e.phase, e.at.x, e.at.y);
            out << line;
        }
        out << "end " << endFrame << "\n";
        return static_cast<bool>(out);
    }
};

class RunReplayTest : public PlayScreenFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        PlayScreenFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        KeyrunGamePlay::fixedRandomSeed = SEED;
        Nuvo::Keyrun::GameManager::Instance()->LoadStoreDataFromLocal();
        MidiPlayer::Instance()->Initialize();
        ASSERT_TRUE(RunUntil([] { return MidiPlayer::Instance()->IsInitialized(); }, 600));
        VideosReady();
    }
    void TearDown() override {
        KeyrunGamePlay::fixedRandomSeed.reset();
        PlayScreenFixture::TearDown();
    }

    // Idle frames (the parameter: when a run starts must not matter), then the song, until its start
    // tile can be pressed: the log's frame 0.
    void OpenRun() {
        RunFrames(GetParam());
        SongDataModelRef song;
        for (auto& s : Nuvo::Keyrun::GameManager::Instance()->StoreData()->listAllSongs)
            if (s->storeID == SONG) song = s;
        ASSERT_NE(song, nullptr);
        ASSERT_TRUE(OpenAndWaitReady(song));
        ScriptedPlayer player(*Screen()->playfield, {1080, 1920}, Game());
        ASSERT_TRUE(player.WaitStartPressable());
    }

    // The scripted player's run, with every finger event it makes.
    void Record(TouchLog& log) {
        auto* game = Game();
        ScriptedPlayer player(*Screen()->playfield, {1080, 1920}, game);
        const int frame0 = engine::Time::FrameCount();
        player.onInject = [&](int finger, engine::TouchPhase phase, engine::Vec2 at) {
            const char c = phase == engine::TouchPhase::Began ? 'B' : phase == engine::TouchPhase::Moved ? 'M' : 'E';
            log.events.push_back({engine::Time::FrameCount() - frame0, finger, c, at});
        };
        auto tapUi = [&](engine::Component* c) {
            ASSERT_NE(c, nullptr);
            player.TapAt(ui::Widget::Of(c->GetGameObject())->ScreenRect().Center());
            player.Frames(1);
        };
        const int n = game->GetTotalTitles();
        ASSERT_TRUE(player.TapStart());
        ASSERT_GE(player.PlayUntil([&] { return game->numTileConsumed >= n / 2; }, n), n / 2);
        // The miss: nobody presses the next tile; the popup offers a revive, taken by video.
        ASSERT_TRUE(player.WaitUntil([this] { return PopupOpen(); }, 60 * 20));
        ASSERT_NO_FATAL_FAILURE(tapUi(Popup()->continueButton.Get()));
        ASSERT_TRUE(player.WaitUntil([this] { return !PopupOpen(); }, 60 * 5));
        ASSERT_TRUE(player.WaitForState(RunState::Continue, 120));
        ASSERT_TRUE(player.TapStart());
        // Through the rest of the song to its third star, then a wrong press, and the result screen.
        player.PlayUntil([&] { return game->numTileConsumed >= n + 3; }, 2 * n);
        ASSERT_GE(game->numTileConsumed, n + 3);
        auto* next = player.NextTile();
        ASSERT_NE(next, nullptr);
        ASSERT_TRUE(player.WaitTileAt(*next, 300));
        ASSERT_TRUE(player.TapWrongColumn());
        ASSERT_TRUE(player.WaitUntil([this] { return PopupOpen(); }, 60 * 20));
        ASSERT_NO_FATAL_FAILURE(tapUi(Popup()->closeButton.Get()));
        ASSERT_TRUE(player.WaitUntil([this] { return Current() == Scenes::ResultUI; }, 120));
        player.Frames(30);
        log.endFrame = engine::Time::FrameCount() - frame0;
    }

    // Replays the log frame by frame; answers the trace: the run's state, score, consumed tiles, stars
    // and field bottom at every change, each tile's press with its speed ratio, every piano start.
    std::string Replay(const TouchLog& log) {
        auto* game = Game();
        auto& field = *Screen()->playfield;
        std::ostringstream trace;
        const double t0 = engine::Time::TimeSeconds();
        int f = 0;
        MidiPlayer::Instance()->onNoteStart = [&](int id, double when) {
            trace << "note " << id << " " << std::lround((when - t0) * 1e4) << "\n";
        };
        auto playNotes = field.playTileNotes;
        field.playTileNotes = [&, playNotes](const TileData& data, float ratio) {
            trace << "tile " << f << " " << std::lround(data.startTime * 1e4) << " " << std::lround(ratio * 1e4) << "\n";
            if (playNotes) playNotes(data, ratio);
        };
        std::string last;
        std::size_t next = 0;
        for (f = 0; f <= log.endFrame; ++f) {
            for (; next < log.events.size() && log.events[next].frame == f; ++next) {
                const auto& e = log.events[next];
                if (e.phase == 'B') engine::Input::InjectTouchBegin(e.finger, e.at);
                if (e.phase == 'M') engine::Input::InjectTouchMove(e.finger, e.at);
                if (e.phase == 'E') engine::Input::InjectTouchEnd(e.finger, e.at);
            }
            RunFrames(1);
            std::ostringstream now;
            now << static_cast<int>(game->CurrentGameState()) << " " << Counter::GetQuantity(Counter::KeyScore) << " "
                << game->numTileConsumed << " " << game->currentNumStar << " " << PopupOpen() << " "
                << static_cast<int>(Current());
            if (now.str() != last) {
                last = now.str();
                trace << "frame " << f << " " << last << " " << std::lround(field.GetBottomPosition()) << "\n";
            }
        }
        field.playTileNotes = playNotes;
        MidiPlayer::Instance()->onNoteStart = nullptr;
        trace << "result " << Counter::GetQuantity(Counter::KeyScore) << " " << Counter::GetQuantity(Counter::KeyStar)
              << " " << game->GetContinueCount() << "\n";
        return trace.str();
    }
};

TEST_P(RunReplayTest, ARecordedRunReplaysToTheStoredOutcome) {
    ASSERT_NO_FATAL_FAILURE(OpenRun());
    if (std::getenv("KEYRUN_RECORD_TOUCHLOG") && GetParam() == 0) {
        TouchLog recorded;
        ASSERT_NO_FATAL_FAILURE(Record(recorded));
        ASSERT_TRUE(recorded.Write(LogPath()));
        GTEST_SKIP() << "recorded " << recorded.events.size() << " events to " << LogPath();
    }
    TouchLog log;
    ASSERT_TRUE(log.Read(LogPath())) << LogPath();
    const std::string trace = Replay(log);

    // What the log is for.
    const int n = Game()->GetTotalTitles();
    EXPECT_EQ(Current(), Scenes::ResultUI);
    EXPECT_EQ(Game()->GetContinueCount(), 1) << "one revive";
    EXPECT_GE(Game()->numTileConsumed, n + 3) << "the whole song and more";
    EXPECT_EQ(Counter::GetQuantity(Counter::KeyStar), 3);
    EXPECT_GT(Counter::GetQuantity(Counter::KeyScore), Game()->numTileConsumed) << "long tiles held to their top";
    EXPECT_NE(trace.find("note "), std::string::npos);

    const std::uint64_t hash = Fnv1a(trace);
    const std::string tracePath = ::testing::TempDir() + "run_replay_trace_" + std::to_string(GetParam()) + ".txt";
    std::ofstream(tracePath) << trace;
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%016" PRIx64, hash);
    EXPECT_EQ(hash, GOLDEN_TRACE_HASH) << "the replayed run turned out differently: its trace is in " << tracePath
                                       << ", hash " << hex;
}

INSTANTIATE_TEST_SUITE_P(IdleFramesBefore, RunReplayTest, ::testing::Values(0, 37));

}  // namespace
