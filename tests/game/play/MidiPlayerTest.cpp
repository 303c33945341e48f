#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/play/AudioManager.h"
#include "game/play/MidiParser.h"
#include "game/play/MidiPlayer.h"
#include "game/play/TileConverter.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/audio/NullAudioDevice.h"
#include "platform/midi/MidiWriter.h"
#include "tests/support/WorldFixture.h"

namespace {

using Nuvo::Utils::AudioManager;

// A mono 16-bit WAV of `frames` samples at a constant level.
void WriteWav(const std::string& path, int rate, int frames, int16_t level) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    u32(36 + frames * 2);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(frames * 2);
    for (int i = 0; i < frames; ++i) u16(static_cast<uint16_t>(level));
}

NoteData Note(float time, int id, float volume = 1) {
    NoteData n;
    n.timeAppear = time;
    n.nodeID = id;
    n.volume = volume;
    return n;
}

class PianoTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        rate_ = engine::Audio::SampleRate();
        framesPerStep_ = rate_ / 60;
    }
    void TearDown() override {
        WorldFixture::TearDown();
        std::error_code ec;
        if (!assets_.empty()) std::filesystem::remove_all(assets_, ec);
    }
    // Short constant-level samples for the given notes only.
    void FixtureSamples(const std::vector<int>& notes, int frames = 2400) {
        assets_ = engine::Paths::MakeTempFolder("keyrun-piano");
        std::filesystem::create_directories(assets_ + "/Piano");
        for (int n : notes) WriteWav(assets_ + "/Piano/" + std::to_string(n) + ".wav", rate_, frames, 8000);
        engine::Resources::SetSearchPaths({assets_});
    }
    void LoadPiano() {
        MidiPlayer::Instance()->Initialize();
        ASSERT_TRUE(RunUntil([] { return MidiPlayer::Instance()->IsInitialized(); }, 600));
    }
    // Frames and audio in step: one game frame, then that frame's share of output.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            RunFrames(1);
            Render(framesPerStep_);
        }
    }
    // A press inside a frame, as a tile makes it: the frame's audio is mixed after it. Answers the output
    // frame of the press.
    int64_t Press(const std::vector<NoteData>& notes, float ratio, float delay) {
        RunFrames(1);
        int64_t press = static_cast<int64_t>(mix_.size() / 2);
        MidiPlayer::Instance()->PlayPianoNotes(notes, ratio, true, delay);
        Render(framesPerStep_);
        return press;
    }
    void Render(int frames) {
        auto block = engine::Audio::NullDevice()->Render(frames);
        mix_.insert(mix_.end(), block.begin(), block.end());
    }
    // Output frames at which the level rises from silence (left channel).
    std::vector<int64_t> Onsets(float threshold = 1e-4f) const {
        std::vector<int64_t> onsets;
        bool sounding = false;
        for (size_t i = 0; i < mix_.size(); i += 2) {
            bool now = std::fabs(mix_[i]) > threshold;
            if (now && !sounding) onsets.push_back(static_cast<int64_t>(i / 2));
            sounding = now;
        }
        return onsets;
    }
    int rate_ = 48000;
    int framesPerStep_ = 800;
    std::string assets_;
    std::vector<float> mix_;
};

TEST_F(PianoTest, SamplesLoadOnceAndMissingNotesHaveNone) {
    FixtureSamples({21, 60, 108});
    EXPECT_FALSE(MidiPlayer::Instance()->IsInitialized());
    MidiPlayer::Instance()->Initialize();
    MidiPlayer::Instance()->Initialize();  // a second call while loading starts nothing
    LoadPiano();
    EXPECT_EQ(AudioManager::Instance()->SoundCount(), 3u);
    EXPECT_GE(MidiPlayer::Instance()->SoundIndex(60), 0);
    EXPECT_EQ(MidiPlayer::Instance()->SoundIndex(61), -1);
    EXPECT_EQ(MidiPlayer::Instance()->SoundIndex(20), -1);
    EXPECT_FLOAT_EQ(AudioManager::Instance()->Volume(), 0.8f);
    // Notes without a sample are ignored by every play.
    MidiPlayer::Instance()->PlayPianoNote(61, -1);
    MidiPlayer::Instance()->PlayPianoNote(200, -1);
    EXPECT_EQ(engine::Audio::Mixer().ActiveVoices(), 0);
}

