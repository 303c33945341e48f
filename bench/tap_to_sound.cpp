// Tap to sound: the whole game headless (dummy video) in the real frame loop (engine::Engine::Run),
// the first song of the home screen running at a steady five rows a second, the mixer pulled in real time by the
// null device's clocked thread (256 frames at 48 kHz). A second thread puts finger-downs into SDL's
// event queue at random instants on the next tile to press, each stamped with the steady clock as it
// is pushed. For each, the time its tile's first note left the mixer (the start of the Mix call that
// carried its first sample, plus the sample's offset in that buffer) less the stamp, less the delay
// the tile asks for its first note, is the engine-added tap-to-sound time. Printed at 60 and 120
// frames a second: median, 99th percentile, maximum and standard deviation over the taps; also the
// time until the tap was judged, and the buffers the device mixed late (an underrun on a card).
//
//   bench_tap_to_sound                 # 500 taps at 60, then at 120 frames a second
//   bench_tap_to_sound --taps 100      # fewer taps
//   bench_tap_to_sound --soak 180      # tap for three minutes at 60 frames a second (the underrun goal)
//
// Goals at 60 frames a second: median <= 12 ms, 99th percentile <= 25 ms, deviation <= 5 ms; no late
// buffer.
#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "bench/app_driver.h"
#include "game/play/AudioManager.h"
#include "game/play/MidiPlayer.h"
#include "game/play/PlayfieldTile.h"
#include "platform/engine/Time.h"
#include "platform/engine/Window.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/audio/NullAudioDevice.h"

namespace {

using benchapp::Clock;
using benchapp::Ms;
using Nuvo::Keyrun::InGameUIController;
using Nuvo::Keyrun::KeyrunGamePlay;
using Nuvo::Keyrun::PlayfieldTile;
using Nuvo::Keyrun::TileData;

constexpr int BUFFER_FRAMES = 256;
constexpr int SAMPLE_RATE = 48000;
constexpr float FIELD_SPEED = 2400;

// Finger-downs and -ups pushed into SDL's queue at given instants, from a thread of their own.
class Injector {
public:
    struct Shot {
        Clock::time_point due;
        float x = 0, y = 0;  // SDL's normalised touch coordinates (y down)
        SDL_FingerID finger = 0;
        Clock::duration hold{};
    };

    Injector() : thread_([this] { Loop(); }) {}
    ~Injector() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void Post(const Shot& shot) {
        {
            std::lock_guard lock(mutex_);
            shots_.push_back(shot);
            stamp_ = {};
            lifted_ = false;
        }
        wake_.notify_all();
    }
    // When the last shot's finger went down (unset until then) and whether it was lifted.
    std::optional<Clock::time_point> Stamp() const {
        std::lock_guard lock(mutex_);
        return stamp_.time_since_epoch().count() ? std::optional(stamp_) : std::nullopt;
    }
    bool Lifted() const {
        std::lock_guard lock(mutex_);
        return lifted_;
    }

private:
    static void Push(Uint32 type, const Shot& s) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.timestamp = SDL_GetTicks();
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = s.finger;
        e.tfinger.x = s.x;
        e.tfinger.y = s.y;
        e.tfinger.pressure = 1;
        SDL_PushEvent(&e);
    }

