#pragma once
// The framework's own event records, posted through EventCenter.
#include <string>
#include <vector>

#include "framework/EventCenter.h"

namespace Vantor {

// The root has run its first frame and one more.
struct OnGlobalContextReadyEvent : IEvent {};

// The app went to the background (true) or came back (false).
struct OnApplicationPauseEvent : IEventWithData {
    bool isPaused = false;
};

// A remote configuration was stored, or the server said the cache is current.
struct OnFlightDownloadedEvent : IEvent {};

// The save store wrote its file; the keys set since the previous write, in order, repeats included.
struct OnSaveFinishEvent : IEventWithData {
    std::vector<std::string> keyList;
};

// The player opted out of data collection.
struct OnOptOutEvent : IEvent {};

}  // namespace Vantor