// Song time over the run's speed ratio, plus the tile's sound delay.
TEST_F(PianoTest, ATilesNotesSoundAtTheirSpacingOverTheSpeedRatio) {
    FixtureSamples({60, 62, 64}, 240);
    LoadPiano();
    struct Case {
        std::vector<NoteData> notes;
        float ratio;
        float delay;
        std::vector<double> expected;  // seconds after the press
    };
    const std::vector<Case> cases = {
        {{Note(0.0f, 60), Note(0.25f, 62), Note(0.5f, 64)}, 2.0f, 0.0f, {0.0, 0.125, 0.25}},
        // The second half of a pair: 0.3 s sound delay at ratio 1.5 starts 0.2 s after the press.
        {{Note(4.0f, 60), Note(4.3f, 62)}, 1.5f, 0.3f, {0.2, 0.4}},
        // A ratio that cannot time them keeps the tile's own spacing: no note waits for ever.
        {{Note(0.0f, 60), Note(0.25f, 62), Note(0.5f, 64)}, 0.0f, 0.0f, {0.0, 0.25, 0.5}},
        {{Note(0.0f, 60), Note(0.25f, 62)}, std::nanf(""), 0.0f, {0.0, 0.25}},
    };
    for (const auto& c : cases) {
        mix_.clear();
        Step(10);
        int64_t press = Press(c.notes, c.ratio, c.delay);
        Step(40);
        auto onsets = Onsets();
        ASSERT_EQ(onsets.size(), c.expected.size());
        for (size_t i = 0; i < onsets.size(); ++i)
            EXPECT_NEAR(double(onsets[i] - press) / rate_, c.expected[i], 1.5 / rate_) << "note " << i;
        EXPECT_EQ(MidiPlayer::Instance()->PendingNotes(), 0u);
    }
}

TEST_F(PianoTest, TimedNotesWaitWhileGameTimeIsFrozen) {
    FixtureSamples({60, 62}, 240);
    LoadPiano();
    engine::Time::SetTimeScale(0);
    RunFrames(1);
    MidiPlayer::Instance()->PlayPianoNotes({Note(0.0f, 60), Note(0.01f, 62)}, 1, true, 0);
    EXPECT_EQ(engine::Audio::Mixer().ActiveVoices(), 1);
    RunFrames(30);
    EXPECT_EQ(MidiPlayer::Instance()->PendingNotes(), 1u);
    engine::Time::SetTimeScale(1);
    RunFrames(2);
    EXPECT_EQ(MidiPlayer::Instance()->PendingNotes(), 0u);
}

TEST_F(PianoTest, WithoutRespectingTimesEveryNoteSoundsAtOnceAtMasterVolume) {
    FixtureSamples({60, 64}, 240);
    LoadPiano();
    MidiPlayer::Instance()->PlayPianoNotes({Note(0.0f, 60, 0.1f), Note(1.0f, 64, 0.1f)}, 1, false, 0);
    EXPECT_EQ(engine::Audio::Mixer().ActiveVoices(), 2);
    EXPECT_EQ(MidiPlayer::Instance()->PendingNotes(), 0u);
    MidiPlayer::Instance()->PlayPianoNotes({}, 1, true, 0);
    EXPECT_EQ(MidiPlayer::Instance()->PendingNotes(), 0u);
}

