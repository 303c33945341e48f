/*
 * Keeps one list of clients per stage and steps them from a PreRender frame hook. The shared state
 * is built on first use, which also registers the hook and the reset handler. Clients may leave
 * while StepAll is walking the lists, so Remove then only blanks their slot, and Compact drops the
 * blanks once the outermost step has ended.
 */
#include "platform/engine/anim/AnimationSystem.h"

#include <algorithm>
#include <array>
#include <exception>
#include <vector>

#include "platform/engine/FrameHooks.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reset.h"
#include "platform/engine/Time.h"

namespace engine {
namespace {

struct Lists {
    // Removed clients leave a null slot while a step runs; the slots are compacted after it.
    std::array<std::vector<AnimationClient*>, 2> stages;
    int stepping = 0;
    bool dirty = false;
};

Lists& State() {
    static Lists* lists = [] {
        auto* l = new Lists();
        RegisterReset([] {
            auto& s = State();
            for (auto& v : s.stages) v.clear();
            s.dirty = false;
        });
        FrameHooks::Register(FramePhase::PreRender, "engine.Animation",
                             [] { AnimationSystem::StepAll(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
        return l;
    }();
    return *lists;
}

void Compact(Lists& s) {
    for (auto& v : s.stages) v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
    s.dirty = false;
}

}  // namespace

void AnimationSystem::Add(AnimationClient& client, Stage stage) {
    auto& v = State().stages[size_t(stage)];
    // Adding a client twice to the same stage has no effect, so it is not stepped twice per frame.
    if (std::find(v.begin(), v.end(), &client) == v.end()) v.push_back(&client);
}

void AnimationSystem::Remove(AnimationClient& client) {
    auto& s = State();
    for (auto& v : s.stages) {
        auto it = std::find(v.begin(), v.end(), &client);
        if (it == v.end()) continue;
        // Erasing here during a step would shift the following clients down one place, and
        // StepAll, which walks by index, would skip one.
        if (s.stepping > 0) {
            *it = nullptr;
            s.dirty = true;
        } else {
            v.erase(it);
        }
    }
}

size_t AnimationSystem::Count(Stage stage) {
    const auto& v = State().stages[size_t(stage)];
    return size_t(std::count_if(v.begin(), v.end(), [](auto* c) { return c != nullptr; }));
}

void AnimationSystem::StepAll(float dt, float unscaledDt) {
    auto& s = State();
    ++s.stepping;
    for (auto& v : s.stages) {
        // Walking by index also survives a push_back that reallocates the vector during the loop.
        const size_t n = v.size();  // clients added during the step wait for the next frame
        for (size_t i = 0; i < n; ++i) {
            AnimationClient* c = v[i];
            if (!c) continue;
            // Caught per client, so one failure neither stops the others nor skips the decrement
            // of stepping below.
            try {
                c->StepAnimation(dt, unscaledDt);
            } catch (const std::exception& e) {
                Log::Error(std::string("Exception in animation step: ") + e.what());
            } catch (...) {
                Log::Error("Exception in animation step");
            }
        }
    }
    // A nested StepAll leaves the null slots alone, because the outer loop still counts on its
    // indices.
    if (--s.stepping == 0 && s.dirty) Compact(s);
}

}  // namespace engine
