/*
 * Collects notes, meta events and channel events per track and encodes them as the bytes of a MIDI
 * file. The Add methods check their arguments and append entries in call order, each tagged with a
 * slot that ranks it among events of the same tick. Write sorts pointers to the entries by tick
 * and slot, then encodes them as delta times and events. It leaves the entries unchanged, so more
 * can be added and Write called again.
 */
#include "platform/midi/MidiWriter.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/midi/MidiEvent.h"

namespace midi {
namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 24));
    out.push_back(static_cast<uint8_t>(value >> 16));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void PutU16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// value must be at most 0x0FFFFFFF.
void PutVlq(std::vector<uint8_t>& out, uint32_t value) {
    // Groups are split off low first and written high first, with the top bit set on all but the
    // last: 200 splits into 0x48 and 1 and is written as 81 48. The do loop gives 0 its single
    // byte, and the 28-bit limit keeps count within the array.
    uint8_t groups[4];
    int count = 0;
    do {
        groups[count++] = value & 0x7F;
        value >>= 7;
    } while (value != 0);
    while (count > 1) out.push_back(groups[--count] | 0x80);
    out.push_back(groups[0]);
}

void CheckData(uint8_t value, const char* what) {
    if (value > 0x7F) throw std::invalid_argument(std::string(what) + " out of range 0..127");
}

}  // namespace

MidiWriter::MidiWriter(uint16_t ticksPerQuarter) : ticksPerQuarter_(ticksPerQuarter) {
    if (ticksPerQuarter == 0 || ticksPerQuarter > 0x7FFF) {
        throw std::invalid_argument("ticks per quarter note out of range 1..32767");
    }
}

size_t MidiWriter::AddTrack(std::string_view name) {
    tracks_.emplace_back();
    // Added before any other event of the track, so the stable sort in Write keeps the name first
    // among the meta events at tick 0.
    if (!name.empty()) AddMeta(tracks_.size() - 1, 0, meta::kTrackName, {name.begin(), name.end()});
    return tracks_.size() - 1;
}

// The reference holds only until the next AddTrack, which may move the track vectors.
std::vector<MidiWriter::Entry>& MidiWriter::Track(size_t track) {
    if (track >= tracks_.size()) throw std::out_of_range("no track " + std::to_string(track));
    return tracks_[track];
}

void MidiWriter::CheckTick(uint64_t tick) {
    if (tick > kMaxTick)
        throw std::invalid_argument("tick " + std::to_string(tick) + " is past the largest tick");
}

void MidiWriter::AddNote(size_t track, uint64_t tick, uint64_t length, uint8_t key, uint8_t velocity,
                         uint8_t channel) {
    std::vector<Entry>& entries = Track(track);
    CheckTick(tick);
    // Subtracting keeps a huge length from wrapping the sum; CheckTick must come first so that
    // tick is at most kMaxTick.
    if (length > kMaxTick - tick) throw std::invalid_argument("note ends past the largest tick");
    CheckData(key, "key");
    if (velocity == 0 || velocity > 0x7F) throw std::invalid_argument("velocity out of range 1..127");
    if (channel > 0x0F) throw std::invalid_argument("channel out of range 0..15");
    const uint8_t on = 0x90 | channel;
    const uint8_t off = 0x80 | channel;
    // Every argument check comes before this, so a rejected note leaves no lone note-on behind.
    entries.push_back(Entry{tick, Slot::NoteOn, on, key, velocity, {}});
    // The note-off of a zero-length note shares the tick of its note-on; in the ordinary slot it
    // would sort before that note-on and leave the note sounding.
    entries.push_back(
        Entry{tick + length, length == 0 ? Slot::ZeroLengthNoteOff : Slot::NoteOff, off, key, 0x40, {}});
}

void MidiWriter::AddTempo(size_t track, uint64_t tick, uint32_t microsecondsPerQuarter) {
    if (microsecondsPerQuarter > 0xFFFFFF) throw std::invalid_argument("tempo does not fit 24 bits");
    AddMeta(
        track, tick, meta::kTempo,
        {static_cast<uint8_t>(microsecondsPerQuarter >> 16),
         static_cast<uint8_t>(microsecondsPerQuarter >> 8), static_cast<uint8_t>(microsecondsPerQuarter)});
}

