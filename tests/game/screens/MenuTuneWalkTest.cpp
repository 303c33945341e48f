// The menu tune heard through the game's output: a scripted walk over the menus with fingers on the
// tabs and buttons. Each press sounds the next chord; the settings screen's sound switch silences the
// presses, while a run's tiles still sound. Heard two ways:
//   NullDevice  the mix read from the null audio device after every frame (manual clock, fast);
//   DiskFile    SDL's disk audio driver writing the mix to a raw file from its own thread while the walk
//               runs in real time; each window is read back from the file by the mixer's frame count.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/play/AudioManager.h"
#include "game/play/MainGameSceneController.h"
#include "game/play/MidiPlayer.h"
#include "game/screens/MainMenuController.h"
#include "game/screens/SceneManager.h"
#include "platform/engine/Paths.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/audio/NullAudioDevice.h"
#include "platform/ui/Toggle.h"
#include "tests/game/screens/GameWalk.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScriptedPlayer.h"

namespace {

enum class Output { NullDevice, DiskFile };

// Loudest sample and root-mean-square level of a stretch of the mix.
struct Level {
    float peak = 0;
    float rms = 0;
    double seconds = 0;
};

class MenuTuneWalkTest : public gamewalk::GameWalk, public ::testing::WithParamInterface<Output> {
protected:
    void BeforeBoot() override {
        if (GetParam() != Output::DiskFile) return;
        dir_ = engine::Paths::MakeTempFolder("keyrun-menu-tune");
        file_ = dir_ + "/mix.raw";
        driver_ = std::make_unique<testsupport::ScopedEnv>("SDL_AUDIODRIVER", "disk");
        out_ = std::make_unique<testsupport::ScopedEnv>("SDL_DISKAUDIOFILE", file_);
        ASSERT_TRUE(engine::Audio::Init(engine::AudioDeviceKind::Sdl)) << "the SDL disk driver did not open";
        ASSERT_EQ(engine::Audio::Device().Name(), "sdl/disk");
        channels_ = engine::Audio::Device().Format().channels;
        ASSERT_GT(channels_, 0);
    }
    void TearDown() override {
        GameWalk::TearDown();  // closes the output
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    bool Disk() const { return GetParam() == Output::DiskFile; }
    int Rate() const { return engine::Audio::SampleRate(); }
    int64_t MixedFrames() const { return engine::Audio::Mixer().FramesMixed(); }

    // Every frame also takes the frame's share of the mix: off the null device, as a sound card would,
    // or, with the disk driver, by keeping the walk at the pace of the driver's real-time thread.
    void Wait(double seconds) override {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            RunFrames(1);
            if (Disk()) {
                std::this_thread::sleep_until(start + std::chrono::microseconds(int64_t(i + 1) * 1000000 / 60));
            } else if (auto* device = engine::Audio::NullDevice()) {
                for (float sample : device->Render(Rate() / 60)) {
                    nullPeak_ = std::max(nullPeak_, std::fabs(sample));
                    nullSquares_ += double(sample) * sample;
                    ++nullSamples_;
                }
            }
        }
    }

