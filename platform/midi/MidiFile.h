#pragma once
// A Standard MIDI File read into memory: header values and every track's events.
//
// MidiFile::Parse reads MThd and MTrk chunks (other chunks are skipped), variable-length delta
// times, running status, channel, meta and system-exclusive events. Formats 0, 1 and 2 are read
// the same way (format 2 tracks are simply independent). Only ticks-per-quarter-note time division
// is supported; SMPTE division is rejected with an error. A note-on with velocity 0 is reported as
// a note-off. Any truncated or malformed input gives an error result with the byte offset; lengths
// are checked against the input before anything is allocated.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/midi/MidiTrack.h"
#include "platform/midi/TempoChange.h"
#include "platform/midi/TimeSignature.h"

namespace midi {

class MidiParseResult;

struct MidiFile {
    uint16_t format = 1;             // 0, 1 or 2
    uint16_t ticksPerQuarter = 480;  // from the header's time division, never 0
    std::vector<MidiTrack> tracks;   // in file order

    static MidiParseResult Parse(std::span<const uint8_t> bytes);

    // Every tempo event of the file, track by track in file order.
    std::vector<TempoChange> TempoChanges() const;
    // Every time-signature event of the file, track by track in file order.
    std::vector<TimeSignature> TimeSignatures() const;
    // The first tempo event's value in file order, or 500000 (120 BPM) when there is none.
    uint32_t FirstMicrosecondsPerQuarter() const;
    // The first time-signature event in file order, or 4/4 when there is none.
    TimeSignature FirstTimeSignature() const;
};

// Either a file or the text of why the bytes could not be read.
class MidiParseResult {
public:
    static MidiParseResult Success(MidiFile file);
    static MidiParseResult Failure(std::string error);

    bool Ok() const { return file_.has_value(); }
    explicit operator bool() const { return Ok(); }
    // Only valid when Ok().
    const MidiFile& File() const& { return *file_; }
    MidiFile&& File() && { return std::move(*file_); }
    // Empty when Ok().
    const std::string& Error() const { return error_; }

private:
    std::optional<MidiFile> file_;
    std::string error_;
};

}  // namespace midi