void MidiWriter::AddTimeSignature(size_t track, uint64_t tick, uint8_t numerator, uint8_t denominatorPower,
                                  uint8_t clocksPerClick, uint8_t thirtySecondsPerQuarter) {
    AddMeta(track, tick, meta::kTimeSignature,
            {numerator, denominatorPower, clocksPerClick, thirtySecondsPerQuarter});
}

void MidiWriter::AddMeta(size_t track, uint64_t tick, uint8_t type, std::vector<uint8_t> data) {
    std::vector<Entry>& entries = Track(track);
    CheckTick(tick);
    CheckData(type, "meta type");
    if (type == meta::kEndOfTrack) throw std::invalid_argument("end-of-track is added by the writer");
    // The data length is written as a variable-length quantity, which has the same 28-bit limit as
    // a tick.
    if (data.size() > kMaxTick) throw std::invalid_argument("meta data too long");
    entries.push_back(Entry{tick, Slot::Meta, 0xFF, type, 0, std::move(data)});
}

void MidiWriter::AddChannelEvent(size_t track, uint64_t tick, uint8_t status, uint8_t data1, uint8_t data2) {
    std::vector<Entry>& entries = Track(track);
    CheckTick(tick);
    if (status < 0x80 || status > 0xEF) throw std::invalid_argument("status out of range 0x80..0xEF");
    CheckData(data1, "data byte");
    CheckData(data2, "data byte");
    // The slot follows the method, not the status, so a note-on added here is written before
    // AddNote's note-offs on the same tick.
    entries.push_back(Entry{tick, Slot::Channel, status, data1, data2, {}});
}

std::vector<uint8_t> MidiWriter::Write() const {
    if (tracks_.empty()) throw std::invalid_argument("a MIDI file needs at least one track");
    if (tracks_.size() > 0xFFFF) throw std::invalid_argument("too many tracks");

    std::vector<uint8_t> out;
    out.insert(out.end(), {'M', 'T', 'h', 'd'});
    PutU32(out, 6);
    PutU16(out, 1);
    PutU16(out, static_cast<uint16_t>(tracks_.size()));
    PutU16(out, ticksPerQuarter_);

    std::vector<const Entry*> order;
    for (const std::vector<Entry>& entries : tracks_) {
        order.clear();
        for (const Entry& entry : entries) order.push_back(&entry);
        // Slots compare by their order in the enum, so reordering the enum changes the order of
        // events within a tick.
        std::stable_sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) {
            return a->tick != b->tick ? a->tick < b->tick : a->slot < b->slot;
        });

        // The zeros hold the place of the chunk length, known only after the events are written.
        // lengthAt is an index because out may reallocate as it grows.
        out.insert(out.end(), {'M', 'T', 'r', 'k', 0, 0, 0, 0});
        const size_t lengthAt = out.size() - 4;
        uint64_t tick = 0;
        uint8_t running = 0;
        for (const Entry* entry : order) {
            // Sorting keeps the difference from going below 0, and kMaxTick keeps it within what
            // PutVlq accepts.
            PutVlq(out, static_cast<uint32_t>(entry->tick - tick));
            tick = entry->tick;
            if (entry->status == 0xFF) {
                out.push_back(0xFF);
                out.push_back(entry->data1);
                PutVlq(out, static_cast<uint32_t>(entry->data.size()));
                out.insert(out.end(), entry->data.begin(), entry->data.end());
                running = 0;  // readers may drop running status after a meta event
                continue;
            }
            // No entry has status 0, so the first channel event of a track, or after a meta event,
            // has its status written.
            if (entry->status != running) out.push_back(entry->status);
            running = entry->status;
            out.push_back(entry->data1);
            const uint8_t kind = entry->status >> 4;
            if (kind != 0xC && kind != 0xD) out.push_back(entry->data2);
        }
        out.insert(out.end(), {0x00, 0xFF, meta::kEndOfTrack, 0x00});
        const size_t length = out.size() - lengthAt - 4;
        if (length > 0xFFFFFFFF) throw std::invalid_argument("track too long");
        for (int i = 0; i < 4; ++i) out[lengthAt + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
    }
    return out;
}

}  // namespace midi