    // The level heard from now on, read by Heard().
    void Mark() {
        channels_ = engine::Audio::Device().Format().channels;
        nullPeak_ = 0;
        nullSquares_ = 0;
        nullSamples_ = 0;
        markFrame_ = MixedFrames();
    }
    Level SinceMark() {
        if (!Disk()) {
            const double n = double(std::max<int64_t>(nullSamples_, 1));
            return {nullPeak_, float(std::sqrt(nullSquares_ / n)), double(nullSamples_) / channels_ / Rate()};
        }
        // The driver's writes trail the mix by a buffer or two; what was mixed before that is in the file.
        const int64_t end = MixedFrames() - Rate() / 10;
        return FileLevel(markFrame_, end);
    }
    Level FileLevel(int64_t from, int64_t to) {
        Level level;
        if (to <= from) return level;
        const auto bytesPerFrame = static_cast<std::streamoff>(sizeof(float) * size_t(channels_));
        for (int tries = 0; tries < 100; ++tries) {  // until the driver's writes have reached `to`
            std::error_code error;
            const auto size = std::filesystem::file_size(file_, error);
            if (!error && static_cast<std::streamoff>(size) >= to * bytesPerFrame) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::ifstream in(file_, std::ios::binary);
        in.seekg(from * bytesPerFrame);
        std::vector<float> samples(static_cast<size_t>((to - from) * channels_));
        in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
        samples.resize(static_cast<size_t>(in.gcount()) / sizeof(float));
        double squares = 0;
        for (float s : samples) {
            level.peak = std::max(level.peak, std::fabs(s));
            squares += double(s) * s;
        }
        level.rms = samples.empty() ? 0 : float(std::sqrt(squares / double(samples.size())));
        level.seconds = double(samples.size()) / channels_ / Rate();
        return level;
    }

    // The level of the mix while `act` and the second after it ran, after `settle` seconds (the piano's
    // samples ring for a few seconds; 4 s leaves silence); noted under `what` for the figures, with the
    // level of the last quarter second before `act` in `before`.
    template <class F>
    Level Heard(const std::string& what, double settle, F act, Level* before = nullptr) {
        Wait(std::max(0.0, settle - 0.25));
        Mark();
        Wait(std::min(settle, 0.25));
        const Level last = SinceMark();
        if (before) *before = last;
        Mark();
        act();
        Wait(1);
        const Level level = SinceMark();
        std::ostringstream line;
        line << what << ": peak " << level.peak << ", rms " << level.rms << " over " << level.seconds
             << " s (before it: peak " << last.peak << ")";
        figures_.push_back(line.str());
        return level;
    }

    Nuvo::Keyrun::MainMenuController* Menu() const {
        return engine::GameObject::FindObjectOfType<Nuvo::Keyrun::MainMenuController>();
    }
    void TapTab(int index) { Tap(Menu()->btns[static_cast<size_t>(index)]->GetGameObject()); }

    std::vector<std::string> figures_;

private:
    std::string dir_, file_;
    std::unique_ptr<testsupport::ScopedEnv> driver_, out_;
    int channels_ = 2;
    int64_t markFrame_ = 0;
    float nullPeak_ = 0;
    double nullSquares_ = 0;
    int64_t nullSamples_ = 0;
};

constexpr float AUDIBLE = 0.01f;
constexpr float SILENT = 1e-6f;
constexpr double QUIET = 4;   // seconds after which the piano is silent
constexpr double SPACED = 2;  // seconds between presses that must each be heard
// A press is heard when the mix after it is audible and at least twice as loud as the tail before it.
void ExpectHeard(const Level& after, const Level& before) {
    EXPECT_GT(after.peak, AUDIBLE);
    EXPECT_GT(after.peak, 2 * before.peak);
}

TEST_P(MenuTuneWalkTest, PressesSoundTheTuneUntilTheSoundIsSwitchedOffWhileTilesStillSound) {
    ASSERT_TRUE(ReachHome());
    ASSERT_TRUE(RunUntil([] { return MidiPlayer::Instance()->IsInitialized(); }, 600));
    if (!Disk()) ASSERT_NE(engine::Audio::NullDevice(), nullptr);
    auto* piano = MidiPlayer::Instance();
    ASSERT_GE(piano->QueueNoteData().size(), 2u) << "the menu tune is loaded";

    // The menus are silent until a control is pressed.
    EXPECT_LT(Heard("no press", QUIET, [] {}).peak, SILENT);

    // Each tab press sounds the tune's next chord.
    const char* names[] = {"home", "online", "songs", "awards", "settings"};
    Level before;
    for (int tab : {2, 3, 4, 0}) {  // songs, awards, settings, home
        SCOPED_TRACE("tab " + std::to_string(tab));
        const std::vector<int> next = piano->QueueNoteData().front();
        ExpectHeard(Heard(std::string("tab ") + names[tab], SPACED, [&] { TapTab(tab); }, &before), before);
        EXPECT_EQ(piano->QueueNoteData().back(), next) << "the chord played went to the end of the queue";
    }
    // A button on a screen sounds too: the lives pill in the top bar opens the lives popup.
    auto* lives = engine::GameObject::Find("Lives");
    ASSERT_NE(lives, nullptr);
    ExpectHeard(Heard("lives button", SPACED, [&] { Tap(*lives); }, &before), before);
    Nuvo::Keyrun::SceneManager::Instance()->CloseScene();
    Wait(1);

    // The settings screen's sound switch off: presses are silent.
    TapTab(4);
    Wait(1.5);
    auto* soundSwitch = engine::GameObject::Find("SoundSwitch");
    ASSERT_NE(soundSwitch, nullptr);
    Tap(*soundSwitch);
    ASSERT_TRUE(Nuvo::Utils::AudioManager::Instance()->MuteSFX());
    double settle = QUIET;  // then nothing sounds between the presses
    for (int tab : {2, 3, 0}) {
        SCOPED_TRACE("muted, tab " + std::to_string(tab));
        EXPECT_LT(Heard(std::string("sound off, tab ") + names[tab], settle, [&] { TapTab(tab); }).peak, SILENT);
        settle = 0;
    }

    // A run still sounds its tiles: the start tile, then the tiles pressed in time.
    Wait(1.5);
    auto* home = dynamic_cast<Nuvo::Keyrun::HomeSceneController*>(nav->FindScene("HomeUI"));
    ASSERT_NE(home, nullptr);
    ASSERT_FALSE(home->Rows().empty());
    Tap(*home->Rows()[0].root);
    ASSERT_TRUE(RunUntil([this] { return nav->CurrentScreen() == "MainGame" && !nav->IsBusy(); }, 600));
    auto* play = dynamic_cast<Nuvo::Keyrun::MainGameSceneController*>(nav->FindScene("MainGame"));
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->playfield, nullptr);
    testsupport::ScriptedPlayer player(*play->playfield, {1080, 1920}, play->gamelogic.Get());
    ASSERT_TRUE(player.WaitStartPressable(60 * 20));
    ExpectHeard(Heard("sound off, start tile", QUIET, [&] { EXPECT_TRUE(player.TapStart()); }, &before), before);
    // Within a second of the start tile, the tiles pressed in time sound their own notes.
    const Level tiles = Heard("sound off, three tiles", 0, [&] {
        for (int i = 0; i < 3; ++i) ASSERT_NE(player.PressNextAt(), nullptr) << "tile " << i;
    });
    EXPECT_GT(tiles.peak, AUDIBLE);

    std::ostringstream all;
    for (const std::string& line : figures_) all << "  " << line << "\n";
    std::cout << (Disk() ? "Disk audio" : "Null device") << " figures:\n" << all.str();
    RecordProperty("figures", all.str());
}

INSTANTIATE_TEST_SUITE_P(Outputs, MenuTuneWalkTest, ::testing::Values(Output::NullDevice, Output::DiskFile),
                         [](const auto& info) { return info.param == Output::DiskFile ? "DiskFile" : "NullDevice"; });

}  // namespace
