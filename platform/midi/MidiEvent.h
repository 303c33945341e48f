#pragma once
// One event of a track as read from a Standard MIDI File: channel events, meta events and
// system-exclusive packets, with the absolute tick from the track start.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace midi {

enum class EventType : uint8_t {
    NoteOff,          // 0x8n, and 0x9n with velocity 0
    NoteOn,           // 0x9n with velocity above 0
    KeyPressure,      // 0xAn
    ControlChange,    // 0xBn
    ProgramChange,    // 0xCn
    ChannelPressure,  // 0xDn
    PitchBend,        // 0xEn
    SysEx,            // 0xF0 or 0xF7 packet
    Meta,             // 0xFF
};

// Meta event types the reader and writer know by name; others are kept with their raw type byte.
namespace meta {
inline constexpr uint8_t kSequenceNumber = 0x00;
inline constexpr uint8_t kText = 0x01;
inline constexpr uint8_t kCopyright = 0x02;
inline constexpr uint8_t kTrackName = 0x03;
inline constexpr uint8_t kInstrumentName = 0x04;
inline constexpr uint8_t kLyric = 0x05;
inline constexpr uint8_t kMarker = 0x06;
inline constexpr uint8_t kCuePoint = 0x07;
inline constexpr uint8_t kChannelPrefix = 0x20;
inline constexpr uint8_t kEndOfTrack = 0x2F;
inline constexpr uint8_t kTempo = 0x51;
inline constexpr uint8_t kSmpteOffset = 0x54;
inline constexpr uint8_t kTimeSignature = 0x58;
inline constexpr uint8_t kKeySignature = 0x59;
inline constexpr uint8_t kSequencerSpecific = 0x7F;
}  // namespace meta

struct MidiEvent {
    uint64_t tick = 0;   // absolute, from the start of the track
    uint32_t delta = 0;  // ticks since the previous event of the track
    EventType type = EventType::Meta;
    uint8_t status = 0;    // status byte in effect (running status resolved): 0x80..0xEF, 0xF0, 0xF7, 0xFF
    uint8_t channel = 0;   // 0..15 for channel events, else 0
    uint8_t data1 = 0;     // key, controller, program, pressure or pitch-bend low bits
    uint8_t data2 = 0;     // velocity, value or pitch-bend high bits; 0 for one-byte events
    uint8_t metaType = 0;  // meta events only
    std::vector<uint8_t> data;  // payload of meta and system-exclusive events

    bool IsMeta() const { return type == EventType::Meta; }
    bool IsSysEx() const { return type == EventType::SysEx; }
    bool IsChannel() const { return type != EventType::Meta && type != EventType::SysEx; }
    bool IsNoteOn() const { return type == EventType::NoteOn; }
    bool IsNoteOff() const { return type == EventType::NoteOff; }
    bool IsMeta(uint8_t typeByte) const { return IsMeta() && metaType == typeByte; }

    uint8_t Key() const { return data1; }
    uint8_t Velocity() const { return data2; }
    // Pitch bend as 0..16383 (8192 is centre).
    uint16_t PitchBendValue() const { return static_cast<uint16_t>(data1 | (data2 << 7)); }
};

}  // namespace midi
