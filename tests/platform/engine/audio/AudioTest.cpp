/*
 * Covers the process-wide audio state: opening a device, falling back when that fails, and
 * starting over. A device gets its samples from the shared mixer in one of two ways, either when a
 * test calls Render or from a thread that runs in real time. Tests of the second kind have to wait
 * on the clock, by polling up to a deadline or by sleeping longer than the clip. Init and Shutdown
 * bracket a device, and environment variables that choose the SDL driver must be set before Init.
 */
#include "platform/engine/audio/Audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Reset.h"
#include "platform/engine/audio/NullAudioDevice.h"
#include "tests/platform/engine/audio/AudioTestUtil.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/WorldFixture.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

using testsupport::ScopedEnv;

class AudioTest : public testsupport::WorldFixture {};

TEST_F(AudioTest, FirstUseOpensTheNullDeviceAndResetStartsClean) {
    EXPECT_FALSE(Audio::IsInitialized());
    // Asking for the mixer is what opens the device; no Init comes before it.
    Mixer& mixer = Audio::Mixer();
    ASSERT_NE(Audio::NullDevice(), nullptr);
    EXPECT_EQ(Audio::Device().Kind(), AudioDeviceKind::Null);
    EXPECT_EQ(Audio::SampleRate(), 48000);
    VoiceId v = mixer.Play(audiotest::Constant(0.5f, 48000));
    mixer.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(Audio::NullDevice()->Render(1)[0], 0.25f);

    ResetWorld();
    EXPECT_FALSE(Audio::IsInitialized());
    // The id comes from the mixer before the reset and must not match a voice in the new one.
    EXPECT_FALSE(Audio::Mixer().IsPlaying(v));
    EXPECT_EQ(Audio::Mixer().ActiveVoices(), 0);
    EXPECT_EQ(Audio::Mixer().MasterVolume(), 1.f);
}

TEST_F(AudioTest, ClipsLoadAtTheOutputRate) {
    ASSERT_TRUE(Audio::Init(AudioDeviceKind::Null, AudioFormat{44100, 2, 512}));
    EXPECT_EQ(Audio::Device().Format().bufferFrames, 512);
    auto bytes = audiotest::Wav(1, 1, 48000, 16, audiotest::Pcm16(audiotest::Sine(1000, 48000, 4800, 0.5f)));
    AudioClipResult r = Audio::LoadClip(bytes, "tone");
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.clip->SampleRate(), 44100);
    // 4800 frames at 48000 Hz are 0.1 s, which is 4410 frames at 44100.
    EXPECT_EQ(r.clip->Frames(), 4410);
}

TEST_F(AudioTest, MissingDriverFallsBackToASilentRealTimeDevice) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    Log::Capture capture;
    EXPECT_FALSE(Audio::Init(AudioDeviceKind::Sdl));
    EXPECT_TRUE(capture.Contains("continuing without sound", LogLevel::Warning));
    EXPECT_EQ(Audio::Device().Kind(), AudioDeviceKind::Null);
    EXPECT_EQ(Audio::Device().Name(), "null (real time)");
    // Voices still run out on time, as they would on a card.
    VoiceId v = Audio::Mixer().Play(audiotest::Constant(0.5f, 2400));  // 50 ms
    // The loop normally ends soon after 50 ms; the deadline keeps a stalled device from hanging
    // the run.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (Audio::Mixer().IsPlaying(v) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(Audio::Mixer().IsPlaying(v));
}

