/*
 * Records what callers hand over in one mutex-guarded State and plays the asynchronous side on
 * real threads. Dependency checks and push deliveries each get a worker, which runs the caller's
 * callbacks without holding the lock, so these may call back into the class. Workers stay in the
 * state until WaitIdle joins them. Where a call writes a log line, it does so after letting go of
 * the lock.
 */
#include "platform/sdk/AnalyticsSdk.h"

#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"

namespace sdk {
namespace {

// The mutex guards every other field, including the list of workers.
struct State {
    std::mutex mutex;
    DependencyStatus status = DependencyStatus::Available;
    bool hold = false;
    bool appReady = false;
    AnalyticsSdk::App app;
    // Continuations of checks that arrived while hold was set; they have no thread until
    // ReleaseChecks.
    std::vector<AnalyticsSdk::Continuation> held;
    // Finished threads stay here too until joined, as destroying a joinable std::thread ends the
    // process.
    std::vector<std::thread> workers;
    std::optional<std::string> failNext;
    std::vector<AnalyticsSdk::TokenHandler> tokenHandlers;
    std::vector<AnalyticsSdk::MessageHandler> messageHandlers;
    AnalyticsSdk::Received received;
};

// The state is never deleted, so a worker still running during program exit does not touch a
// destroyed mutex.
State& S() {
    static State* s = [] {
        auto* st = new State();
        engine::RegisterReset([] {
            // Must come before the lock: workers take the same mutex, so joining them while
            // holding it would deadlock. It also keeps a late worker from writing into the cleared
            // state.
            AnalyticsSdk::WaitIdle();
            auto& state = S();
            std::lock_guard lock(state.mutex);
            state.status = DependencyStatus::Available;
            state.hold = false;
            state.appReady = false;
            state.held.clear();
            state.failNext.reset();
            state.tokenHandlers.clear();
            state.messageHandlers.clear();
            state.received = {};
        });
        return st;
    }();
    return *s;
}

void Line(const std::string& text) { engine::Log::Info(std::string(AnalyticsSdk::LOG_TAG) + "> " + text); }

// Runs work on a new worker thread (the caller holds the lock).
void SpawnLocked(State& s, std::function<void()> work) { s.workers.emplace_back(std::move(work)); }

// The caller holds the mutex, so the new worker waits for it to be released. The status is read on
// the worker, so a SetDependencyStatus made before that point still decides the answer. The
// continuation must not throw, because an exception leaving a thread ends the process.
void Answer(State& s, AnalyticsSdk::Continuation continuation) {
    SpawnLocked(s, [continuation = std::move(continuation)] {
        DependencyStatus status;
        {
            auto& st = S();
            std::lock_guard lock(st.mutex);
            status = st.status;
            // Set before the continuation runs, so DefaultApp already works inside it. A later
            // check with another answer does not take the app away.
            if (status == DependencyStatus::Available) st.appReady = true;
        }
        Line(std::string("dependency check: ") + AnalyticsSdk::StatusName(status));
        if (continuation) continuation(status);
    });
}

}  // namespace

const char* AnalyticsSdk::StatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "UnavailableOther";
}

void AnalyticsSdk::CheckAndFixDependenciesAsync(Continuation continuation) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // Held checks count as started too.
    ++s.received.checksStarted;
    if (s.hold) {
        s.held.push_back(std::move(continuation));
        return;
    }
    Answer(s, std::move(continuation));
}

AnalyticsSdk::App* AnalyticsSdk::DefaultApp() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // Points into the permanent state, so the address stays valid; after a reset the call returns
    // null until a new check succeeds.
    return s.appReady ? &s.app : nullptr;
}

// An armed failure comes before the collection test, and such an event is neither kept, counted as
// dropped nor logged.
void AnalyticsSdk::LogEvent(const std::string& name) {
    std::string line;
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        if (s.failNext) {
            // Copied and disarmed before the throw, so exactly one call fails and the next one
            // works.
            std::string error = *s.failNext;
            s.failNext.reset();
            throw std::runtime_error(error);
        }
        // Collection that was never set counts as on.
        if (!s.received.analyticsCollection.value_or(true)) {
            ++s.received.droppedEvents;
            line = "logEvent " + name + " dropped (collection off)";
        } else {
            s.received.events.push_back(name);
            line = "logEvent " + name;
        }
    }
    Line(line);
}

