/*
 * Turns real time into whole-second ticks and runs the callbacks that fall due. Update detects a
 * tick and passes each registered duration to Tick, which advances that duration's items and fires
 * those that have reached it. listDuration and subscribers hold the same durations, so
 * registration adds to both and Tick removes from both. Update does nothing until Initialize has
 * run, which the first registration sees to.
 */
#include "game/utils/TimeCounter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Nuvo::Utils {

void TimeCounter::Initialize() {
    if (isInitialized) return;
    startTime = static_cast<float>(engine::Time::RealtimeSinceStartup());
    elapsedTime = 0;
    listDuration.clear();
    listDuration.reserve(10);
    subscribers.clear();
    isInitialized = true;
}

size_t TimeCounter::ItemCount(int duration) const {
    auto found = subscribers.find(duration);
    return found == subscribers.end() ? 0 : found->second.size();
}

void TimeCounter::Update() {
    if (!isInitialized) return;
    elapsedTime = static_cast<float>(engine::Time::RealtimeSinceStartup()) - startTime;
    // Ticks once the time is a full second past the last counted one. At 1.02 s with 0 counted,
    // the difference passes 1 and the count becomes 1; the next tick then waits for 2 s.
    if (elapsedTime - static_cast<float>(elapsedSeconds) < 1) return;
    elapsedSeconds = static_cast<int>(std::lround(elapsedTime));
    // A copy: a callback may register or unregister while the durations are walked.
    const std::vector<int> durations = listDuration;
    for (int duration : durations) Tick(duration);
}

// Advances the items of one duration by one tick. With duration 3, an item counts 1, 2, 3, fires,
// and starts again from 0. A duration of 1 or less is due at every tick.
void TimeCounter::Tick(int duration) {
    auto found = subscribers.find(duration);
    if (found == subscribers.end()) return;
    for (size_t i = 0; i < found->second.size();) {
        auto& item = found->second[i];
        ++item.elapsedTime;
        if (item.elapsedTime < duration) {
            ++i;
            continue;
        }
        // Copies: the callbacks may change the lists.
        const auto loops = item.listLoopCallbacks;
        const auto once = item.listOneTimeCallbacks;
        // The one-time callbacks are taken out before they are called, so those copied above run
        // only once. Because the copies are what is called, a callback unregistered by an earlier
        // one of the same item still runs this time.
        item.listOneTimeCallbacks.clear();
        item.elapsedTime = 0;
        for (const auto& callback : loops)
            if (callback) callback();
        for (const auto& callback : once)
            if (callback) callback();
        // The callbacks may have grown the vector and moved its items, so the item reference is
        // not used after them; the entry is looked up again and reached by index.
        found = subscribers.find(duration);
        if (found == subscribers.end()) return;
        if (i < found->second.size() && found->second[i].listLoopCallbacks.empty())
            found->second.erase(found->second.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    // Drops a duration without items from both containers, which keeps them in step.
    if (found->second.empty()) {
        subscribers.erase(found);
        listDuration.erase(std::remove(listDuration.begin(), listDuration.end(), duration), listDuration.end());
    }
}

void TimeCounter::RegisterForDuration(const Callback& callback, int duration, bool loop) {
    if (!isInitialized) Initialize();
    if (!callback) {
        engine::Log::Warning("Trying to add null as callback for TimeCounter, will ignore this call");
        return;
    }
    auto& items = subscribers[duration];
    if (std::find(listDuration.begin(), listDuration.end(), duration) == listDuration.end())
        listDuration.push_back(duration);
    TimeCounterItem* target = nullptr;
    // An item at 0 has not been counted since it was made or last fired, so a new callback can
    // share it and still wait the full duration. With duration 3, a registration made when the
    // only item stands at 1 gets a new item.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->elapsedTime == 0) {
            target = &*it;
            break;
        }
    }
    if (!target) target = &items.emplace_back();
    (loop ? target->listLoopCallbacks : target->listOneTimeCallbacks).push_back(callback);
}

// Removes every equal callback from the list that isLoop selects, so the flag must match the one
// used to register. Emptied items stay in place; Tick drops them when they next fall due.
void TimeCounter::UnregisterForDuration(const Callback& callback, int duration, bool isLoop) {
    if (!callback) {
        engine::Log::Warning("Trying to remove null as callback for TimeCounter, will ignore this call");
        return;
    }
    if (!isInitialized) return;
    auto found = subscribers.find(duration);
    if (found == subscribers.end()) return;
    for (auto& item : found->second) {
        auto& list = isLoop ? item.listLoopCallbacks : item.listOneTimeCallbacks;
        list.erase(std::remove(list.begin(), list.end(), callback), list.end());
    }
}

}  // namespace Nuvo::Utils
