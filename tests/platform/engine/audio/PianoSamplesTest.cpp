// The piano samples the build renders into the generated assets (Piano/21 .. Piano/108), and a chord of
// them through the mixer.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/engine/Paths.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/Mixer.h"
#include "platform/engine/audio/NullAudioDevice.h"

using namespace engine;

namespace {

constexpr int FIRST_NOTE = 21;
constexpr int LAST_NOTE = 108;

std::string SamplePath(int note) {
    return (std::filesystem::path(Paths::GeneratedAssetsPath()) / "Piano" / (std::to_string(note) + ".wav")).string();
}

double Rms(const std::vector<float>& s, size_t from, size_t to, size_t stride = 1, size_t offset = 0) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = from * stride + offset; i < to * stride && i < s.size(); i += stride, ++n) sum += double(s[i]) * s[i];
    return n ? std::sqrt(sum / double(n)) : 0;
}

class PianoSamplesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (int n = FIRST_NOTE; n <= LAST_NOTE; ++n) {
            if (!std::filesystem::exists(SamplePath(n))) {
                missing = "piano sample " + SamplePath(n) +
                          " is missing: build everything first (the keyrun_piano_samples target renders them)";
                return;
            }
        }
    }
    void SetUp() override { ASSERT_TRUE(missing.empty()) << missing; }

    static std::shared_ptr<const AudioClip> Load(int note) {
        AudioClipResult r = AudioClip::LoadFile(SamplePath(note), 48000);
        EXPECT_TRUE(r.Ok()) << r.error;
        return r.clip;
    }

    static inline std::string missing;
};

TEST_F(PianoSamplesTest, EveryNoteIsAShortMonoSoundThatStartsAtOnceAndFadesOut) {
    for (int n = FIRST_NOTE; n <= LAST_NOTE; ++n) {
        SCOPED_TRACE("note " + std::to_string(n));
        AudioClipResult r = AudioClip::LoadFile(SamplePath(n));
        ASSERT_TRUE(r.Ok()) << r.error;
        const AudioClip& c = *r.clip;
        EXPECT_EQ(c.Channels(), 1);
        EXPECT_TRUE(c.SampleRate() == 48000 || c.SampleRate() == 44100) << c.SampleRate();
        EXPECT_GE(c.LengthSeconds(), 1.0);
        EXPECT_LE(c.LengthSeconds(), 4.0);
        const auto& s = c.Samples();
        const size_t ms = size_t(c.SampleRate() / 1000);
        // Audible, not clipped.
        EXPECT_GT(c.Peak(), 0.05f);
        EXPECT_LT(c.Peak(), 0.99f);
        EXPECT_GT(Rms(s, 0, s.size()), 0.002);
        // Leading silence trimmed: the hammer is heard within the first 10 ms.
        EXPECT_GT(Rms(s, 0, 10 * ms), 0.005);
        // Faded out: the last 5 ms are near silence and the very last sample is quiet.
        EXPECT_LT(Rms(s, s.size() - 5 * ms, s.size()), 0.002);
        EXPECT_LT(std::fabs(s.back()), 0.001f);
    }
}

TEST_F(PianoSamplesTest, EachFileSoundsItsOwnNote) {
    // The signal repeats after the note's period: its autocorrelation there beats the periods of the
    // semitones either side (a file holding a neighbouring note, or the wrong octave's, fails).
    auto correlation = [](const std::vector<float>& s, size_t from, size_t len, double lag) {
        const size_t l0 = size_t(lag);
        const float t = float(lag - double(l0));
        double xy = 0, xx = 0, yy = 0;
        for (size_t i = from; i < from + len; ++i) {
            const double y = s[i + l0] + (s[i + l0 + 1] - s[i + l0]) * t;
            xy += s[i] * y;
            xx += double(s[i]) * s[i];
            yy += y * y;
        }
        return xy / std::sqrt(xx * yy);
    };
    for (int note : {33, 45, 57, 60, 69, 81}) {
        SCOPED_TRACE("note " + std::to_string(note));
        auto clip = Load(note);
        ASSERT_TRUE(clip);
        const auto& s = clip->Samples();
        auto period = [](int n) { return 48000.0 / (440.0 * std::pow(2.0, (n - 69) / 12.0)); };
        const size_t from = 4800, len = 9600;  // 100 ms in, for 200 ms
        const double own = correlation(s, from, len, period(note));
        EXPECT_GT(own, 0.8);
        for (int other : {note - 1, note + 1, note + 12}) EXPECT_GT(own, correlation(s, from, len, period(other)) + 0.05) << other;
    }
}

TEST_F(PianoSamplesTest, StaggeredChordMixesExactlyAndNeverClips) {
    const int notes[] = {60, 64, 67};
    const int64_t starts[] = {0, 4800, 9600};  // 0, 100 and 200 ms
    const float volume = 0.8f;
    Mixer mixer(48000);
    NullAudioDevice device(mixer, AudioFormat{48000, 2, 256});
    mixer.SetMasterVolume(0.8f);
    std::vector<std::shared_ptr<const AudioClip>> clips;
    for (int k = 0; k < 3; ++k) {
        clips.push_back(Load(notes[k]));
        ASSERT_TRUE(clips.back());
        mixer.Play(clips.back(), {.volume = volume, .delayFrames = starts[k]});
    }
    const int64_t total = starts[2] + clips[2]->Frames() + 1000;
    std::vector<float> out;
    for (int64_t done = 0; done < total; done += 256) {
        auto part = device.Render(256);
        out.insert(out.end(), part.begin(), part.end());
    }

    // What the three voices must sum to, sample by sample.
    std::vector<double> expected(size_t(total), 0.0);
    for (int k = 0; k < 3; ++k)
        for (int64_t i = 0; i < clips[size_t(k)]->Frames(); ++i)
            expected[size_t(starts[k] + i)] += 0.8 * volume * clips[size_t(k)]->Samples()[size_t(i)];
    double worst = 0;
    float peak = 0;
    for (int64_t f = 0; f < total; ++f) {
        ASSERT_LE(std::fabs(out[size_t(2 * f)]), 1.f);
        ASSERT_EQ(out[size_t(2 * f)], out[size_t(2 * f + 1)]);
        worst = std::max(worst, std::fabs(out[size_t(2 * f)] - expected[size_t(f)]));
        peak = std::max(peak, std::fabs(out[size_t(2 * f)]));
    }
    EXPECT_LT(worst, 1e-5) << "the mix is not the sum of the voices";
    EXPECT_LT(peak, Mixer::LIMIT);

    // Each onset: silence (or only the earlier notes) up to the start frame, the new note right after.
    const size_t ms = 48;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("note " + std::to_string(notes[k]));
        const size_t at = size_t(starts[k]);
        const double before = Rms(out, at > 10 * ms ? at - 10 * ms : 0, at, 2);
        const double after = Rms(out, at, at + 10 * ms, 2);
        EXPECT_GT(after, before + 0.005) << "no onset at frame " << at;
        double own = 0;  // the new note alone, at its gain, over the same 10 ms
        for (size_t i = 0; i < 10 * ms; ++i) own += std::pow(0.64 * clips[size_t(k)]->Samples()[i], 2);
        EXPECT_GT(std::sqrt(own / double(10 * ms)), 0.005);
    }
}

}  // namespace
