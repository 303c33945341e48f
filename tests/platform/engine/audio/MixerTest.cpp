/*
 * Plays short known clips through a mixer and checks the rendered samples one by one, so timing,
 * gain, limiting and voice lifetime are pinned to exact frames. No sound card or real-time clock
 * drives the mix: it advances only when a test calls Render on the null device, which makes a
 * frame index in the output a point in mixer time. Output is interleaved stereo, read back through
 * L and R. Tests that need another voice count, chunk size or master volume build their own mixer
 * and device; the others share the fixture's pair, which gtest builds anew for each test.
 */
#include "platform/engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/engine/audio/NullAudioDevice.h"
#include "tests/platform/engine/audio/AudioTestUtil.h"

using namespace engine;
using audiotest::Clip;
using audiotest::Constant;

namespace {

// Bundles a mixer, a device that pulls from it, and helpers to read the result. Consecutive Render
// calls continue the same timeline, so frame 0 of a later result is the frame after the last one
// rendered.
class MixerTest : public ::testing::Test {
protected:
    // Must stay declared before the device: members are initialised in declaration order, and the
    // device is constructed from the mixer.
    Mixer mixer{48000};
    NullAudioDevice device{mixer, AudioFormat{48000, 2, 256}};

    // Renders in device-sized buffers of `chunk` frames, as a card would ask for them.
    std::vector<float> Render(int frames, int chunk = 256) {
        std::vector<float> out;
        while (frames > 0) {
            // The last request may be short: 1000 frames are asked for as 256, 256, 256 and 232,
            // so the mixer stops exactly at the frame count the test named.
            const int n = std::min(chunk, frames);
            auto part = device.Render(n);
            out.insert(out.end(), part.begin(), part.end());
            frames -= n;
        }
        return out;
    }
    static float L(const std::vector<float>& s, size_t frame) { return s[2 * frame]; }
    static float R(const std::vector<float>& s, size_t frame) { return s[2 * frame + 1]; }
};

TEST_F(MixerTest, StaggeredStartsLandOnTheExactFrame) {
    struct Case {
        int chunk;
        std::vector<int64_t> delays;
    };
    // Delays inside the first buffer, on a buffer edge, across several buffers, with odd buffer sizes.
    const std::vector<Case> cases = {
        {256, {0, 1, 255}},
        {256, {256, 257, 1000}},
        {100, {99, 100, 4321}},
        {333, {0, 7, 48000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("chunk " + std::to_string(c.chunk));
        Mixer m(48000);
        NullAudioDevice d(m, AudioFormat{48000, 2, c.chunk});
        // Each voice is one sample of its own height, so the output names which voice sounded where.
        for (size_t k = 0; k < c.delays.size(); ++k)
            m.Play(Clip({0.1f * float(k + 1)}), {.delayFrames = c.delays[k]});
        // Ten frames beyond the last start, so the check also covers the silence after that
        // one-sample voice: delays 0, 1 and 255 give 265 frames, rendered as 256 and 9.
        const int total = int(*std::max_element(c.delays.begin(), c.delays.end())) + 10;
        std::vector<float> out;
        for (int done = 0; done < total; done += c.chunk) {
            auto part = d.Render(std::min(c.chunk, total - done));
            out.insert(out.end(), part.begin(), part.end());
        }
        std::vector<float> expected(size_t(total), 0.f);
        // Added rather than assigned, so two voices given the same delay would be expected to sum.
        for (size_t k = 0; k < c.delays.size(); ++k) expected[size_t(c.delays[k])] += 0.1f * float(k + 1);
        for (int f = 0; f < total; ++f) {
            ASSERT_FLOAT_EQ(L(out, f), expected[size_t(f)]) << "frame " << f;
            ASSERT_FLOAT_EQ(R(out, f), expected[size_t(f)]) << "frame " << f;
        }
    }
}

TEST_F(MixerTest, AbsoluteStartFrameIsKeptAcrossBuffersAndPastFramesStartAtOnce) {
    Render(1000);
    ASSERT_EQ(mixer.FramesMixed(), 1000);
    // Absolute frame 1300 is index 300 of the next render, because 1000 frames have already been
    // mixed. Frame 10 has gone by, so that voice is expected at index 0.
    mixer.Play(Clip({0.5f}), {.atFrame = 1300});
    mixer.Play(Clip({0.25f}), {.atFrame = 10});  // already past: the next frame mixed
    auto out = Render(400);
    for (int f = 0; f < 400; ++f) {
        const float want = f == 300 ? 0.5f : f == 0 ? 0.25f : 0.f;
        ASSERT_FLOAT_EQ(L(out, f), want) << "frame " << f;
    }
}

TEST_F(MixerTest, VolumePanAndMasterScaleTheOutput) {
    struct Case {
        float volume, pan, master, left, right;
    };
    // The clip holds 0.5, so each side is 0.5 * volume * master * side gain. Pan only lowers the
    // opposite side: with volume 0.8, pan 0.5 and master 0.5 the right keeps 0.2 while the left is
    // halved to 0.1. Volume 2 would reach 1.0, and the limiter holds it at LIMIT.
    const std::vector<Case> cases = {
        {1, 0, 1, 0.5f, 0.5f},     {0.5f, 0, 1, 0.25f, 0.25f}, {1, 0, 0.4f, 0.2f, 0.2f},
        {1, -1, 1, 0.5f, 0},       {1, 1, 1, 0, 0.5f},         {0.8f, 0.5f, 0.5f, 0.1f, 0.2f},
        {0, 0, 1, 0, 0},           {2, 0, 1, 1.0f * Mixer::LIMIT, 1.0f * Mixer::LIMIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "volume " << c.volume << " pan " << c.pan << " master " << c.master);
        Mixer m(48000);
        NullAudioDevice d(m, AudioFormat{});
        // Set before anything is mixed. Frame 0 is compared with the final level, so these
        // settings must apply at once instead of ramping in.
        m.SetMasterVolume(c.master);
        m.Play(Constant(0.5f, 2000), {.volume = c.volume, .pan = c.pan});
        auto out = d.Render(1000);
        for (int f : {0, 500, 999}) {
            EXPECT_NEAR(L(out, f), c.left, 1e-5f);
            EXPECT_NEAR(R(out, f), c.right, 1e-5f);
        }
    }
}

TEST_F(MixerTest, StereoClipsKeepTheirSides) {
    // Four samples over two channels make two frames, so frame 2 is already past the end.
    mixer.Play(Clip({0.3f, -0.2f, 0.3f, -0.2f}, 2));
    auto out = Render(4);
    EXPECT_FLOAT_EQ(L(out, 1), 0.3f);
    EXPECT_FLOAT_EQ(R(out, 1), -0.2f);
    EXPECT_FLOAT_EQ(L(out, 2), 0.f);  // two frames long
}

TEST_F(MixerTest, VolumeChangeRampsWithoutAJump) {
    VoiceId v = mixer.Play(Constant(0.5f, 48000));
    Render(100);
    mixer.SetVolume(v, 0.2f);
    auto out = Render(mixer.FadeFrames() + 10);
    // Going from volume 1 to 0.2 moves a 0.5 signal by 0.5 * 0.8 = 0.4 in total. Spread evenly
    // over the fade, that is the largest step allowed between neighbouring frames; the extra 1e-6
    // absorbs float rounding.
    for (int f = 1; f < mixer.FadeFrames() + 10; ++f) EXPECT_LE(std::fabs(L(out, f) - L(out, f - 1)), 0.5f * 0.8f / mixer.FadeFrames() + 1e-6f);
    EXPECT_NEAR(L(out, mixer.FadeFrames() + 5), 0.1f, 1e-6f);
}

TEST_F(MixerTest, StopFadesQuicklyAndEndsTheVoice) {
    VoiceId v = mixer.Play(Constant(0.5f, 48000));
    Render(1000);
    ASSERT_TRUE(mixer.IsPlaying(v));
    mixer.Stop(v);
    // A stopped voice no longer counts as playing from the moment of the call, although it still
    // sounds through its fade. State tells the two apart: Stopping until the fade has been mixed,
    // Stopped afterwards.
    EXPECT_FALSE(mixer.IsPlaying(v));
    EXPECT_EQ(mixer.State(v), VoiceState::Stopping);
    const int fade = mixer.FadeFrames();
    auto out = Render(fade + 100);
    EXPECT_GT(L(out, 0), 0.45f);  // no step at the stop
    // A ramp, not a cut: it falls steadily, by at most its share of the level per frame.
    for (int f = 1; f < fade + 100; ++f) {
        EXPECT_LE(L(out, f), L(out, f - 1) + 1e-7f) << f;
        EXPECT_LE(L(out, f - 1) - L(out, f), 0.5f / float(fade) + 1e-6f) << f;
    }
    for (int f = fade; f < fade + 100; ++f) EXPECT_EQ(L(out, f), 0.f) << f;
    EXPECT_EQ(mixer.State(v), VoiceState::Stopped);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST_F(MixerTest, StoppingAScheduledVoiceMeansItNeverSounds) {
    VoiceId v = mixer.Play(Constant(0.5f, 100), {.delayFrames = 500});
    EXPECT_EQ(mixer.State(v), VoiceState::Scheduled);
    EXPECT_TRUE(mixer.IsPlaying(v));
    Render(300);
    mixer.Stop(v);
    // Covers mixer frames 300 to 1299, which includes 500 to 599 where the voice would have
    // sounded.
    auto out = Render(1000);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0; }));
}

TEST_F(MixerTest, VoiceEndsWithItsClipAndReportsItsPosition) {
    VoiceId v = mixer.Play(Constant(0.5f, 1000), {.delayFrames = 100});
    Render(100);
    // The 100 frames mixed so far were all delay, and waiting does not count as played.
    EXPECT_EQ(mixer.PlayedFrames(v), 0);
    Render(600);
    EXPECT_EQ(mixer.PlayedFrames(v), 600);
    EXPECT_NEAR(mixer.ClipSeconds(v), 600.0 / 48000, 1e-9);
    // 600 of the clip's 1000 frames are gone, so the remaining 400 fill indices 0 to 399. Once the
    // voice has ended, its position reads 0 and not the clip length.
    auto out = Render(500);
    EXPECT_FLOAT_EQ(L(out, 399), 0.5f);
    EXPECT_EQ(L(out, 400), 0.f);
    EXPECT_FALSE(mixer.IsPlaying(v));
    EXPECT_EQ(mixer.PlayedFrames(v), 0);
}

TEST_F(MixerTest, StaleHandlesDoNotTouchTheVoiceThatReusedTheSlot) {
    // A single slot forces the second voice into the place of the first, which ended after 10 of
    // the 20 frames rendered. The handles then share a slot yet compare unequal, and that
    // difference is what lets calls through the old handle be ignored.
    Mixer small(48000, 1);
    NullAudioDevice d(small, AudioFormat{});
    VoiceId first = small.Play(Constant(0.5f, 10));
    d.Render(20);
    VoiceId second = small.Play(Constant(0.25f, 1000));
    ASSERT_EQ(first.slot, second.slot);
    ASSERT_NE(first, second);
    small.Stop(first);
    small.SetVolume(first, 0);
    EXPECT_TRUE(small.IsPlaying(second));
    EXPECT_FLOAT_EQ(d.Render(1)[0], 0.25f);
    EXPECT_FALSE(small.IsPlaying(VoiceId{}));
}

TEST_F(MixerTest, FullMixerStealsTheVoiceThatHasSoundedLongest) {
    Mixer m(48000, 3);
    NullAudioDevice d(m, AudioFormat{});
    VoiceId a = m.Play(Constant(0.1f, 48000));
    d.Render(300);
    VoiceId b = m.Play(Constant(0.1f, 48000));
    d.Render(200);
    // Fills the third and last slot but waits until frame 1500. When the next Play needs room, the
    // first voice has sounded for 500 frames, the second for 200 and this one not at all, so the
    // first gives way.
    VoiceId c = m.Play(Constant(0.1f, 48000), {.delayFrames = 1000});
    VoiceId e = m.Play(Constant(0.1f, 48000));
    EXPECT_FALSE(m.IsPlaying(a));
    EXPECT_TRUE(m.IsPlaying(b));
    EXPECT_TRUE(m.IsPlaying(c));
    EXPECT_TRUE(m.IsPlaying(e));
    EXPECT_EQ(e.slot, a.slot);
}

TEST_F(MixerTest, MuteSilencesAndVoicesKeepRunning) {
    VoiceId shortVoice = mixer.Play(Constant(0.5f, 2000));
    VoiceId longVoice = mixer.Play(Constant(0.25f, 48000));
    Render(500);
    mixer.SetMuted(true);
    // The short voice has 1500 frames left and so ends inside this render. After unmuting only the
    // long voice remains, which is why 0.25 is expected. The first fade frames are left unchecked
    // because muting ramps down.
    auto muted = Render(3000);
    const int fade = mixer.FadeFrames();
    for (int f = fade; f < 3000; ++f) ASSERT_EQ(L(muted, f), 0.f) << f;
    EXPECT_FALSE(mixer.IsPlaying(shortVoice));  // it ran out while muted
    EXPECT_TRUE(mixer.IsPlaying(longVoice));
    mixer.SetMuted(false);
    auto back = Render(fade + 10);
    EXPECT_NEAR(L(back, fade + 5), 0.25f, 1e-6f);
}

TEST_F(MixerTest, ManyLoudVoicesNeverLeaveTheUnitRange) {
    // A fixed seed keeps the generator's sequence the same from run to run, so a failure can be
    // repeated.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> phase(0, 6.28), hz(100, 4000);
    for (int i = 0; i < Mixer::DEFAULT_VOICES; ++i)
        mixer.Play(Clip(audiotest::Sine(hz(rng), 48000, 24000, 1.f, phase(rng))),
                   {.volume = Mixer::MAX_VOLUME, .pan = float(i % 3) - 1, .delayFrames = i * 37});
    auto out = Render(26000);
    float peak = 0;
    for (float s : out) {
        ASSERT_GE(s, -1.f);
        ASSERT_LE(s, 1.f);
        peak = std::max(peak, std::fabs(s));
    }
    EXPECT_GT(peak, 0.9f);  // limited, not silenced
    // The limiter lets go again: a quiet voice afterwards plays at its own level.
    mixer.Play(Constant(0.3f, 48000), {.delayFrames = 48000});
    // The quiet voice begins a full second in, which leaves the limiter time to recover; it is
    // sampled 900 frames after its start.
    auto later = Render(48000 + 1000);
    EXPECT_NEAR(L(later, 48000 + 900), 0.3f, 1e-3f);
}

TEST_F(MixerTest, ClipAtAnotherRatePlaysForItsOwnDuration) {
    // A 24 kHz clip on a 48 kHz mixer: twice the frames, same pitch in seconds.
    VoiceId v = mixer.Play(Clip(audiotest::Sine(500, 24000, 2400), 1, 24000));
    auto out = Render(5000);
    EXPECT_FALSE(mixer.IsPlaying(v));
    int last = 0;
    for (int f = 0; f < 5000; ++f)
        if (L(out, f) != 0) last = f;
    // 2400 frames at 24 kHz last 0.1 s, which is 4800 frames at 48 kHz. The tolerance of 2 allows
    // for samples at the end that are zero.
    EXPECT_NEAR(last, 4800, 2);
    std::vector<float> left(4800);
    for (int f = 0; f < 4800; ++f) left[size_t(f)] = L(out, f);
    auto crossings = audiotest::RisingZeroCrossings(left);
    ASSERT_GE(crossings.size(), 40u);
    // A 500 Hz tone has a period of 48000 / 500 = 96 output frames. Averaging over the whole span
    // between first and last crossing evens out the error of single crossings.
    EXPECT_NEAR((crossings.back() - crossings.front()) / double(crossings.size() - 1), 96.0, 0.01);
}

TEST_F(MixerTest, LoopingVoiceWrapsUntilStopped) {
    VoiceId v = mixer.Play(Clip({0.1f, 0.2f, 0.3f}), {.loop = true});
    auto out = Render(7);
    const float want[] = {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f};
    for (int f = 0; f < 7; ++f) EXPECT_FLOAT_EQ(L(out, f), want[f]);
    // Seven frames are two full passes plus one sample, so clearing the loop flag lets the current
    // pass finish with 0.2 and 0.3 before the voice ends.
    mixer.SetLoop(v, false);
    Render(10);
    EXPECT_FALSE(mixer.IsPlaying(v));
}

TEST_F(MixerTest, NullOrEmptyClipGivesNoVoice) {
    EXPECT_FALSE(mixer.Play(nullptr).IsValid());
    EXPECT_FALSE(mixer.Play(Clip({})).IsValid());
}

}  // namespace

