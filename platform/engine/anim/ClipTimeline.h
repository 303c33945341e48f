#pragma once
// Time arithmetic shared by Animation and Animator: where in a clip a playing time lands under a wrap
// mode, and which events a step of time passes.
//
// A player keeps an unwrapped time (seconds since its start; loops keep counting). A step from `from` to
// `to` passes the event occurrences in (from, to] (or [to, from) when playing backwards), plus `from`
// itself on the first step of a play, so that every occurrence fires exactly once however the frames
// fall: a step over several event times fires each, a step over a loop's wrap fires the events of each
// pass crossed in order. Ping-pong fires an event on the way out and on the way back (once at the turns).
#include <vector>

#include "platform/engine/anim/AnimationClip.h"

namespace engine {

struct EventHit {
    double at = 0;  // unwrapped time of the occurrence
    int index = 0;  // into the clip's events
};

class ClipTimeline {
public:
    // More occurrences than this in one step (a tiny looping clip after a long frame) are dropped.
    static constexpr size_t MAX_HITS_PER_STEP = 1024;

    // Time within the clip (0..length) for an unwrapped time. Once, ClampForever and Default clamp.
    static float LocalTime(WrapMode wrap, float length, double time);

    // Appends the occurrences passed by a step, in the order they are met.
    static void CollectEvents(const AnimationClip& clip, WrapMode wrap, double from, double to,
                              bool includeFrom, std::vector<EventHit>& out);
};

}  // namespace engine
