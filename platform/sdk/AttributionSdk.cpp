/*
 * Keeps a mutex-guarded record of what every instance was asked to do. Events logged before
 * Connect wait in one list, and the first Connect moves them to the list of sent events. An
 * opt-out comes before both, and events logged under it are only counted.
 */
#include "platform/sdk/AttributionSdk.h"

#include <mutex>

#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"

namespace sdk {
namespace {

struct State {
    std::mutex mutex;
    AttributionSdk::Received received;
};

State& S() {
    static State* s = [] {
        auto* st = new State();
        engine::RegisterReset([] {
            // Clears the shared record only; connected_ is not touched.
            auto& state = S();
            std::lock_guard lock(state.mutex);
            state.received = {};
        });
        return st;
    }();
    return *s;
}

void Line(const std::string& text) { engine::Log::Info(std::string(AttributionSdk::LOG_TAG) + "> " + text); }

}  // namespace

AttributionSdk::AttributionSdk(std::string apiKey) : apiKey_(std::move(apiKey)) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    ++s.received.instances;
    // Reads the member, because the parameter has already been moved from.
    s.received.lastApiKey = apiKey_;
}

void AttributionSdk::Connect() {
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        // Counts every call, while only the first one moves events.
        ++s.received.connects;
        if (!connected_) {
            connected_ = true;
            // Waiting events keep their order and precede later ones: logging a, connecting, then
            // logging b gives a, b.
            for (auto& e : s.received.waiting) s.received.events.push_back(e);
            s.received.waiting.clear();
        }
    }
    Line(apiKey_.empty() ? "connect (no API key)" : "connect");
}

void AttributionSdk::LogEvent(const std::string& name) {
    std::string line;
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        // A choice never made counts as opted in.
        if (s.received.optedOut.value_or(false)) {
            ++s.received.droppedEvents;
            line = "logEvent " + name + " dropped (opted out)";
        } else if (!connected_) {
            s.received.waiting.push_back(name);
            line = "logEvent " + name + " (waiting for connect)";
        } else {
            s.received.events.push_back(name);
            line = "logEvent " + name;
        }
    }
    Line(line);
}

void AttributionSdk::OptIn() {
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        // Affects later events only; those dropped during an opt-out were not stored and cannot
        // come back.
        s.received.optedOut = false;
    }
    Line("optIn");
}

void AttributionSdk::OptOut() {
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        s.received.optedOut = true;
    }
    Line("optOut");
}

AttributionSdk::Received AttributionSdk::Snapshot() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.received;
}

}  // namespace sdk
