/*
 * Pairs note-ons with note-offs in one pass over a track, keeping a stack of event indexes per
 * key, and sorts the notes by start only when asked.
 */
#include "platform/midi/Note.h"

#include <algorithm>

namespace midi {

std::vector<Note> PairNotes(const MidiTrack& track, PairOptions options) {
    // Pending note-on event indexes per key, or per channel and key.
    constexpr size_t kKeys = 128;
    std::vector<std::vector<size_t>> pending(options.matchChannel ? 16 * kKeys : kKeys);
    std::vector<Note> notes;
    notes.reserve(track.events.size() / 2);

    const std::vector<MidiEvent>& events = track.events;
    for (size_t i = 0; i < events.size(); ++i) {
        const MidiEvent& event = events[i];
        if (event.type != EventType::NoteOn && event.type != EventType::NoteOff) continue;
        // With matchChannel, channel 2 and key 60 give slot 2 * 128 + 60 = 316; the mask keeps the
        // key part below 128.
        const size_t slot = (options.matchChannel ? event.channel * kKeys : 0) + (event.data1 & 0x7F);
        std::vector<size_t>& stack = pending[slot];
        if (event.type == EventType::NoteOn) {
            stack.push_back(i);
            continue;
        }
        if (stack.empty()) continue;
        const MidiEvent& on = events[stack.back()];
        // Events must be in tick order, as Parse leaves them, or this unsigned difference would
        // wrap.
        notes.push_back(Note{on.tick, event.tick - on.tick, on.data1, on.data2, on.channel, stack.back(), i});
        stack.pop_back();
    }

    if (options.order == NoteOrder::ByStart) {
        std::stable_sort(notes.begin(), notes.end(),
                         [](const Note& a, const Note& b) { return a.tick < b.tick; });
    }
    return notes;
}

}  // namespace midi
