// Plays the first thirty seconds of two shipped songs perfectly (every tile pressed on the frame it
// starts) through the game's piano into the null audio device, and writes each mix as a WAV file in the
// build's "listen" folder, so anyone can hear what the tiles play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/play/MidiPlayer.h"
#include "game/play/SaveBinarySongDataSystem.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/audio/NullAudioDevice.h"
#include "tests/support/WorldFixture.h"

namespace {

// Counted in engine time, not wall-clock time. It also sets how many seconds the silence check
// looks at and the smallest size the file may have.
constexpr double SECONDS = 30.0;

// 16-bit stereo PCM.
void WriteStereoWav(const std::string& path, const std::vector<float>& interleaved, int rate) {
    std::ofstream out(path, std::ios::binary);
    // Writes the bytes of v as they lie in memory. WAV fields are little-endian, so this relies on
    // a little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // Two bytes per sample, and the vector already counts both channels: one second at 48000 Hz is
    // 96000 floats, so 192000 bytes.
    const uint32_t bytes = static_cast<uint32_t>(interleaved.size() * 2);
    out << "RIFF";
    // The RIFF size leaves out the first 8 bytes of the file, so it is the other 36 header bytes
    // plus the data.
    u32(36 + bytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(2);
    u32(rate);
    u32(rate * 4);
    u16(4);
    u16(16);
    out << "data";
    u32(bytes);
    // The clamp must come before the scaling: 1.2 would become 39320, which wraps to -26216 in 16
    // bits and is heard as a loud click.
    for (float s : interleaved) u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.f, 1.f) * 32767))));
}

class ListenTest : public testsupport::WorldFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(ListenTest, ThirtySecondsPlayedPerfectlyGoToAWavFile) {
    engine::Resources::SetSearchPaths({engine::Paths::AssetsPath(), engine::Paths::GeneratedAssetsPath()});
    ASSERT_TRUE(engine::Resources::Exists("Piano/60")) << "the build renders the piano samples";
    auto song = Nuvo::Keyrun::SaveBinarySongDataSystem::LoadTileDataFromResource(GetParam());
    ASSERT_NE(song, nullptr) << "the build bakes songs/" << GetParam();
    ASSERT_FALSE(song->titledata.empty());

    MidiPlayer::Instance()->Initialize();
    ASSERT_TRUE(RunUntil([] { return MidiPlayer::Instance()->IsInitialized(); }, 600));

    const int rate = engine::Audio::SampleRate();
    // Audio frames in one sixtieth of a second, for example 800 at 48000 Hz. Each is a left and
    // right pair, so a block adds twice as many floats to the mix.
    const int perFrame = rate / 60;
    std::vector<float> mix;
    auto step = [&] {
        RunFrames(1);
        auto block = engine::Audio::NullDevice()->Render(perFrame);
        mix.insert(mix.end(), block.begin(), block.end());
    };
    // The run loops the song without end: a short song starts again after its last tile.
    const auto& last = song->titledata.back();
    // Takes the last tile in the list as the one that ends the song, so the tiles have to be in
    // order of start time.
    const double loopLength = last.startTime + last.duration;
    ASSERT_GT(loopLength, 0.0);
    double start = engine::Time::TimeSeconds();
    const double runStart = start;
    size_t next = 0, pressed = 0;
    while (engine::Time::TimeSeconds() - runStart < SECONDS) {
        RunFrames(1);
        if (next == song->titledata.size() && engine::Time::TimeSeconds() - start >= loopLength) {
            // Moving start by the exact loop length keeps the overshoot. If a 10 s loop is noticed
            // at 10.01 s, the new pass begins at 0.01 s, so loops don't drift.
            start += loopLength;
            next = 0;
        }
        const double now = engine::Time::TimeSeconds() - start;
        // A loop rather than a single check, because several tiles can fall due in one frame.
        while (next < song->titledata.size() && song->titledata[next].startTime <= now) {
            const auto& tile = song->titledata[next++];
            if (tile.notes.empty()) continue;
            // Pressed before this frame's Render, so the block taken next can already hold the
            // note.
            MidiPlayer::Instance()->PlayPianoNotes(tile.notes, 1.0f, true, tile.soundDelay);
            ++pressed;
        }
        auto block = engine::Audio::NullDevice()->Render(perFrame);
        mix.insert(mix.end(), block.begin(), block.end());
    }
    // This extra second also puts the file above the strict size check at the end.
    for (int i = 0; i < 60; ++i) step();  // let the last notes ring

    // What a listener needs: notes all the way through, nothing clipped.
    EXPECT_GT(pressed, 20u);
    float peak = 0;
    for (float s : mix) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.05f);
    EXPECT_LE(peak, 1.0f);
    const size_t frames = mix.size() / 2;
    int silentSeconds = 0;
    // Only whole seconds are judged, from 0 to 28. The second condition keeps the index inside the
    // mix.
    for (size_t sec = 0; sec + 1 < static_cast<size_t>(SECONDS) && (sec + 1) * rate <= frames; ++sec) {
        float secondPeak = 0;
        // Even indexes are the left channel, so silence is judged on that channel alone.
        for (size_t f = sec * rate; f < (sec + 1) * rate; ++f) secondPeak = std::max(secondPeak, std::fabs(mix[2 * f]));
        silentSeconds += secondPeak < 1e-3f;
    }
    EXPECT_LE(silentSeconds, 2) << "the song keeps sounding";

    const auto folder = std::filesystem::path(engine::Paths::GeneratedAssetsPath()).parent_path() / "listen";
    std::filesystem::create_directories(folder);
    const auto path = folder / (std::string(GetParam()) + ".wav");
    WriteStereoWav(path.string(), mix, rate);
    // Four bytes per stereo frame: 30 s at 48000 Hz is 5760000 bytes.
    EXPECT_GT(std::filesystem::file_size(path), static_cast<uintmax_t>(SECONDS * rate * 4));
}

// Each name selects the song to load and also names its WAV file, so the runs don't overwrite each
// other.
INSTANTIATE_TEST_SUITE_P(ShippedSongs, ListenTest, ::testing::Values("ode_to_joy", "fur_elise"));

}  // namespace