    void Loop() {
        std::unique_lock lock(mutex_);
        while (!quit_) {
            if (shots_.empty()) {
                wake_.wait(lock);
                continue;
            }
            Shot s = shots_.front();
            shots_.pop_front();
            lock.unlock();
            std::this_thread::sleep_until(s.due);
            const auto stamp = Clock::now();
            {
                std::lock_guard inner(mutex_);
                stamp_ = stamp;
            }
            Push(SDL_FINGERDOWN, s);
            std::this_thread::sleep_for(s.hold);
            Push(SDL_FINGERUP, s);
            lock.lock();
            lifted_ = true;
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Shot> shots_;
    Clock::time_point stamp_{};
    bool lifted_ = false;
    bool quit_ = false;
    std::thread thread_;
};

struct Tap {
    PlayfieldTile* tile = nullptr;
    bool sounded = false;  // the tile's notes were asked for
    Clock::time_point stamp, judged;
    std::vector<engine::VoiceId> voices;
    double intendedMs = 0;  // the delay the tile asks for before its first note
};

class TapBench {
public:
    TapBench(int fps, int taps, double soakSeconds) : fps_(fps), taps_(taps), soak_(soakSeconds), rng_(1234 + fps) {}

    bool Step() {
        auto* screen = benchapp::PlayScreen();
        if (std::getenv("TAP_DEBUG") && waitFrames_ % 60 == 0) {
            auto* nav = benchapp::Navigator();
            std::fprintf(stderr, "phase %d screen %s busy %d\n", int(phase_), nav ? nav->CurrentScreen().c_str() : "-", nav ? nav->IsBusy() : -1);
        }
        switch (phase_) {
            case Phase::Home:
                // A row is tapped once the tab has slid in, and again every two seconds.
                if (benchapp::OnScreen("HomeUI") && ++homeFrames_ % 120 == 60) benchapp::TapFirstSong();
                if (benchapp::OnScreen("MainGame")) phase_ = Phase::Opening;
                return Waited();
            case Phase::Opening: {
                if (!benchapp::OnScreen("MainGame") || !screen || !screen->playfield || !screen->gamelogic) return Waited();
                field_ = screen->playfield;
                game_ = screen->gamelogic.Get();
                phase_ = Phase::Starting;
                return true;
            }
            case Phase::Starting:
                if (game_->CurrentGameState() != KeyrunGamePlay::GameState::Playing) {
                    // The start tile, tapped every half second while it waits.
                    if (field_->StartTileShown() && field_->StartTilePressable() && ++startFrames_ % 30 == 0) {
                        const engine::Vec2 p{static_cast<float>(field_->StartColumn() * 272 + 136),
                                             field_->StartTileY() + 240};
                        engine::Input::InjectTap(1, ToScreen(p, field_->GetBottomPosition()));
                    }
                    return Waited();
                }
                Instrument();
                engine::Time::SetTargetFrameRate(fps_);
                started_ = Clock::now();
                phase_ = Phase::Tapping;
                return true;
            case Phase::Tapping:
                return Tapping();
        }
        return false;
    }

    int Report() const {
        auto* device = engine::Audio::NullDevice();
        const auto sound = benchapp::Summarize(latencies_);
        const auto judge = benchapp::Summarize(judged_);
        const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
        std::printf(
            "tap_to_sound fps=%d taps=%zu  tap->sound ms: median %.2f p99 %.2f max %.2f stddev %.2f (mean %.2f)  "
            "tap->judged ms: median %.2f p99 %.2f max %.2f  unsounded %d  late buffers %lld of %lld over %.0f s%s\n",
            fps_, sound.count, sound.median, sound.p99, sound.max, sound.stddev, sound.mean, judge.median, judge.p99,
            judge.max, unsounded_, device ? static_cast<long long>(device->LateBuffers()) : -1LL,
            device ? static_cast<long long>(device->BuffersPumped()) : -1LL, seconds, failure_.c_str());
        if (device) {
            const auto a = device->Stats();
            std::printf(
                "  audio thread %s: %lld buffers of %d frames at %d Hz, late %lld (woke late %lld, waited for the "
                "mixer's lock %lld, slow mix %lld); longest wake delay %.2f ms, lock wait %.2f ms, mix %.2f ms\n",
                engine::AudioThreadPriorityName(a.priority),
                static_cast<long long>(a.buffers), BUFFER_FRAMES, SAMPLE_RATE, static_cast<long long>(a.late),
                static_cast<long long>(a.lateWoke), static_cast<long long>(a.lateLocked),
                static_cast<long long>(a.lateMixing), a.longestWakeMs, a.longestLockMs, a.longestMixMs);
        }
        return failure_.empty() && sound.count > 0 ? 0 : 1;
    }

private:
    enum class Phase { Home, Opening, Starting, Tapping };

    bool Waited() {
        if (++waitFrames_ > 60 * 60) {
            failure_ = "  (gave up waiting for the screens)";
            return false;
        }
        return true;
    }

    engine::Vec2 Screen() const {
        return {static_cast<float>(engine::Window::Width()), static_cast<float>(engine::Window::Height())};
    }
    // Playfield point to screen pixels (y up) with the field bottom at `bottom`.
    engine::Vec2 ToScreen(engine::Vec2 p, float bottom) const {
        const float upp = InGameUIController::FIELD_WIDTH / Screen().x;
        return {p.x / upp, (p.y - bottom) / upp};
    }

    void Instrument() {
        auto original = field_->playTileNotes;
        field_->playTileNotes = [this, original](const TileData& data, float ratio) {
            auto* audio = Nuvo::Utils::AudioManager::Instance();
            const auto before = audio->SfxPlayers();
            if (original) original(data, ratio);
            const auto after = audio->SfxPlayers();
            if (!tap_ || tap_->sounded || !injector_.Stamp()) return;
            tap_->sounded = true;
            tap_->judged = Clock::now();
            tap_->intendedMs = ratio > 0 && data.soundDelay > 0 ? 1000.0 * data.soundDelay / ratio : 0;
            for (size_t i = 0; i < after.size(); ++i)
                if (after[i] && after[i] != before[i]) tap_->voices.push_back(after[i]);
        };
    }

    // A playfield point on the tile that judges to it alone.
    std::optional<engine::Vec2> TouchPoint(const PlayfieldTile& tile) const {
        const float h = static_cast<float>(tile.Height());
        for (float dy = 0; dy < h; dy += 20)
            for (float sign : {1.f, -1.f}) {
                const engine::Vec2 p{tile.X() + 136, tile.Y() + std::min(240.f, h / 2) + sign * dy};
                if (!tile.HitTest(p.x, p.y)) continue;
                bool alone = true;
                for (auto* t : field_->ActiveTiles())
                    if (t != &tile && t->HitTest(p.x, p.y)) alone = false;
                for (auto* t : field_->BonusTiles())
                    if (t != &tile && t->HitTest(p.x, p.y)) alone = false;
                if (alone) return p;
            }
        return std::nullopt;
    }

    bool Done() const {
        if (soak_ > 0) return std::chrono::duration<double>(Clock::now() - started_).count() >= soak_;
        return static_cast<int>(latencies_.size()) >= taps_;
    }

    bool Tapping() {
        if (game_->CurrentGameState() != KeyrunGamePlay::GameState::Playing) {
            failure_ = "  (the run ended: a tap missed its tile)";
            return false;
        }
        // A steady speed throughout: 2400 playfield units (five rows) a second.
        game_->currentRunSpeed = FIELD_SPEED * InGameUIController::WorldScale();
        Resolve();
        if (Done()) return false;
        if (tap_) {
            const auto stamp = injector_.Stamp();
            const bool timedOut = stamp && Clock::now() - *stamp > std::chrono::milliseconds(500);
            if (!(tap_->sounded && injector_.Lifted()) && !timedOut) return true;
            if (!tap_->sounded) ++unsounded_;
            if (tap_->sounded) {
                tap_->stamp = *stamp;
                pending_.push_back(*tap_);
            }
            tap_.reset();
        }
        Plan();
        return true;
    }

    // Taps whose first note has left the mixer by now.
    void Resolve() {
        auto& mixer = engine::Audio::Mixer();
        std::erase_if(pending_, [&](const Tap& t) {
            int64_t first = -1;
            bool waiting = false;
            for (auto v : t.voices) {
                const int64_t f = mixer.StartFrame(v);
                if (f < 0 && mixer.IsPlaying(v)) waiting = true;
                if (f >= 0 && (first < 0 || f < first)) first = f;
            }
            if (waiting) return false;
            const auto out = first >= 0 ? mixer.OutputTime(first) : std::nullopt;
            if (out) {
                latencies_.push_back(Ms(*out - t.stamp) - t.intendedMs);
                judged_.push_back(Ms(t.judged - t.stamp));
            } else {
                ++unsounded_;
            }
            return true;
        });
    }

    void Plan() {
        PlayfieldTile* next = nullptr;
        for (auto* t : field_->ActiveTiles())
            if (!t->IsBonus() && !t->GetFinish() && t->IsClickable()) {
                next = t;
                break;
            }
        if (!next) return;
        const auto point = TouchPoint(*next);
        if (!point) return;
        const float upp = InGameUIController::FIELD_WIDTH / Screen().x;
        const float visible = Screen().y * upp;
        const float bottom = field_->GetBottomPosition();
        const float speed = game_->currentRunSpeed / InGameUIController::WorldScale();  // playfield units a second
        const float height = point->y - bottom;
        if (height > visible * 0.7f) return;  // not yet in reach (the top holds the score)
        const double room = std::max(0.0, (height - 150.0) / std::max(1.f, speed));
        std::uniform_real_distribution<double> pick(0.0, std::min(0.05, room));
        const double delay = pick(rng_);
        const float at = bottom + speed * static_cast<float>(delay);
        const engine::Vec2 s = ToScreen(*point, at);
        Injector::Shot shot;
        shot.due = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delay));
        shot.x = s.x / Screen().x;
        shot.y = 1.f - s.y / Screen().y;
        shot.finger = ++finger_;
        shot.hold = std::chrono::milliseconds(next->IsLongNote() ? 80 : 30);
        tap_ = Tap{};
        tap_->tile = next;
        injector_.Post(shot);
    }

