#pragma once
// Builds format-1 Standard MIDI Files from tracks of notes, tempo and time-signature events.
//
// Events may be added in any order; each track is written sorted by tick. On one tick the order is:
// meta events, other channel events, note-offs of earlier notes, note-ons, note-offs of notes of
// length 0; otherwise insertion order. Running status is used for consecutive channel events with
// the same status. Every track ends with an end-of-track event at its last tick.
// Invalid arguments throw std::invalid_argument; an unknown track index throws std::out_of_range.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace midi {

class MidiWriter {
public:
    // Largest tick an event may have, so every delta time fits a 4-byte variable-length quantity.
    static constexpr uint64_t kMaxTick = 0x0FFFFFFF;

    // ticksPerQuarter must be 1..32767.
    explicit MidiWriter(uint16_t ticksPerQuarter = 480);

    // Returns the new track's index; a non-empty name is written as a track-name event.
    size_t AddTrack(std::string_view name = {});
    size_t TrackCount() const { return tracks_.size(); }
    uint16_t TicksPerQuarter() const { return ticksPerQuarter_; }

    // key and channel 0..127 and 0..15, velocity 1..127 (0 would read back as a note-off).
    void AddNote(size_t track, uint64_t tick, uint64_t length, uint8_t key, uint8_t velocity,
                 uint8_t channel = 0);
    // microsecondsPerQuarter below 2^24.
    void AddTempo(size_t track, uint64_t tick, uint32_t microsecondsPerQuarter);
    void AddTimeSignature(size_t track, uint64_t tick, uint8_t numerator, uint8_t denominatorPower,
                          uint8_t clocksPerClick = 24, uint8_t thirtySecondsPerQuarter = 8);
    // Any meta event but end-of-track, which the writer adds itself.
    void AddMeta(size_t track, uint64_t tick, uint8_t type, std::vector<uint8_t> data);
    // status 0x80..0xEF with data bytes 0..127 (data2 is not written for 0xCn and 0xDn).
    void AddChannelEvent(size_t track, uint64_t tick, uint8_t status, uint8_t data1, uint8_t data2 = 0);

    // The whole file; at least one track must exist.
    std::vector<uint8_t> Write() const;

private:
    enum class Slot : uint8_t { Meta, Channel, NoteOff, NoteOn, ZeroLengthNoteOff };
    struct Entry {
        uint64_t tick;
        Slot slot;
        uint8_t status;  // 0xFF for meta
        uint8_t data1;   // meta type for meta
        uint8_t data2;
        std::vector<uint8_t> data;
    };
    std::vector<Entry>& Track(size_t track);
    static void CheckTick(uint64_t tick);

    uint16_t ticksPerQuarter_;
    std::vector<std::vector<Entry>> tracks_;
};

}  // namespace midi
