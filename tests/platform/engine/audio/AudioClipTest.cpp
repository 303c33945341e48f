/*
 * Checks how sample data becomes a clip: rate conversion first, then WAV decoding from memory or
 * disk, then damaged input. The resampling tests feed in pure tones and measure length, pitch and
 * peak of what comes out, since those can be worked out by hand. The decoding tests build a WAV in
 * memory, often patch header bytes at fixed offsets, and expect either a clip or an error that is
 * also logged. SdlAllocations hooks SDL's allocator to show that a false size field does not turn
 * into a huge request.
 */
#include "platform/engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/audio/Resampler.h"
#include "tests/platform/engine/audio/AudioTestUtil.h"

using namespace engine;
using namespace audiotest;

namespace {

// The gaps between neighbours sum to last minus first, so only the two ends matter and their error
// is shared over all gaps. Needs at least two crossings.
double MeanSpacing(const std::vector<double>& crossings) {
    return (crossings.back() - crossings.front()) / double(crossings.size() - 1);
}

TEST(ResamplerTest, SineKeepsLengthPitchAndLevel) {
    struct Case {
        int inRate, outRate;
        double hz;
    };
    const std::vector<Case> cases = {{44100, 48000, 1000}, {48000, 44100, 1000}, {22050, 48000, 440}, {48000, 16000, 3000},
                                   {192000, 48000, 1000}, {44100, 47999, 1000}};  // the last has no short phase cycle
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.inRate << " -> " << c.outRate << " at " << c.hz << " Hz");
        AudioClip in("sine", 1, c.inRate, Sine(c.hz, c.inRate, c.inRate, 0.8f));  // one second
        AudioClip out = in.Resampled(c.outRate);
        EXPECT_EQ(out.SampleRate(), c.outRate);
        // One second of input must give exactly one second of output, so the frame count equals
        // the new rate.
        EXPECT_EQ(out.Frames(), c.outRate);
        EXPECT_NEAR(out.LengthSeconds(), 1.0, 1e-9);
        auto crossings = RisingZeroCrossings(out.Samples());
        // A tone of 1000 Hz may show 999 crossings: the one at frame 0 has no negative sample
        // before it and is not counted.
        ASSERT_NEAR(double(crossings.size()), c.hz, 1.0);
        const double period = double(c.outRate) / c.hz;
        EXPECT_NEAR(MeanSpacing(crossings), period, 1e-3);
        // Every crossing in the body (away from the edges) is where the true sine crosses, to a few
        // hundredths of a frame (the linear estimate of a crossing itself errs by ~0.02 at 5 frames a cycle).
        for (double x : crossings) {
            if (x < 100 || x > c.outRate - 100) continue;
            // Rounding picks the nearest true crossing. With a period of 48 frames, 480.01 is held
            // against 10 * 48 = 480, an error of 0.01.
            EXPECT_NEAR(x, std::round(x / period) * period, 0.03) << "crossing at " << x;
        }
        float peak = 0;
        for (int64_t i = 100; i < out.Frames() - 100; ++i) peak = std::max(peak, std::fabs(out.Samples()[size_t(i)]));
        EXPECT_NEAR(peak, 0.8f, 0.01f);
    }
}

// Two different constant levels make a swap or a leak between the channels visible. 4410 frames at
// 44100 Hz are 0.1 s, hence 4800 at 48000, and frame 2400 is the middle one, far from both ends.
TEST(ResamplerTest, StereoChannelsStaySeparate) {
    std::vector<float> s;
    for (int i = 0; i < 4410; ++i) {
        s.push_back(0.5f);
        s.push_back(-0.25f);
    }
    AudioClip out = AudioClip("st", 2, 44100, s).Resampled(48000);
    ASSERT_EQ(out.Frames(), 4800);
    EXPECT_NEAR(out.Samples()[2 * 2400], 0.5f, 1e-4f);
    EXPECT_NEAR(out.Samples()[2 * 2400 + 1], -0.25f, 1e-4f);
}

