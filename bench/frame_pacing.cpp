// Frame pacing: the whole game in a real window under a virtual X display (Xvfb, which this program
// starts and stops itself; SDL's x11 driver), the window opened as the desktop program opens it, the
// real frame loop (engine::Engine::Run) at 60 frames a second. For 10 s of the home screen, then 10 s
// of a run (the first song of the home screen in listen mode, so the field presses its own tiles), the
// intervals between the ends of successive frames: median, 99th percentile, longest, and the share
// later than 1.5 intervals. Goal: a run's 99th percentile at most 1.2 intervals (20 ms).
//
//   bench_frame_pacing             # 10 s each
//   bench_frame_pacing --seconds 3
//
// Without Xvfb it says so and exits 0.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "bench/app_driver.h"
#include "platform/engine/Time.h"
#include "platform/engine/Window.h"
#include "platform/engine/audio/Audio.h"

extern char** environ;

namespace {

using benchapp::Clock;
using benchapp::Ms;

constexpr int FPS = 60;

// Xvfb on the first free display from :90, for as long as it lives.
class VirtualDisplay {
public:
    bool Start() {
        const char* candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
        const char* binary = nullptr;
        for (const char* c : candidates)
            if (access(c, X_OK) == 0) binary = c;
        if (!binary) return false;
        for (int n = 90; n < 190; ++n) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            if (access(socket.c_str(), F_OK) == 0 || access(lock.c_str(), F_OK) == 0) continue;
            const std::string display = ":" + std::to_string(n);
            const char* args[] = {binary, display.c_str(), "-screen", "0", "720x1280x24", "-nolisten", "tcp", nullptr};
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            const int rc = posix_spawn(&pid_, binary, &actions, nullptr, const_cast<char**>(args), environ);
            posix_spawn_file_actions_destroy(&actions);
            if (rc != 0) return false;
            for (int i = 0; i < 100 && access(socket.c_str(), F_OK) != 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (access(socket.c_str(), F_OK) != 0) {
                Stop();
                continue;
            }
            setenv("DISPLAY", display.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            return true;
        }
        return false;
    }
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    ~VirtualDisplay() { Stop(); }

private:
    pid_t pid_ = 0;
};

class PacingBench {
public:
    explicit PacingBench(double seconds) : seconds_(seconds) {}

    bool Step() {
        const auto now = Clock::now();
        if (std::getenv("PACING_DEBUG") && frames_ % 60 == 0) {
            auto* nav = benchapp::Navigator();
            auto* screen = benchapp::PlayScreen();
            std::fprintf(stderr, "phase %d screen %s state %d\n", int(phase_), nav ? nav->CurrentScreen().c_str() : "-",
                         screen && screen->gamelogic ? int(screen->gamelogic->CurrentGameState()) : -1);
        }
        if (++frames_ > 60 * 120) return Fail("gave up waiting for the screens");
        switch (phase_) {
            case Phase::Home:
                if (!benchapp::OnScreen("HomeUI")) return true;
                if (++settle_ < 60) return true;  // the tab slides in
                Begin(Phase::HomeMeasure, now);
                return true;
            case Phase::HomeMeasure:
                if (Measure(home_, now)) return true;
                benchapp::TapFirstSong();
                phase_ = Phase::Opening;
                settle_ = 0;
                return true;
            case Phase::Opening: {
                if (benchapp::OnScreen("HomeUI") && ++settle_ % 120 == 0) benchapp::TapFirstSong();
                auto* screen = benchapp::PlayScreen();
                if (!benchapp::OnScreen("MainGame") || !screen || !screen->playfield || !screen->gamelogic) return true;
                phase_ = Phase::Run;
                settle_ = 0;
                return true;
            }
            case Phase::Run: {
                auto* screen = benchapp::PlayScreen();
                if (!screen || !screen->gamelogic || !screen->playfield) return Fail("the play screen went away");
                if (screen->gamelogic->CurrentGameState() != Nuvo::Keyrun::KeyrunGamePlay::GameState::AutoPlay) {
                    // The listen button, pressed every half second until the run has started.
                    auto* field = screen->playfield;
                    if (field->StartTileShown() && field->StartTilePressable() && ++settle_ % 30 == 0)
                        field->PlayAutoGame();
                    return true;
                }
                engine::Time::SetTargetFrameRate(FPS);
                if (++running_ < 30) return true;
                Begin(Phase::RunMeasure, now);
                return true;
            }
            case Phase::RunMeasure:
                return Measure(run_, now);
        }
        return false;
    }

    int Report() const {
        Print("home", home_);
        Print("run", run_);
        if (!failure_.empty()) std::printf("frame_pacing: %s\n", failure_.c_str());
        return failure_.empty() ? 0 : 1;
    }

private:
    enum class Phase { Home, HomeMeasure, Opening, Run, RunMeasure };

    bool Fail(const char* why) {
        failure_ = why;
        return false;
    }
    void Begin(Phase phase, Clock::time_point now) {
        phase_ = phase;
        begun_ = last_ = now;
    }
    // Records the interval since the last frame; false once the window's seconds have passed.
    bool Measure(std::vector<double>& into, Clock::time_point now) {
        into.push_back(Ms(now - last_));
        last_ = now;
        return std::chrono::duration<double>(now - begun_).count() < seconds_;
    }
    static void Print(const char* what, const std::vector<double>& v) {
        const double target = 1000.0 / FPS;
        const auto s = benchapp::Summarize(v);
        const double late =
            v.empty() ? 0 : 100.0 * static_cast<double>(std::count_if(v.begin(), v.end(), [&](double x) {
                return x > 1.5 * target;
            })) / static_cast<double>(v.size());
        std::printf("frame_pacing %-4s frames=%zu  interval ms: median %.2f p99 %.2f (%.2fx target) longest %.2f  "
                    "later than 1.5 intervals: %.2f %%\n",
                    what, s.count, s.median, s.p99, s.p99 / target, s.max, late);
    }

    double seconds_;
    Phase phase_ = Phase::Home;
    int frames_ = 0, settle_ = 0, running_ = 0;
    Clock::time_point begun_, last_;
    std::vector<double> home_, run_;
    std::string failure_;
};

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::max(1.0, std::atof(argv[i + 1]));
    VirtualDisplay display;
    if (!display.Start()) {
        std::printf("frame_pacing: skipped (no Xvfb on this machine)\n");
        return 0;
    }
    const bool ok = benchapp::RunEach({[&] {
        benchapp::PrepareGame();
        if (!engine::Window::Open()) {
            std::printf("frame_pacing: skipped (no window on the virtual display)\n");
            return 0;
        }
        engine::Audio::Init(engine::AudioDeviceKind::Sdl);
        PacingBench bench(seconds);
        benchapp::RunScript([&] { return bench.Step(); });
        const int rc = bench.Report();
        engine::Audio::Shutdown();
        engine::Window::Close();
        return rc;
    }});
    return ok ? 0 : 1;
}
