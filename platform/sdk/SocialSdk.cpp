/*
 * Records what an app sends to a social network, behind one mutex-guarded state. Init either posts
 * its completion to the main thread or, while held, parks the callback until CompleteInit; both
 * ways end in Complete, which alone sets the initialized flag. LogAppEvent depends on that flag,
 * whereas activations and the automatic-events switch are accepted at any time. Log lines and init
 * callbacks run with the mutex released.
 */
#include "platform/sdk/SocialSdk.h"

#include <mutex>
#include <stdexcept>

#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Reset.h"

namespace sdk {
namespace {

struct State {
    std::mutex mutex;
    bool initialized = false;
    bool hold = false;
    std::vector<std::function<void()>> held;
    std::optional<std::string> failNext;
    SocialSdk::Received received;
};

// Allocated once and never freed, so the state stays valid during process shutdown. The reset
// clears it field by field under the lock, because a mutex cannot be assigned.
State& S() {
    static State* s = [] {
        auto* st = new State();
        engine::RegisterReset([] {
            auto& state = S();
            std::lock_guard lock(state.mutex);
            state.initialized = false;
            state.hold = false;
            state.held.clear();
            state.failNext.reset();
            state.received = {};
        });
        return st;
    }();
    return *s;
}

void Line(const std::string& text) { engine::Log::Info(std::string(SocialSdk::LOG_TAG) + "> " + text); }

// The flag is set before the callback runs, so the callback can log events at once. The inner
// scope frees the mutex first; it is not recursive, and a callback that calls back into the SDK
// would otherwise deadlock.
void Complete(const std::function<void()>& onInitComplete) {
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        s.initialized = true;
    }
    Line("initialized");
    if (onInitComplete) onInitComplete();
}

}  // namespace

bool SocialSdk::IsInitialized() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.initialized;
}

void SocialSdk::Init(std::function<void()> onInitComplete) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    ++s.received.initCalls;
    if (s.hold) {
        s.held.push_back(std::move(onInitComplete));
        return;
    }
    // Posted with the mutex held, which relies on Post queueing the work: Complete takes the same
    // mutex.
    engine::MainThread::Post([cb = std::move(onInitComplete)] { Complete(cb); });
}

void SocialSdk::ActivateApp() {
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        ++s.received.activations;
    }
    Line("activateApp");
}

void SocialSdk::LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                            const std::map<std::string, std::string>& parameters) {
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        // This check comes first, so a call made too early leaves an armed failure in place.
        // Either throw happens before the event is recorded or its line written.
        if (!s.initialized) throw std::logic_error("SocialSdk is not initialized");
        if (s.failNext) {
            std::string error = *s.failNext;
            // Disarmed before throwing: one FailNextSend fails exactly one call.
            s.failNext.reset();
            throw std::runtime_error(error);
        }
        s.received.events.push_back({name, valueToSum, parameters});
    }
    Line("logAppEvent " + name);
}

void SocialSdk::SetAutoLogAppEventsEnabled(bool enabled) {
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        s.received.autoLogAppEvents = enabled;
    }
    Line(std::string("automatic app events ") + (enabled ? "on" : "off"));
}

// Turning the hold off does not release callbacks already parked; they still wait for
// CompleteInit.
void SocialSdk::HoldInit(bool hold) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.hold = hold;
}

void SocialSdk::CompleteInit() {
    std::vector<std::function<void()>> held;
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        // Swapped out under the lock and run after it. If a callback calls Init while the hold is
        // still on, that request lands in the emptied list and waits for the next CompleteInit.
        held.swap(s.held);
    }
    for (const auto& cb : held) Complete(cb);
}

void SocialSdk::FailNextSend(const std::string& error) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.failNext = error;
}

SocialSdk::Received SocialSdk::Snapshot() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.received;
}

std::vector<std::string> SocialSdk::EventNames() {
    std::vector<std::string> out;
    for (const auto& e : Snapshot().events) out.push_back(e.name);
    return out;
}

}  // namespace sdk
