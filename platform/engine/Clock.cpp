/*
 * Holds the program's current clock, which is the system clock until another is installed and
 * again after a reset. The manual clock derives its wall time from a start, a shift and the
 * monotonic seconds.
 */
#include "platform/engine/Clock.h"

#include <ctime>

#include "platform/engine/Reset.h"

namespace engine {
namespace {
std::shared_ptr<Clock>& CurrentClock() {
    static std::shared_ptr<Clock> clock = [] {
        RegisterReset([] { CurrentClock() = std::make_shared<SystemClock>(); });
        return std::make_shared<SystemClock>();
    }();
    return clock;
}
}  // namespace

Clock& Clock::Current() { return *CurrentClock(); }
void Clock::SetCurrent(std::shared_ptr<Clock> clock) {
    // Null brings the system clock back, so Current has a clock to return.
    CurrentClock() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

double SystemClock::MonotonicSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Clock::WallTime SystemClock::UtcNow() const { return std::chrono::system_clock::now(); }

std::chrono::seconds SystemClock::LocalOffset() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::chrono::seconds(local.tm_gmtoff);
}

ManualClock::ManualClock(WallTime start) : start_(start) {}

Clock::WallTime ManualClock::UtcNow() const {
    using namespace std::chrono;
    return start_ + wallShift_ + duration_cast<system_clock::duration>(duration<double>(monotonic_));
}

void ManualClock::Advance(double seconds) {
    // Zero and negative steps are ignored, which keeps monotonic time from running backwards.
    if (seconds > 0) monotonic_ += seconds;
}

void ManualClock::SetUtc(WallTime t) {
    using namespace std::chrono;
    // Solves UtcNow for the shift, in whole seconds: 10 s after the start, setting start + 100 s
    // stores a shift of 90.
    wallShift_ = duration_cast<seconds>(t - start_) -
                 duration_cast<seconds>(duration<double>(monotonic_));
}

}  // namespace engine