TEST_F(MixerTest, VoicesTellTheFrameTheyStartedOnAndWhenThatFrameLeftTheMixer) {
    Render(1000);
    const VoiceId now = mixer.Play(Constant(0.5f, 48000));
    const VoiceId later = mixer.Play(Constant(0.5f, 48000), {.delayFrames = 300});
    EXPECT_EQ(mixer.StartFrame(now), -1) << "scheduled";
    const auto before = std::chrono::steady_clock::now();
    // Mixed as two buffers, frames 1000 to 1255 and 1256 to 1511. The clock readings on either
    // side bracket the time the first buffer can report.
    Render(512);
    const auto after = std::chrono::steady_clock::now();
    // Started at the next buffer, and 300 frames later (the second buffer, 44 frames in).
    EXPECT_EQ(mixer.StartFrame(now), 1000);
    EXPECT_EQ(mixer.StartFrame(later), 1300);
    EXPECT_EQ(mixer.StartFrame(VoiceId{}), -1);

    const auto first = mixer.OutputTime(1000);
    const auto inSecond = mixer.OutputTime(1300);
    const auto secondStart = mixer.OutputTime(1256);
    ASSERT_TRUE(first && inSecond && secondStart);
    EXPECT_GE(*first, before);
    EXPECT_LE(*first, after);
    EXPECT_GE(*secondStart, *first) << "buffers leave in order";
    EXPECT_NEAR(std::chrono::duration<double>(*inSecond - *secondStart).count(), 44.0 / 48000, 1e-6)
        << "plus the frame's offset in its buffer";
    EXPECT_FALSE(mixer.OutputTime(1512).has_value()) << "not mixed yet";
    // One buffer more than the mixer remembers, which pushes out the one holding frame 1000 while
    // the newest frame can still be looked up.
    Render(256 * (Mixer::RECENT_BUFFERS + 1));
    EXPECT_FALSE(mixer.OutputTime(1000).has_value()) << "only the recent buffers are kept";
    EXPECT_TRUE(mixer.OutputTime(mixer.FramesMixed() - 1).has_value());
}
