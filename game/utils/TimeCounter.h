#pragma once
// Whole-second callbacks. A callback registered for N seconds runs at the Nth whole-second tick after
// its registration; a looping one runs every N ticks until unregistered, a one-time one once.
// Callbacks of one duration registered before its next tick share one counter item and run in the order
// registered. Ticks are counted from real time since Initialize. Main thread only.
//
//   TimeCounter::Instance()->RegisterForDuration(callback, 3, /*loop*/ true);
//   TimeCounter::Instance()->UnregisterForDuration(callback, 3, true);
#include <map>
#include <vector>

#include "framework/Delegate.h"
#include "game/foundation/MonoSingleton.h"

namespace Nuvo::Utils {

using Callback = Vantor::Delegate<void()>;

class TimeCounter : public MonoSingleton<TimeCounter> {
public:
    struct TimeCounterItem {
        int elapsedTime = 0;
        std::vector<Callback> listLoopCallbacks;
        std::vector<Callback> listOneTimeCallbacks;
        TimeCounterItem() {
            listLoopCallbacks.reserve(5);
            listOneTimeCallbacks.reserve(5);
        }
    };

    void Initialize();
    void RegisterForDuration(const Callback& callback, int duration, bool loop);
    void UnregisterForDuration(const Callback& callback, int duration, bool isLoop);

    bool IsInitialized() const { return isInitialized; }
    int ElapsedSeconds() const { return elapsedSeconds; }
    // Items of a duration (0 when it has no registrations).
    size_t ItemCount(int duration) const;

protected:
    void Update() override;

private:
    void Tick(int duration);

    bool isInitialized = false;
    std::vector<int> listDuration;
    std::map<int, std::vector<TimeCounterItem>> subscribers;
    float startTime = 0;
    float elapsedTime = 0;
    int elapsedSeconds = 0;
    int elapsedMinutes = 0;
    int elapsedHour = 0;
};

}  // namespace Nuvo::Utils
