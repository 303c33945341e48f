#include "game/screens/StartupTimings.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <algorithm>
#include <vector>

#include "game/play/MidiPlayer.h"
#include "platform/engine/FrameHooks.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"
#include "platform/ui/SceneNavigator.h"

namespace Nuvo::Keyrun {
namespace {

using SystemTime = std::chrono::system_clock::time_point;

struct Timings {
    std::unique_ptr<engine::Log::Capture> lines;
    SystemTime processStart, begun;
    std::optional<SystemTime> firstFrame, pianoLoaded, homeFirstFrame, homeUsable;
};

Timings& State() {
    static Timings* t = [] {
        auto* state = new Timings();
        engine::RegisterReset([] { State() = Timings{}; });
        return state;
    }();
    return *t;
}

// Seconds the process had lived when asked, from its start time in /proc (clock ticks since boot).
double ProcessAgeSeconds() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    unsigned long long startTicks = 0;
    // Fields after the name start at the third (state); the start time is the 22nd.
    for (int i = 3; i <= 22 && rest >> field; ++i)
        if (i == 22) startTicks = std::stoull(field);
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    const double age = static_cast<double>(boot.tv_sec) + boot.tv_nsec / 1e9 - static_cast<double>(startTicks) / ticks;
    return age > 0 && age < 60 ? age : 0;
}

// When the process was started: the launcher's stamp in KEYRUN_LAUNCHED_AT (microseconds of the system
// clock since the epoch; the start-up benchmark sets it), else /proc's start time, which is in clock ticks
// (10 ms) and so reads up to a tick early.
SystemTime ProcessStart(SystemTime now) {
    if (const char* stamp = std::getenv("KEYRUN_LAUNCHED_AT")) {
        char* end = nullptr;
        const long long us = std::strtoll(stamp, &end, 10);
        const SystemTime launched{std::chrono::microseconds(us)};
        if (end != stamp && *end == 0 && launched <= now && now - launched < std::chrono::seconds(60)) return launched;
    }
    return now - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                     std::chrono::duration<double>(ProcessAgeSeconds()));
}

double MsSinceStart(SystemTime t) {
    return std::chrono::duration<double, std::milli>(t - State().processStart).count();
}

void WatchFrame() {
    auto& s = State();
    if (!s.lines || s.homeUsable) return;
    const auto now = std::chrono::system_clock::now();
    if (!s.firstFrame) s.firstFrame = now;
    if (!s.pianoLoaded && MidiPlayer::Exists() && MidiPlayer::Instance()->IsInitialized()) s.pianoLoaded = now;
    auto* nav = ui::SceneNavigator::Instance();
    if (!nav || nav->CurrentScreen() != "HomeUI") return;
    if (!s.homeFirstFrame) s.homeFirstFrame = now;
    if (!nav->IsBusy()) s.homeUsable = now;
}

}  // namespace

void StartupTimings::Begin() {
    auto& s = State();
    s = Timings{};
    s.begun = std::chrono::system_clock::now();
    s.processStart = ProcessStart(s.begun);
    s.lines = std::make_unique<engine::Log::Capture>();
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        // At the end of a frame: its drawing is done.
        engine::FrameHooks::Register(engine::FramePhase::EndOfFrame, "StartupTimings", WatchFrame);
    }
}

bool StartupTimings::Finished() { return State().homeUsable.has_value(); }

std::string StartupTimings::Report() {
    auto& s = State();
    // Every line up to the home screen, with the frame marks, in time order; a line's first row only.
    std::vector<std::pair<SystemTime, std::string>> rows = {{s.begun, "main"}};
    const auto end = s.homeUsable.value_or(SystemTime::max());
    if (s.lines)
        for (const auto& e : s.lines->Entries()) {
            if (e.time > end) continue;
            std::string text = e.message.substr(0, e.message.find('\n'));
            if (text.size() > 110) text = text.substr(0, 107) + "...";
            rows.emplace_back(e.time, text);
        }
    if (s.firstFrame) rows.emplace_back(*s.firstFrame, "(first frame drawn)");
    if (s.pianoLoaded) rows.emplace_back(*s.pianoLoaded, "(piano samples loaded)");
    if (s.homeFirstFrame) rows.emplace_back(*s.homeFirstFrame, "(home screen's first frame drawn)");
    if (s.homeUsable) rows.emplace_back(*s.homeUsable, "(home screen open: taps reach it)");
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    std::ostringstream out;
    char line[512];
    out << "start-up timings, milliseconds since the process started\n";
    for (const auto& [time, text] : rows) {
        std::snprintf(line, sizeof line, "%9.1f  %s\n", MsSinceStart(time), text.c_str());
        out << line;
    }
    if (s.homeFirstFrame) {
        const double total = MsSinceStart(*s.homeFirstFrame);
        std::snprintf(line, sizeof line,
                      "cold start to the home screen's first frame: %.0f ms = the start-up's own waits %.0f ms + "
                      "%.0f ms (goal: at most %.0f ms)\n",
                      total, OWN_WAITS_MS, total - OWN_WAITS_MS, GOAL_REST_MS);
        out << line;
    } else {
        out << "the home screen was not reached\n";
    }
    return out.str();
}

}  // namespace Nuvo::Keyrun
