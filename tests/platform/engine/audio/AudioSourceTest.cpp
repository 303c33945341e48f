/*
 * Drives a source on a game object and listens to what the mixer makes of it. The null device
 * renders when asked, so time passes for the voices just as far as a test pulls frames, and
 * results can be checked to the exact frame. Clips hold a constant level, which lets an output
 * sample be read as the sum of clip level times volume over the sounding voices. Stopped or
 * changed voices ramp over FadeFrames, so checks after a change render a little more than that and
 * look at the last sample.
 */
#include "platform/engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/audio/NullAudioDevice.h"
#include "tests/platform/engine/audio/AudioTestUtil.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using audiotest::Constant;

namespace {

class AudioSourceTest : public testsupport::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Audio::Init(AudioDeviceKind::Null);
        object = &GameObject::Create("speaker");
        source = &object->AddComponent<AudioSource>();
        source->SetPlayOnAwake(false);
    }
    // Left channel of the next frames.
    std::vector<float> Left(int frames) {
        // Rendering moves the mix on, so successive calls return successive stretches of sound.
        // The samples are stereo pairs, with left at the even places.
        auto s = Audio::NullDevice()->Render(frames);
        std::vector<float> l;
        for (int i = 0; i < frames; ++i) l.push_back(s[size_t(2 * i)]);
        return l;
    }
    GameObject* object = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlayRunsTheClipAtTheSourceVolumeUntilStopped) {
    source->SetClip(Constant(0.5f, 48000));
    source->SetVolume(0.5f);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(Left(480)[0], 0.25f);
    // 480 frames at 48000 Hz are 0.01 s.
    EXPECT_NEAR(source->Time(), 0.01f, 1e-6f);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    auto after = Left(Audio::Mixer().FadeFrames() + 10);
    EXPECT_EQ(after.back(), 0.f);
}

TEST_F(AudioSourceTest, PlayDelayedStartsOnTheExactFrame) {
    source->SetClip(Constant(0.5f, 100));
    source->PlayDelayed(0.01f);  // 480 frames at 48 kHz
    EXPECT_TRUE(source->IsPlaying());
    auto l = Left(1000);
    // Frames 0 to 479 are the delay, 480 to 579 the clip's 100 frames, and 580 is silent again.
    EXPECT_EQ(l[479], 0.f);
    EXPECT_FLOAT_EQ(l[480], 0.5f);
    EXPECT_FLOAT_EQ(l[579], 0.5f);
    EXPECT_EQ(l[580], 0.f);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PlayAgainRestartsAndOneShotsOverlap) {
    source->SetClip(Constant(0.25f, 48000));
    source->Play();
    Left(1000);
    source->Play();
    EXPECT_NEAR(source->Time(), 0.0, 1e-9);
    source->PlayOneShot(Constant(0.125f, 48000), 2.f);
    auto l = Left(Audio::Mixer().FadeFrames() + 10);
    // The cut voice has faded; the restarted one and the one-shot remain.
    EXPECT_FLOAT_EQ(l.back(), 0.25f + 0.25f);
    // The faded voice must also be gone from the mixer, not merely silent.
    EXPECT_EQ(Audio::Mixer().ActiveVoices(), 2);
}

TEST_F(AudioSourceTest, MuteAndVolumeReachVoicesAlreadySounding) {
    source->SetClip(Constant(0.5f, 48000));
    source->Play();
    source->PlayOneShot(Constant(0.25f, 48000));
    Left(100);
    const int settle = Audio::Mixer().FadeFrames() + 10;
    source->SetMute(true);
    EXPECT_EQ(Left(settle).back(), 0.f);
    EXPECT_TRUE(source->IsPlaying());
    source->SetMute(false);
    source->SetVolume(0.5f);
    // Volume scales the clip and the one-shot alike: (0.5 + 0.25) * 0.5 = 0.375.
    EXPECT_FLOAT_EQ(Left(settle).back(), 0.375f);
}

TEST_F(AudioSourceTest, OneShotAloneDoesNotCountAsPlaying) {
    source->PlayOneShot(Constant(0.5f, 1000));
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FLOAT_EQ(Left(1)[0], 0.5f);
}

TEST_F(AudioSourceTest, DisablingStopsAndADisabledSourceDoesNotPlay) {
    source->SetClip(Constant(0.5f, 48000));
    source->Play();
    source->PlayOneShot(Constant(0.5f, 48000));
    object->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Left(Audio::Mixer().FadeFrames() + 10).back(), 0.f);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(LogLines().Contains("cannot play while the source is disabled", LogLevel::Warning));
}

TEST_F(AudioSourceTest, DestroyingStopsItsVoices) {
    source->SetClip(Constant(0.5f, 48000));
    source->Play();
    GameObject::Destroy(*object);
    // The destruction is carried out as the frame runs, so one has to pass before listening.
    RunFrames(1);
    EXPECT_EQ(Left(Audio::Mixer().FadeFrames() + 10).back(), 0.f);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsTheClipWhenTheSourceIsEnabled) {
    auto& other = GameObject::Create("later");
    // Made inactive first, so the clip can be set before the source is enabled for the first time.
    other.SetActive(false);
    auto& s = other.AddComponent<AudioSource>();
    s.SetClip(Constant(0.5f, 48000));
    EXPECT_FALSE(s.IsPlaying());
    other.SetActive(true);
    EXPECT_TRUE(s.IsPlaying());
}

}  // namespace