TEST_F(PianoTest, ASixthAndSeventhNoteStealTheTwoLongestPlayingVoices) {
    FixtureSamples({60}, 48000);
    LoadPiano();
    auto* audio = AudioManager::Instance();
    auto& mixer = engine::Audio::Mixer();
    // Five voices started one step apart: voice 0 has played longest.
    for (int i = 0; i < 5; ++i) {
        MidiPlayer::Instance()->PlayPianoNote(60, -1);
        Step(1);
    }
    auto before = audio->SfxPlayers();
    for (auto v : before) EXPECT_TRUE(mixer.IsPlaying(v));
    MidiPlayer::Instance()->PlayPianoNote(60, -1);
    MidiPlayer::Instance()->PlayPianoNote(60, -1);
    auto after = audio->SfxPlayers();
    EXPECT_FALSE(mixer.IsPlaying(before[0]));
    EXPECT_FALSE(mixer.IsPlaying(before[1]));
    EXPECT_NE(after[0], before[0]);
    EXPECT_NE(after[1], before[1]);
    for (int i = 2; i < 5; ++i) EXPECT_EQ(after[i], before[i]);
    for (auto v : after) EXPECT_TRUE(mixer.IsPlaying(v));
}

std::vector<uint8_t> ThreeChordTune() {
    // Track 0: chords {60,64} at 0, {62} at 1 beat, {65,69} at 2 beats.
    midi::MidiWriter writer(480);
    size_t track = writer.AddTrack();
    writer.AddNote(track, 0, 240, 60, 100);
    writer.AddNote(track, 0, 240, 64, 100);
    writer.AddNote(track, 480, 240, 62, 100);
    writer.AddNote(track, 960, 240, 65, 100);
    writer.AddNote(track, 960, 240, 69, 100);
    return writer.Write();
}

TEST_F(PianoTest, TheMenuTuneCyclesItsChordsAndObeysTheEffectsMute) {
    FixtureSamples({60, 62, 64, 65, 69}, 240);
    ASSERT_TRUE(MidiPlayer::Instance()->LoadSong(ThreeChordTune()));
    auto& queue = MidiPlayer::Instance()->QueueNoteData();
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue[0], (std::vector<int>{60, 64}));
    // Before the samples are loaded the queue does not move.
    MidiPlayer::Instance()->PlayNextNote();
    EXPECT_EQ(queue[0], (std::vector<int>{60, 64}));
    LoadPiano();

    std::vector<std::vector<int>> played;
    for (int i = 0; i < 5; ++i) {
        played.push_back(queue.front());
        MidiPlayer::Instance()->PlayNextNote();
    }
    EXPECT_EQ(played[3], played[0]);
    EXPECT_EQ(played[4], played[1]);
    EXPECT_EQ(played[1], std::vector<int>{62});
    EXPECT_EQ(played[2], (std::vector<int>{65, 69}));

    // Mute: the tune is silent and does not advance; tile notes and cues still sound.
    engine::Audio::Mixer().StopAll();
    Step(2);
    AudioManager::Instance()->SetMuteSFX(true);
    auto head = queue.front();
    MidiPlayer::Instance()->PlayNextNote();
    EXPECT_EQ(queue.front(), head);
    EXPECT_EQ(engine::Audio::Mixer().ActiveVoices(), 0);
    MidiPlayer::Instance()->PlayPianoNote(60, -1);
    MidiPlayer::Instance()->PlayPianoNotes({Note(0, 62)}, 1, true, 0);
    EXPECT_EQ(engine::Audio::Mixer().ActiveVoices(), 2);
    // ShouldPlay off silences the tune too.
    AudioManager::Instance()->SetMuteSFX(false);
    MidiPlayer::Instance()->SetShouldPlay(false);
    MidiPlayer::Instance()->PlayNextNote();
    EXPECT_EQ(queue.front(), head);
}