void AnalyticsSdk::SetAnalyticsCollectionEnabled(bool enabled) {
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        s.received.analyticsCollection = enabled;
    }
    Line(std::string("analytics collection ") + (enabled ? "on" : "off"));
}

void AnalyticsSdk::CrashLog(const std::string& text) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.received.crashLines.push_back(text);
}

void AnalyticsSdk::CrashLogException(const std::string& what) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.received.crashExceptions.push_back(what);
}

void AnalyticsSdk::SetCrashCollectionEnabled(bool enabled) {
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        s.received.crashCollection = enabled;
    }
    Line(std::string("crash collection ") + (enabled ? "on" : "off"));
}

void AnalyticsSdk::AddTokenReceived(TokenHandler handler) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.tokenHandlers.push_back(std::move(handler));
    // Refreshed on each add because Snapshot copies only received, not the handlers themselves.
    s.received.tokenHandlers = static_cast<int>(s.tokenHandlers.size());
}

void AnalyticsSdk::AddMessageReceived(MessageHandler handler) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.messageHandlers.push_back(std::move(handler));
    s.received.messageHandlers = static_cast<int>(s.messageHandlers.size());
}

void AnalyticsSdk::SubscribeAsync(const std::string& topic) {
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        // A plain log of calls: subscribing twice gives two entries, and unsubscribing removes
        // none of them.
        s.received.subscribed.push_back(topic);
    }
    Line("subscribe " + topic);
}

void AnalyticsSdk::UnsubscribeAsync(const std::string& topic) {
    {
        auto& s = S();
        std::lock_guard lock(s.mutex);
        s.received.unsubscribed.push_back(topic);
    }
    Line("unsubscribe " + topic);
}

void AnalyticsSdk::SetDependencyStatus(DependencyStatus status) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.status = status;
}

// Turning the hold off affects new checks only; those already parked still wait for ReleaseChecks.
void AnalyticsSdk::HoldChecks(bool hold) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.hold = hold;
}

// Leaves hold as it is, so checks made afterwards are parked again if it is still set.
void AnalyticsSdk::ReleaseChecks() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    auto held = std::move(s.held);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    s.held.clear();
    for (auto& c : held) Answer(s, std::move(c));
}

// Joins in rounds, because a callback may start another worker while its own is being joined. Held
// checks have no thread and are not waited for. It must not be called from a worker, which would
// then wait for itself.
void AnalyticsSdk::WaitIdle() {
    auto& s = S();
    for (;;) {
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(s.mutex);
            // Taken out under the lock but joined outside it, since workers need the mutex to
            // finish.
            workers.swap(s.workers);
        }
        if (workers.empty()) return;
        for (auto& t : workers)
            if (t.joinable()) t.join();
    }
}

void AnalyticsSdk::FailNextSend(const std::string& error) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // Arming twice before a LogEvent keeps only the newest text and still fails one call.
    s.failNext = error;
}

void AnalyticsSdk::DeliverToken(const std::string& token) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // The handler list is copied now, so a handler added later misses this token. Handlers run one
    // after another in the order they were added.
    SpawnLocked(s, [handlers = s.tokenHandlers, token] {
        for (const auto& h : handlers) h(token);
    });
}

void AnalyticsSdk::DeliverMessage(const std::string& from) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // Each delivery has its own thread, so two messages sent in a row may overlap or arrive in
    // either order.
    SpawnLocked(s, [handlers = s.messageHandlers, from] {
        for (const auto& h : handlers) h(from);
    });
}

AnalyticsSdk::Received AnalyticsSdk::Snapshot() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // Returns a copy made under the lock, which later calls do not change.
    return s.received;
}

}  // namespace sdk
