// The menu tune heard through the game's output: a scripted walk over the menus with fingers on the
// tabs and buttons, the mix read from the null audio device after every frame. Each press sounds the
// next chord; the settings screen's sound switch silences the presses, while a run's tiles still sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/play/AudioManager.h"
#include "game/play/MainGameSceneController.h"
#include "game/play/MidiPlayer.h"
#include "game/screens/MainMenuController.h"
#include "game/screens/SceneManager.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/audio/NullAudioDevice.h"
#include "platform/ui/Toggle.h"
#include "tests/game/screens/GameWalk.h"
#include "tests/support/ScriptedPlayer.h"

namespace {



class MenuTuneWalkTest : public gamewalk::GameWalk {
protected:
    // Every frame also takes the frame's share of the mix off the device, as a sound card would.
    void Wait(double seconds) override {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            RunFrames(1);
            Listen();
        }
    }
    void Listen() {
        auto* device = engine::Audio::NullDevice();
        if (!device) return;
        for (float sample : device->Render(engine::Audio::SampleRate() / 60)) peak_ = std::max(peak_, std::fabs(sample));
    }
    // The loudest sample heard while `act` and the second after it ran.
    template <class F>
    float Heard(F act) {
        Wait(4);  // what sounded before dies away (the piano's samples ring for a few seconds)
        peak_ = 0;
        act();
        Wait(1);
        return peak_;
    }

    Nuvo::Keyrun::MainMenuController* Menu() const {
        return engine::GameObject::FindObjectOfType<Nuvo::Keyrun::MainMenuController>();
    }
    void TapTab(int index) { Tap(Menu()->btns[static_cast<size_t>(index)]->GetGameObject()); }

    float peak_ = 0;
};

constexpr float AUDIBLE = 0.01f;

TEST_F(MenuTuneWalkTest, PressesSoundTheTuneUntilTheSoundIsSwitchedOffWhileTilesStillSound) {
    ASSERT_TRUE(ReachHome());
    ASSERT_TRUE(RunUntil([] { return MidiPlayer::Instance()->IsInitialized(); }, 600));
    ASSERT_NE(engine::Audio::NullDevice(), nullptr);
    auto* piano = MidiPlayer::Instance();
    ASSERT_GE(piano->QueueNoteData().size(), 2u) << "the menu tune is loaded";

    // The menus are silent until a control is pressed.
    EXPECT_LT(Heard([] {}), 1e-6f);

    // Each tab press sounds the tune's next chord.
    for (int tab : {2, 3, 4, 0}) {  // songs, awards, settings, home
        SCOPED_TRACE("tab " + std::to_string(tab));
        const std::vector<int> next = piano->QueueNoteData().front();
        EXPECT_GT(Heard([&] { TapTab(tab); }), AUDIBLE);
        EXPECT_EQ(piano->QueueNoteData().back(), next) << "the chord played went to the end of the queue";
    }
    // A button on a screen sounds too: the lives pill in the top bar opens the lives popup.
    auto* lives = engine::GameObject::Find("Lives");
    ASSERT_NE(lives, nullptr);
    EXPECT_GT(Heard([&] { Tap(*lives); }), AUDIBLE);
    Nuvo::Keyrun::SceneManager::Instance()->CloseScene();
    Wait(1);

    // The settings screen's sound switch off: presses are silent.
    TapTab(4);
    Wait(1.5);
    auto* soundSwitch = engine::GameObject::Find("SoundSwitch");
    ASSERT_NE(soundSwitch, nullptr);
    Tap(*soundSwitch);
    ASSERT_TRUE(Nuvo::Utils::AudioManager::Instance()->MuteSFX());
    for (int tab : {2, 3, 0}) {
        SCOPED_TRACE("muted, tab " + std::to_string(tab));
        EXPECT_LT(Heard([&] { TapTab(tab); }), 1e-6f);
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
    EXPECT_GT(Heard([&] { EXPECT_TRUE(player.TapStart()); }), AUDIBLE) << "the start tile";
    // The start tile's note was heard out above; what sounds now is the tiles'.
    peak_ = 0;
    for (int i = 0; i < 3; ++i) ASSERT_NE(player.PressNextAt(), nullptr) << "tile " << i;
    Wait(0.5);
    EXPECT_GT(peak_, AUDIBLE) << "the tiles";
}

}  // namespace