TEST_F(PianoTest, ATuneThatDoesNotReadLeavesAnEmptyQueue) {
    EXPECT_FALSE(MidiPlayer::Instance()->LoadSong(std::vector<uint8_t>{'n', 'o', 'p', 'e'}));
    EXPECT_TRUE(MidiPlayer::Instance()->QueueNoteData().empty());
    EXPECT_TRUE(MidiPlayer::Instance()->LoadSong("missing.mid", false));
    EXPECT_TRUE(MidiPlayer::Instance()->QueueNoteData().empty());
}

TEST_F(PianoTest, SwitchingTheAudioModeReloadsTheSamplesAndStoresThePreference) {
    FixtureSamples({60});
    LoadPiano();
    bool done = false;
    AudioManager::Instance()->SetAudioType(false, [&] { done = true; });  // same mode: at once
    EXPECT_TRUE(done);
    done = false;
    AudioManager::Instance()->SetAudioType(true, [&] { done = true; });
    EXPECT_EQ(engine::Prefs::GetInt(AudioManager::AUDIO_TYPE), 1);
    ASSERT_TRUE(RunUntil([&] { return done; }, 600));
    EXPECT_TRUE(MidiPlayer::Instance()->IsInitialized());
    // Best performance keeps the clips listed before and appends the samples again.
    EXPECT_EQ(AudioManager::Instance()->SoundCount(), 2u);
    done = false;
    AudioManager::Instance()->SetAudioType(false, [&] { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }, 600));
    EXPECT_EQ(AudioManager::Instance()->SoundCount(), 1u);
    EXPECT_EQ(engine::Prefs::GetInt(AudioManager::AUDIO_TYPE), 0);
}

// The shipped piano: all 88 samples from the build's generated folder, and a short phrase through the mix.
TEST_F(PianoTest, TheEightyEightSamplesLoadAndAPhraseSoundsInOrder) {
    engine::Resources::SetSearchPaths({engine::Paths::GeneratedAssetsPath()});
    if (!engine::Resources::Exists("Piano/60")) GTEST_SKIP() << "piano samples not generated";
    LoadPiano();
    for (int n = MidiPlayer::FIRST_NOTE; n <= MidiPlayer::LAST_NOTE; ++n)
        EXPECT_GE(MidiPlayer::Instance()->SoundIndex(n), 0) << n;
    EXPECT_EQ(AudioManager::Instance()->SoundCount(), 88u);

    Step(2);
    // Before the first onset everything is silent.
    for (size_t i = 0; i < mix_.size(); ++i) ASSERT_EQ(mix_[i], 0.0f);
    const std::vector<NoteData> phrase = {Note(0.0f, 60, 0.8f), Note(0.15f, 64, 0.8f), Note(0.3f, 67, 0.8f),
                                          Note(0.45f, 72, 0.8f)};
    const int64_t press = Press(phrase, 1.0f, 0.0f);
    Step(45);
    // Each note's voice started at its time: rendered frames minus frames it has played.
    auto& mixer = engine::Audio::Mixer();
    const int64_t total = static_cast<int64_t>(mix_.size() / 2);
    std::vector<int64_t> starts;
    for (auto v : AudioManager::Instance()->SfxPlayers())
        if (v && mixer.PlayedFrames(v) > 0) starts.push_back(total - mixer.PlayedFrames(v));
    std::sort(starts.begin(), starts.end());
    ASSERT_EQ(starts.size(), phrase.size());
    for (size_t i = 0; i < phrase.size(); ++i)
        EXPECT_NEAR(double(starts[i] - press) / rate_, phrase[i].timeAppear, 1.5 / rate_) << i;
    // The mix itself shows each attack: more change from sample to sample just after a note starts than
    // just before it.
    auto energy = [&](int64_t from, int64_t frames) {
        double sum = 0;
        for (int64_t f = std::max<int64_t>(from, 1); f < from + frames; ++f) {
            double d = double(mix_[2 * f]) - mix_[2 * (f - 1)];
            sum += d * d;
        }
        return sum;
    };
    const int64_t window = rate_ / 200;
    EXPECT_GT(energy(starts[0], window), 0.0);
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_GT(energy(starts[i], window), energy(starts[i] - window, window)) << "onset " << i;
}

}  // namespace