TEST(ResamplerTest, ContentAboveTheNewNyquistIsRemoved) {
    // A plain interpolator would fold these tones back into the audible band.
    struct Case {
        int inRate, outRate;
        double hz;
    };
    // Each tone lies above half the new rate. Folded back, 15000 Hz at 16000 would be heard at
    // 1000 Hz, and 30000 Hz at 48000 at 18000 Hz.
    for (const Case& c : {Case{48000, 16000, 15000}, Case{192000, 48000, 30000}, Case{96000, 44100, 30000}}) {
        SCOPED_TRACE(::testing::Message() << c.inRate << " -> " << c.outRate << " at " << c.hz << " Hz");
        AudioClip out = AudioClip("hi", 1, c.inRate, Sine(c.hz, c.inRate, c.inRate, 0.8f)).Resampled(c.outRate);
        float peak = 0;
        for (int64_t i = 200; i < out.Frames() - 200; ++i) peak = std::max(peak, std::fabs(out.Samples()[size_t(i)]));
        // From a level of 0.8, this asks for a drop to an eightieth, about 38 dB.
        EXPECT_LT(peak, 0.01f);
    }
}

// One WAV and what loading it must give. The channels, rate and frames are those of the loaded
// clip, which can differ from the file: the four-channel case expects 2.
struct WavCase {
    const char* name;
    std::vector<uint8_t> bytes;
    int channels;
    int rate;
    int64_t frames;
    std::vector<float> first;  // expected first samples, interleaved
    float tolerance;
};

TEST(AudioClipTest, ReadsCommonWavFormats) {
    // Unsigned 8-bit audio is centred on 128: 0 is -1, 192 is 0.5 and 255 is 127/128.
    std::vector<uint8_t> u8 = {128, 255, 0, 192};
    std::vector<uint8_t> s24;
    for (int32_t v : {0, 4194304, -4194304, 8388607}) {  // 0, 0.5, -0.5, ~1
        // Three bytes, lowest first. 4194304 is 0x400000 and goes out as 00 00 40; divided by 2^23
        // it is 0.5.
        s24.push_back(uint8_t(v));
        s24.push_back(uint8_t(v >> 8));
        s24.push_back(uint8_t(v >> 16));
    }
    // Four channels fold to stereo: even channels left, odd right.
    std::vector<float> quad = {0.2f, 0.4f, 0.6f, 0.8f, 0.2f, 0.4f, 0.6f, 0.8f};
    // The fold averages and does not sum: left is (0.2 + 0.6) / 2 = 0.4, right is (0.4 + 0.8) / 2
    // = 0.6.
    const std::vector<WavCase> cases = {
        {"pcm16 mono", Wav(1, 1, 44100, 16, Pcm16({0, 0.5f, -0.5f, 1})), 1, 44100, 4, {0, 0.5f, -0.5f, 1}, 1e-4f},
        {"pcm16 stereo", Wav(1, 2, 48000, 16, Pcm16({0.25f, -0.25f, 0.5f, -0.5f})), 2, 48000, 2,
         {0.25f, -0.25f, 0.5f, -0.5f}, 1e-4f},
        {"pcm8", Wav(1, 1, 22050, 8, u8), 1, 22050, 4, {0, 127 / 128.f, -1, 0.5f}, 1e-2f},
        {"pcm24", Wav(1, 1, 48000, 24, s24), 1, 48000, 4, {0, 0.5f, -0.5f, 1}, 1e-4f},
        {"float32", Wav(3, 1, 48000, 32, Float32({0.125f, -0.75f})), 1, 48000, 2, {0.125f, -0.75f}, 1e-6f},
        {"quad", Wav(3, 4, 48000, 32, Float32(quad)), 2, 48000, 2, {0.4f, 0.6f, 0.4f, 0.6f}, 1e-6f},
    };
    for (const WavCase& c : cases) {
        SCOPED_TRACE(c.name);
        AudioClipResult r = AudioClip::LoadBytes(c.bytes, c.name);
        ASSERT_TRUE(r.Ok()) << r.error;
        EXPECT_EQ(r.clip->Channels(), c.channels);
        EXPECT_EQ(r.clip->SampleRate(), c.rate);
        EXPECT_EQ(r.clip->Frames(), c.frames);
        EXPECT_NEAR(r.clip->LengthSeconds(), double(c.frames) / c.rate, 1e-12);
        for (size_t i = 0; i < c.first.size(); ++i) EXPECT_NEAR(r.clip->Samples()[i], c.first[i], c.tolerance) << i;
    }
}

