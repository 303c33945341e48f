/*
 * Simulates video ads with a clock and no picture. Initialize starts the first load delay, IsReady
 * compares times, and Show queues the result that Update, hooked into EarlyUpdate, later hands to
 * the handler. Times are unscaled engine time, fixed when an action starts, so changing a delay
 * affects only later actions.
 */
#include "platform/sdk/VideoAdService.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/engine/FrameHooks.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Time.h"

namespace sdk {
namespace {

struct State {
    bool initialized = false;
    std::string gameId;
    double loadDelay = 0.5;
    double readyAt = 0;
    std::map<std::string, double> reloadAt;  // placements shown, ready again at
    VideoAdService::ShowResult result = VideoAdService::ShowResult::Finished;
    double showSeconds = 0;
    struct Pending {
        VideoAdService::ResultHandler handler;
        VideoAdService::ShowResult result;
        double due;
    };
    std::vector<Pending> pending;
    int shows = 0;
};

void Update();

State& S() {
    static State state;
    static bool once = [] {
        engine::RegisterReset([] { state = State{}; });
        engine::FrameHooks::Register(engine::FramePhase::EarlyUpdate, "VideoAdService", [] { Update(); });
        return true;
    }();
    (void)once;
    return state;
}

double Now() { return engine::Time::UnscaledTime(); }

void Update() {
    // Due answers are moved out before any handler runs, since a handler may call Show and grow
    // the pending list. What it adds is looked at in the next Update, even with zero duration.
    std::vector<State::Pending> due;
    auto& pending = S().pending;
    for (auto it = pending.begin(); it != pending.end();) {
        if (Now() < it->due) {
            ++it;
            continue;
        }
        due.push_back(std::move(*it));
        it = pending.erase(it);
    }
    for (auto& answer : due)
        if (answer.handler) answer.handler(answer.result);
}

}  // namespace

void VideoAdService::Initialize(const std::string& gameId) {
    auto& s = S();
    // A second call is ignored: the first game id and ready time stay.
    if (s.initialized) return;
    s.initialized = true;
    s.gameId = gameId;
    s.readyAt = Now() + s.loadDelay;
}

bool VideoAdService::IsInitialized() { return S().initialized; }
const std::string& VideoAdService::GameId() { return S().gameId; }

bool VideoAdService::IsReady(const std::string& placement) {
    auto& s = S();
    if (!s.initialized || placement.empty() || Now() < s.readyAt) return false;
    auto it = s.reloadAt.find(placement);
    // A placement never shown has no entry and needs only the initial load; a shown one also waits
    // for its own reload time.
    return it == s.reloadAt.end() || Now() >= it->second;
}

bool VideoAdService::Show(const std::string& placement, ResultHandler handler) {
    if (!IsReady(placement)) return false;
    auto& s = S();
    ++s.shows;
    // Reload and answer both count from now. Shown at 10 with delay 0.5 and duration 2, the
    // placement is ready again at 10.5 and its answer is due at 12.
    s.reloadAt[placement] = Now() + s.loadDelay;
    // The result is captured here, so a later SetResult does not alter answers already pending.
    s.pending.push_back({std::move(handler), s.result, Now() + s.showSeconds});
    return true;
}

void VideoAdService::SetResult(ShowResult result) { S().result = result; }
void VideoAdService::SetLoadDelay(double seconds) { S().loadDelay = std::max(0.0, seconds); }
void VideoAdService::SetShowDuration(double seconds) { S().showSeconds = std::max(0.0, seconds); }
int VideoAdService::ShowCount() { return S().shows; }

}  // namespace sdk
