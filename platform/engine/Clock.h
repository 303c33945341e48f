#pragma once
// The one injectable clock: frame time, real time since start-up and the wall clock (UTC and local)
// all come from here, so a test can run minutes in milliseconds or move a day forward.
#include <chrono>
#include <memory>

namespace engine {

class Clock {
public:
    using WallTime = std::chrono::system_clock::time_point;

    virtual ~Clock() = default;
    // Seconds on a monotonic clock; only differences matter.
    virtual double MonotonicSeconds() const = 0;
    virtual WallTime UtcNow() const = 0;
    // Offset of the device's local time from UTC.
    virtual std::chrono::seconds LocalOffset() const = 0;
    WallTime LocalNow() const { return UtcNow() + LocalOffset(); }

    static Clock& Current();
    // Replaces the clock for the whole program (tests install a ManualClock).
    static void SetCurrent(std::shared_ptr<Clock> clock);
};

// The real clocks of the machine.
class SystemClock : public Clock {
public:
    double MonotonicSeconds() const override;
    WallTime UtcNow() const override;
    std::chrono::seconds LocalOffset() const override;
};

// A clock that moves only when told; monotonic and wall time move together.
class ManualClock : public Clock {
public:
    explicit ManualClock(WallTime start = WallTime(std::chrono::seconds(1798329600)));  // 2026-12-27 00:00 UTC
    double MonotonicSeconds() const override { return monotonic_; }
    WallTime UtcNow() const override;
    std::chrono::seconds LocalOffset() const override { return offset_; }

    void Advance(double seconds);
    // Moves only the wall clock (a device clock changed by the user, or a day passing while closed).
    void AdvanceWall(std::chrono::seconds by) { wallShift_ += by; }
    void SetUtc(WallTime t);
    void SetLocalOffset(std::chrono::seconds offset) { offset_ = offset; }

private:
    double monotonic_ = 0;
    WallTime start_;
    std::chrono::seconds wallShift_{0};
    std::chrono::seconds offset_{0};
};

}  // namespace engine
