#include "platform/engine/anim/ClipTimeline.h"

#include <algorithm>
#include <cmath>

namespace engine {

float ClipTimeline::LocalTime(WrapMode wrap, float length, double time) {
    if (!(length > 0)) return 0;
    const double len = length;
    switch (wrap) {
        case WrapMode::Loop: {
            double t = std::fmod(time, len);
            if (t < 0) t += len;
            return float(t);
        }
        case WrapMode::PingPong: {
            double t = std::fmod(time, 2 * len);
            if (t < 0) t += 2 * len;
            return float(t <= len ? t : 2 * len - t);
        }
        case WrapMode::Default:
        case WrapMode::Once:
        case WrapMode::ClampForever:
            break;
    }
    return float(std::clamp(time, 0.0, len));
}

namespace {

// Occurrences u = offset + k * period inside the step's range.
// `skip` is an occurrence not to count (none when NaN).
void Periodic(double offset, double period, double lo, double hi, bool loIn, bool hiIn, double skip,
              int index, std::vector<EventHit>& out, size_t start) {
    double k0 = std::ceil((lo - offset) / period);
    const double k1 = std::floor((hi - offset) / period);
    for (double k = k0; k <= k1; k += 1) {
        if (out.size() - start >= ClipTimeline::MAX_HITS_PER_STEP) return;
        const double u = offset + k * period;
        if (u < lo || u > hi) continue;
        if (u == lo && !loIn) continue;
        if (u == hi && !hiIn) continue;
        if (u == skip) continue;
        out.push_back({u, index});
    }
}

}  // namespace

void ClipTimeline::CollectEvents(const AnimationClip& clip, WrapMode wrap, double from, double to,
                                 bool includeFrom, std::vector<EventHit>& out) {
    const auto events = clip.Events();
    if (events.empty()) return;
    const bool forward = to >= from;
    // The range and which of its ends count: (from, to] forwards, [to, from) backwards; `from` too on the
    // first step.
    const double lo = forward ? from : to;
    const double hi = forward ? to : from;
    const bool loIn = forward ? includeFrom : true;
    const bool hiIn = forward ? true : includeFrom;
    if (lo == hi && !(loIn && hiIn)) return;

    const size_t start = out.size();
    const double len = clip.Length();
    const bool periodic = (wrap == WrapMode::Loop || wrap == WrapMode::PingPong) && len > 0;
    for (size_t i = 0; i < events.size(); ++i) {
        const double e = events[i].time;
        if (!periodic) {
            if (e < lo || e > hi || (e == lo && !loIn) || (e == hi && !hiIn)) continue;
            out.push_back({e, int(i)});
        } else if (wrap == WrapMode::Loop) {
            // Where a play starts, the pass it starts counts, not the one that would end there: forwards
            // an event at the very end belongs to the pass before, backwards one at the very start does.
            const bool otherPass = includeFrom && (forward ? e == len : e == 0);
            Periodic(e, len, lo, hi, loIn, hiIn, otherPass ? from : NAN, int(i), out, start);
        } else {
            Periodic(e, 2 * len, lo, hi, loIn, hiIn, NAN, int(i), out, start);
            if (e > 0 && e < len) Periodic(2 * len - e, 2 * len, lo, hi, loIn, hiIn, NAN, int(i), out, start);
        }
        if (out.size() - start >= MAX_HITS_PER_STEP) break;
    }
    std::stable_sort(out.begin() + long(start), out.end(), [forward](const EventHit& a, const EventHit& b) {
        if (a.at != b.at) return forward ? a.at < b.at : a.at > b.at;
        return a.index < b.index;
    });
}

}  // namespace engine