TEST(AudioClipTest, LoadsFromAFileAtTheRateAskedFor) {
    const std::string dir = Paths::MakeTempFolder("keyrun-clip");
    const std::string path = dir + "/tone.wav";
    {
        auto bytes = Wav(1, 1, 44100, 16, Pcm16(Sine(1000, 44100, 44100, 0.5f)));
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before LoadFile opens it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    AudioClipResult r = AudioClip::LoadFile(path, 48000);
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.clip->SampleRate(), 48000);
    EXPECT_EQ(r.clip->Frames(), 48000);
    EXPECT_EQ(r.clip->Name(), path);
    // 1000 Hz at 48000 frames a second is 48 frames a cycle. Samples merely relabelled with the
    // new rate would still show 44.1.
    EXPECT_NEAR(MeanSpacing(RisingZeroCrossings(r.clip->Samples())), 48.0, 1e-3);
    std::filesystem::remove_all(dir);
}

TEST(AudioClipTest, NonFiniteFloatSamplesAreSilenced) {
    const float inf = std::numeric_limits<float>::infinity();
    auto r = AudioClip::LoadBytes(Wav(3, 1, 48000, 32, Float32({std::nanf(""), inf, -inf, 3.f, 0.5f})), "nan");
    ASSERT_TRUE(r.Ok()) << r.error;
    // NaN and both infinities become 0, while the finite 3 is clamped to 1. The exact comparison
    // also catches a NaN left in place, as NaN equals nothing.
    const std::vector<float> want = {0, 0, 0, 1, 0.5f};
    EXPECT_EQ(r.clip->Samples(), want);
}

TEST(AudioClipTest, DamagedDataGivesAnErrorAndALogLine) {
    // The patches below rely on the layout Wav writes: format tag at byte 20, channel count at 22,
    // rate at 24 to 27, the data chunk's name at 36.
    auto good = Wav(1, 1, 48000, 16, Pcm16({0.1f, 0.2f, 0.3f, 0.4f}));
    auto noChannels = good;
    noChannels[22] = 0;  // channel count
    auto badTag = good;
    badTag[20] = 0x77;  // unknown format tag
    auto noData = std::vector<uint8_t>(good.begin(), good.begin() + 36);
    auto hugeRate = good;
    // This is the top byte of the rate, so it adds 0x10000000, or 268435456, to the 48000 already
    // there.
    hugeRate[27] = 0x10;  // 268 MHz: resampling it would need absurd memory
    auto notRiff = good;
    notRiff[0] = 'X';
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"half header", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"no channels", noChannels},
        {"unknown format", badTag},
        {"no data chunk", noData},
        {"not riff", notRiff},
        {"absurd rate", hugeRate},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // A fresh capture for each case, so a line logged for an earlier one cannot satisfy the
        // check.
        Log::Capture capture;
        AudioClipResult r = AudioClip::LoadBytes(bytes, std::string("clips/") + name);
        EXPECT_FALSE(r.Ok());
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(std::string("clips/") + name), std::string::npos) << r.error;
        EXPECT_TRUE(capture.Contains(std::string("clips/") + name, LogLevel::Error));
    }
}

TEST(AudioClipTest, ChunkClaimingMoreThanTheFileLoadsWhatIsThere) {
    auto bytes = Wav(1, 1, 48000, 16, Pcm16({0.1f, 0.2f, 0.3f, 0.4f}));
    // Bytes 40 to 43 hold the data chunk's size. The loader has to go by the 8 bytes that follow
    // and still return 4 frames.
    for (int i = 40; i < 44; ++i) bytes[size_t(i)] = 0xF0;  // data chunk "4 GB"
    AudioClipResult r = AudioClip::LoadBytes(bytes, "cut");
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.clip->Frames(), 4);
    EXPECT_NEAR(r.clip->Samples()[3], 0.4f, 1e-4f);
}