    int fps_, taps_;
    double soak_;
    std::mt19937 rng_;
    Phase phase_ = Phase::Home;
    int waitFrames_ = 0;
    int homeFrames_ = 0;
    int startFrames_ = 0;
    InGameUIController* field_ = nullptr;
    KeyrunGamePlay* game_ = nullptr;
    Injector injector_;
    std::optional<Tap> tap_;
    std::vector<Tap> pending_;
    std::vector<double> latencies_, judged_;
    int unsounded_ = 0;
    SDL_FingerID finger_ = 0;
    Clock::time_point started_;
    std::string failure_;
};

int Job(int fps, int taps, double soak) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    benchapp::PrepareGame();
    engine::WindowOptions options;
    options.vsync = false;
    engine::Window::Open(options);
    engine::AudioFormat format;
    format.sampleRate = SAMPLE_RATE;
    format.bufferFrames = BUFFER_FRAMES;
    engine::Audio::Init(engine::AudioDeviceKind::Null, format, /*realTime=*/true);
    TapBench bench(fps, taps, soak);
    benchapp::RunScript([&] { return bench.Step(); });
    const int rc = bench.Report();
    engine::Audio::Shutdown();
    engine::Window::Close();
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    int taps = 500;
    double soak = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--taps") == 0) taps = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--soak") == 0) soak = std::atof(argv[i + 1]);
    }
    if (soak > 0) return benchapp::RunEach({[&] { return Job(60, taps, soak); }}) ? 0 : 1;
    return benchapp::RunEach({[&] { return Job(60, taps, 0); }, [&] { return Job(120, taps, 0); }}) ? 0 : 1;
}