TEST_F(AudioTest, DiskDriverWritesTheMixToAFile) {
    const std::string dir = Paths::MakeTempFolder("keyrun-audio");
    const std::string file = dir + "/out.raw";
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv out("SDL_DISKAUDIOFILE", file);
        Log::Capture capture;
        ASSERT_TRUE(Audio::Init(AudioDeviceKind::Sdl)) << "the SDL disk driver did not open";
        const AudioFormat& f = Audio::Device().Format();
        EXPECT_EQ(Audio::Device().Name(), "sdl/disk");
        EXPECT_EQ(f.channels, 2);
        EXPECT_GT(f.sampleRate, 0);
        EXPECT_GT(f.bufferFrames, 0);
        EXPECT_EQ(Audio::SampleRate(), f.sampleRate);
        EXPECT_TRUE(capture.Contains("output: sdl/disk", LogLevel::Info));
        RecordProperty("obtained_rate", f.sampleRate);
        RecordProperty("obtained_buffer_frames", f.bufferFrames);

        const int rate = f.sampleRate;
        Audio::Mixer().Play(audiotest::Clip(audiotest::Sine(1000, rate, rate / 5, 0.5f), 1, rate));  // 0.2 s
        // The driver is fed from its own thread, so this leaves 0.5 s for the 0.2 s clip to pass
        // through.
        std::this_thread::sleep_for(500ms);
        // Closes the device, and with it the output file, before the file is read below.
        Audio::Shutdown();
    }
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << "no output file";
    std::vector<float> raw;
    float s;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) raw.push_back(s);
    // 0.2 s at 48000 Hz in stereo is 19200 floats.
    ASSERT_GT(raw.size(), 2u * 48000 / 5) << "the driver wrote less than the clip";

    // The tone is in the file, on both sides, at its level and pitch.
    size_t start = 0;
    while (start < raw.size() && raw[start] == 0) ++start;
    ASSERT_LT(start + 2 * 9000, raw.size());
    std::vector<float> left, right;
    // Starting on an even index keeps left and right in step: a first non-zero sample at 1025 is
    // the right half of the pair at 1024. 9000 frames stay within the clip's 9600, so the silence
    // after it is not measured.
    for (size_t i = start - start % 2; i + 1 < raw.size() && left.size() < 9000; i += 2) {
        left.push_back(raw[i]);
        right.push_back(raw[i + 1]);
    }
    EXPECT_EQ(left, right);
    auto crossings = audiotest::RisingZeroCrossings(left);
    ASSERT_GT(crossings.size(), 100u);
    // 48 frames a cycle is 1000 Hz at 48000, so this also expects the driver to have opened at
    // that rate.
    EXPECT_NEAR((crossings.back() - crossings.front()) / double(crossings.size() - 1), 48.0, 0.01);
    EXPECT_NEAR(*std::max_element(left.begin(), left.end()), 0.5f, 1e-3f);
    std::filesystem::remove_all(dir);
}

// What a thread of this process may be given: real-time round robin where the system allows it, else
// SDL's time-critical priority when that is allowed.
AudioThreadPriority Grantable() {
#ifdef __linux__
    bool realTime = false;
    // The attempt is made on a short-lived thread, so the raised priority ends with it and the
    // test's own thread is unchanged. join() comes before the result is read.
    std::thread([&] {
        sched_param param{};
        // 1 is the lowest round robin priority on Linux, enough to learn whether the system
        // permits the policy at all.
        param.sched_priority = 1;
        realTime = pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0;
    }).join();
    if (realTime) return AudioThreadPriority::RealTime;
#endif
    bool raised = false;
    std::thread([&] { raised = SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL) == 0; }).join();
    return raised ? AudioThreadPriority::Raised : AudioThreadPriority::Normal;
}

TEST_F(AudioTest, TheThreadPullingTheMixRunsAtTheHighestPriorityTheSystemGrants) {
    const AudioThreadPriority grantable = Grantable();
    const struct {
        const char* name;
        AudioDeviceKind kind;
        const char* driver;
    } devices[] = {
        {"null, real time", AudioDeviceKind::Null, nullptr},
        {"sdl/dummy", AudioDeviceKind::Sdl, "dummy"},
    };
    for (const auto& d : devices) {
        SCOPED_TRACE(d.name);
        // Declared outside the if so that the variable stays set until the device has been shut
        // down at the end of the pass.
        std::optional<ScopedEnv> driver;
        if (d.driver) driver.emplace("SDL_AUDIODRIVER", d.driver);
        ASSERT_TRUE(Audio::Init(d.kind, AudioFormat{}, /*realTime=*/true));
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        // The thread may raise its priority only after Init has returned, so the value is polled.
        // Where the system grants nothing it stays Normal, and the loop runs to its 5 s deadline.
        while (Audio::Device().ThreadPriority() == AudioThreadPriority::Normal &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(2ms);
        EXPECT_EQ(Audio::Device().ThreadPriority(), grantable) << AudioThreadPriorityName(grantable);
        Audio::Shutdown();
    }
    // Rendering on demand has no thread of its own.
    ASSERT_TRUE(Audio::Init(AudioDeviceKind::Null));
    EXPECT_EQ(Audio::Device().ThreadPriority(), AudioThreadPriority::Normal);
}

}  // namespace