// SDL's allocations while a test body runs: the largest single request.
class SdlAllocations {
public:
    // The hooks go to SDL as plain C function pointers, so they cannot capture and reach the
    // object through Self(), which must be set before they are installed. Keep one object alive at
    // a time: a second would take the first one's hooks for the originals.
    SdlAllocations() {
        SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
        Self() = this;
        SDL_SetMemoryFunctions(
            [](size_t n) { return Self()->Note(n), Self()->malloc_(n); },
            [](size_t a, size_t b) { return Self()->Note(a * b), Self()->calloc_(a, b); },
            [](void* p, size_t n) { return Self()->Note(n), Self()->realloc_(p, n); },
            [](void* p) { Self()->free_(p); });
    }
    // Blocks can outlive the swap either way, because the hooks pass each request on to the same
    // functions that are put back here.
    ~SdlAllocations() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }
    size_t Largest() const { return largest_; }

private:
    static SdlAllocations*& Self() {
        static SdlAllocations* self = nullptr;
        return self;
    }
    void Note(size_t n) { largest_ = std::max(largest_, n); }
    SDL_malloc_func malloc_ = nullptr;
    SDL_calloc_func calloc_ = nullptr;
    SDL_realloc_func realloc_ = nullptr;
    SDL_free_func free_ = nullptr;
    size_t largest_ = 0;
};

TEST(AudioClipTest, AFileWithoutTheRiffHeaderCannotAskForGigabytes) {
    // 121 bytes: "WAVE", a PCM format chunk, and a data chunk claiming 3.79 GB.
    auto riff = Wav(1, 1, 48000, 16, Pcm16(std::vector<float>(30, 0.25f)));
    // Dropping the first 8 bytes moves each field down by 8: the data chunk's name is at 28, its
    // size at 32 and its samples at 36.
    std::vector<uint8_t> bytes(riff.begin() + 8, riff.end());
    bytes.resize(121, 0);
    const uint32_t claimed = 0xE2000000u;
    for (int i = 0; i < 4; ++i) bytes[32 + size_t(i)] = uint8_t(claimed >> (8 * i));
    ASSERT_EQ(std::string(bytes.begin() + 28, bytes.begin() + 32), "data");

    SdlAllocations allocations;
    AudioClipResult r = AudioClip::LoadBytes(bytes, "headless");
    // Checked before the result, so an oversized request is reported even when loading fails.
    EXPECT_LT(allocations.Largest(), size_t(1) << 20);
    ASSERT_TRUE(r.Ok()) << r.error;
    // 85 bytes remain after the header, which is 42 whole 16-bit frames; the odd byte is dropped.
    EXPECT_EQ(r.clip->Frames(), (121 - 36) / 2);
}

TEST(AudioClipTest, AWavWithoutAWholeFrameLoadsAsAnEmptyClip) {
    // 47 bytes: three bytes of 32-bit float data, less than one frame.
    auto bytes = Wav(3, 1, 48000, 32, {});
    bytes.insert(bytes.end(), {0x00, 0x00, 0x80});
    for (int i = 0; i < 4; ++i) bytes[40 + size_t(i)] = uint8_t(3 >> (8 * i));
    ASSERT_EQ(bytes.size(), 47u);
    AudioClipResult r = AudioClip::LoadBytes(bytes, "crumb");
    // Refusing the data passes as well. What may not happen is a clip that claims frames it has no
    // samples for.
    if (r.Ok()) EXPECT_EQ(r.clip->Frames(), 0);
}

TEST(AudioClipTest, MissingFileGivesAnError) {
    Log::Capture capture;
    AudioClipResult r = AudioClip::LoadFile("/nonexistent/keyrun/none.wav");
    EXPECT_FALSE(r.Ok());
    EXPECT_NE(r.error.find("cannot be opened"), std::string::npos);
    EXPECT_TRUE(capture.Contains("none.wav", LogLevel::Error));
}

}  // namespace