namespace {

// A song fixture as the song loader reads it: tile notes on track 1 (one per 96-tick tile), the sounding
// notes on track 0 (two per tile, the second half a tile later), 120 BPM.
std::vector<uint8_t> SongFixture(int tiles) {
    midi::MidiWriter writer(96);
    size_t playback = writer.AddTrack();
    size_t notes = writer.AddTrack();
    writer.AddTempo(playback, 0, 500000);
    const uint8_t scale[] = {60, 62, 64, 65, 67, 69, 71, 72};
    for (int i = 0; i < tiles; ++i) {
        writer.AddNote(notes, uint64_t(96 * i), 96, 60, 100);
        writer.AddNote(playback, uint64_t(96 * i), 48, scale[i % 8], 100);
        writer.AddNote(playback, uint64_t(96 * i + 48), 48, uint8_t(scale[i % 8] + 12), 90);
    }
    return writer.Write();
}

TEST_F(PianoTest, TheFirstTenTilesOfAConvertedSongSoundTheirNotesInOrder) {
    engine::Resources::SetSearchPaths({engine::Paths::GeneratedAssetsPath()});
    if (!engine::Resources::Exists("Piano/60")) GTEST_SKIP() << "piano samples not generated";
    MidiData song;
    ASSERT_EQ(MidiParser::ParseNotesData(SongFixture(12), song), 0);
    auto noteData = song.notesData[1];
    auto playbackData = song.notesData[0];
    Nuvo::Keyrun::TileConverter::SortByTime(noteData);
    Nuvo::Keyrun::TileConverter::SortByTime(playbackData);
    auto tiles = Nuvo::Keyrun::TileConverter::ConvertNotes(noteData, playbackData, 84, 108);
    ASSERT_GE(tiles.size(), 10u);
    LoadPiano();

    // A clean run at speed ratio 1: each tile pressed on the frame of its start time.
    auto& mixer = engine::Audio::Mixer();
    std::vector<int64_t> expected;
    std::map<std::pair<uint32_t, uint32_t>, int64_t> starts;  // voice -> output frame it started at
    auto collect = [&] {
        const int64_t total = static_cast<int64_t>(mix_.size() / 2);
        for (auto v : AudioManager::Instance()->SfxPlayers())
            if (v && mixer.PlayedFrames(v) > 0)
                starts.emplace(std::make_pair(v.slot, v.generation), total - mixer.PlayedFrames(v));
    };
    const double songStart = engine::Time::TimeSeconds();
    for (size_t t = 0; t < 10; ++t) {
        const auto& tile = tiles[t];
        ASSERT_FALSE(tile.notes.empty()) << "tile " << t;
        while (engine::Time::TimeSeconds() + 1.0 / 120 < songStart + tile.startTime) {
            Step(1);
            collect();
        }
        int64_t press = Press(tile.notes, 1.0f, tile.soundDelay);
        collect();
        for (const auto& note : tile.notes)
            expected.push_back(
                press +
                std::llround((note.timeAppear - tile.notes.front().timeAppear + tile.soundDelay) * rate_));
    }
    for (int i = 0; i < 60; ++i) {
        Step(1);
        collect();
    }
    std::vector<int64_t> heard;
    for (const auto& [voice, start] : starts) heard.push_back(start);
    std::sort(heard.begin(), heard.end());
    ASSERT_EQ(heard.size(), expected.size());
    for (size_t i = 0; i < heard.size(); ++i)
        EXPECT_NEAR(double(heard[i]), double(expected[i]), 2.0) << "note " << i;
    // Two notes per tile, a quarter second apart at 120 BPM.
    EXPECT_EQ(heard.size(), 20u);
    EXPECT_NEAR(double(heard[1] - heard[0]) / rate_, 0.25, 2.0 / rate_);
}

}  // namespace
