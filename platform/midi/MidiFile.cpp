/*
 * Decodes the bytes of a MIDI file into header values and a list of events per track, and looks up
 * tempo and time-signature events in the result. Parse checks the header, then walks the chunks by
 * their lengths and hands each MTrk range to a new TrackReader, whose cursor stays inside that
 * range. The first problem ends the parse: the reader sets an error text and returns false, and
 * Parse returns that text without the tracks read so far. The query methods scan the stored events
 * on each call.
 */
#include "platform/midi/MidiFile.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace midi {
namespace {

constexpr size_t kChunkHeaderSize = 8;
// Format, track count and division take two bytes each; a longer header is accepted and its extra
// bytes are skipped.
constexpr size_t kMinHeaderLength = 6;
// Four groups of 7 bits give at most 28 bits, so a decoded value cannot overflow uint32_t.
constexpr int kMaxVlqBytes = 4;

// Big-endian whatever the host's byte order. Each byte is widened before the shift, because a
// value of 0x80 or more shifted by 24 would not fit a promoted int. The caller must have checked
// that four bytes are there.
uint32_t ReadU32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

std::string Hex(uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// Chunk ids are printed as text with anything unprintable shown as '?'.
std::string ChunkId(const uint8_t* p) {
    std::string id(4, '?');
    for (int i = 0; i < 4; ++i) {
        if (p[i] >= 0x20 && p[i] < 0x7F) id[i] = static_cast<char>(p[i]);
    }
    return id;
}

EventType ChannelEventType(uint8_t status) {
    switch (status >> 4) {
        case 0x8:
            return EventType::NoteOff;
        case 0x9:
            return EventType::NoteOn;
        case 0xA:
            return EventType::KeyPressure;
        case 0xB:
            return EventType::ControlChange;
        case 0xC:
            return EventType::ProgramChange;
        case 0xD:
            return EventType::ChannelPressure;
        // Read passes only status bytes 0x80 to 0xEF, so this case stands for 0xE alone.
        default:
            return EventType::PitchBend;
    }
}

// Reads the events of one MTrk chunk, bytes [pos, end) of the file.
class TrackReader {
public:
    TrackReader(std::span<const uint8_t> bytes, size_t begin, size_t end, size_t trackIndex)
        : bytes_(bytes), pos_(begin), end_(end), trackIndex_(trackIndex) {}

    bool Read(MidiTrack& track, std::string& error) {
        // Every event takes at least two bytes; a third of the chunk is close for note data.
        track.events.reserve((end_ - pos_) / 3);
        // 0 means no channel status has been seen; a real one has its top bit set, so the two
        // cannot be confused.
        uint8_t running = 0;
        uint64_t tick = 0;
        while (pos_ < end_) {
            eventStart_ = pos_;
            MidiEvent event;
            if (!ReadVlq(event.delta, "delta time", error)) return false;
            // Summed in 64 bits, since many 28-bit deltas together could overflow 32.
            tick += event.delta;
            event.tick = tick;
            if (pos_ >= end_) return Fail("track ends after a delta time", error);

            uint8_t status = bytes_[pos_];
            if (status & 0x80) {
                // Only a real status byte is consumed; a data byte stays in place for
                // ReadChannelEvent to take as data1. For example 90 3C 40 00 3E 40 gives two
                // note-ons, the second using the status of the first.
                ++pos_;
            } else if (running == 0) {
                return Fail("data byte " + Hex(status) + " with no status byte before it", error);
            } else {
                status = running;  // running status: the byte is the first data byte
            }
            event.status = status;

            if (status < 0xF0) {
                // Meta and system-exclusive events leave this value alone, so a channel event
                // after one of them may still omit its status byte.
                running = status;
                if (!ReadChannelEvent(event, error)) return false;
            } else if (status == 0xFF) {
                if (!ReadMetaEvent(event, error)) return false;
                const bool end = event.metaType == meta::kEndOfTrack;
                track.events.push_back(std::move(event));
                if (end) return true;  // bytes after the end-of-track event are ignored
                continue;
            } else if (status == 0xF0 || status == 0xF7) {
                event.type = EventType::SysEx;
                if (!ReadPayload(event.data, "system-exclusive event", error)) return false;
            } else {
                return Fail("unexpected status byte " + Hex(status), error);
            }
            track.events.push_back(std::move(event));
        }
        return true;  // a track without an end-of-track event is accepted
    }

private:
    bool Fail(const std::string& what, std::string& error) const {
        error =
            "track " + std::to_string(trackIndex_) + ", byte " + std::to_string(eventStart_) + ": " + what;
        return false;
    }

    // Each byte adds 7 bits, high group first, and a clear top bit ends the number: 81 48 gives (1
    // << 7) | 0x48 = 200.
    bool ReadVlq(uint32_t& value, const char* what, std::string& error) {
        value = 0;
        for (int i = 0; i < kMaxVlqBytes; ++i) {
            if (pos_ >= end_) return Fail(std::string("track ends inside a ") + what, error);
            const uint8_t byte = bytes_[pos_++];
            value = (value << 7) | (byte & 0x7F);
            if (!(byte & 0x80)) return true;
        }
        return Fail(std::string(what) + " is longer than 4 bytes", error);
    }

    bool ReadPayload(std::vector<uint8_t>& data, const char* what, std::string& error) {
        uint32_t length = 0;
        if (!ReadVlq(length, "length", error)) return false;
        // pos_ never passes end_, so the subtraction cannot wrap, whereas adding length to pos_
        // might where size_t has 32 bits. Testing before the copy means a false length allocates
        // nothing.
        if (length > end_ - pos_) {
            return Fail(std::string(what) + " length " + std::to_string(length) +
                            " runs past the track end (" + std::to_string(end_ - pos_) + " bytes left)",
                        error);
        }
        data.assign(bytes_.begin() + pos_, bytes_.begin() + pos_ + length);
        pos_ += length;
        return true;
    }

    bool ReadChannelEvent(MidiEvent& event, std::string& error) {
        event.type = ChannelEventType(event.status);
        event.channel = event.status & 0x0F;
        const bool oneByte =
            event.type == EventType::ProgramChange || event.type == EventType::ChannelPressure;
        const size_t count = oneByte ? 1 : 2;
        if (end_ - pos_ < count) return Fail("track ends inside a channel event", error);
        for (size_t i = 0; i < count; ++i) {
            if (bytes_[pos_ + i] & 0x80) {
                return Fail("data byte " + Hex(bytes_[pos_ + i]) + " of status " + Hex(event.status) +
                                " is out of range",
                            error);
            }
        }
        event.data1 = bytes_[pos_];
        event.data2 = oneByte ? 0 : bytes_[pos_ + 1];
        pos_ += count;
        // Only type changes; status keeps its 0x9n value, so code that wants to know whether a
        // note ended must look at type.
        if (event.type == EventType::NoteOn && event.data2 == 0) event.type = EventType::NoteOff;
        return true;
    }

    bool ReadMetaEvent(MidiEvent& event, std::string& error) {
        event.type = EventType::Meta;
        if (pos_ >= end_) return Fail("track ends inside a meta event", error);
        event.metaType = bytes_[pos_++];
        if (!ReadPayload(event.data, "meta event", error)) return false;
        const size_t size = event.data.size();
        if (event.metaType == meta::kTempo && size != 3) {
            return Fail("tempo event with " + std::to_string(size) + " data bytes (3 expected)", error);
        }
        if (event.metaType == meta::kTimeSignature && size != 4) {
            return Fail("time-signature event with " + std::to_string(size) + " data bytes (4 expected)",
                        error);
        }
        return true;
    }

    // The whole file rather than one chunk, so pos_, end_ and the byte positions in error texts
    // are all file offsets.
    std::span<const uint8_t> bytes_;
    size_t pos_;
    size_t end_;
    size_t trackIndex_;
    size_t eventStart_ = 0;
};

}  // namespace

MidiParseResult MidiParseResult::Success(MidiFile file) {
    MidiParseResult result;
    result.file_ = std::move(file);
    return result;
}

MidiParseResult MidiParseResult::Failure(std::string error) {
    MidiParseResult result;
    result.error_ = std::move(error);
    return result;
}

MidiParseResult MidiFile::Parse(std::span<const uint8_t> bytes) {
    const size_t size = bytes.size();
    const uint8_t* data = bytes.data();
    // Ensures the 14 bytes that the fixed-offset reads below need. Short input is called truncated
    // unless its first four bytes already show that it is something else.
    if (size < kChunkHeaderSize + kMinHeaderLength) {
        if (size >= 4 && std::string_view(reinterpret_cast<const char*>(data), 4) != "MThd") {
            return MidiParseResult::Failure("not a MIDI file: no MThd header");
        }
        return MidiParseResult::Failure("truncated header: " + std::to_string(size) + " bytes");
    }
    if (std::string_view(reinterpret_cast<const char*>(data), 4) != "MThd") {
        return MidiParseResult::Failure("not a MIDI file: no MThd header");
    }
    const uint32_t headerLength = ReadU32(data + 4);
    if (headerLength < kMinHeaderLength) {
        return MidiParseResult::Failure("header length " + std::to_string(headerLength) + " is below 6");
    }
    // size is at least 14 here, so the subtraction cannot wrap, and passing the test keeps pos
    // within the file when the chunk walk starts.
    if (headerLength > size - kChunkHeaderSize) {
        return MidiParseResult::Failure("header length " + std::to_string(headerLength) +
                                        " runs past the end of the file");
    }

    MidiFile file;
    file.format = ReadU16(data + 8);
    const uint16_t trackCount = ReadU16(data + 10);
    const uint16_t division = ReadU16(data + 12);
    if (file.format > 2) return MidiParseResult::Failure("unsupported format " + std::to_string(file.format));
    if (division & 0x8000) return MidiParseResult::Failure("SMPTE time division is not supported");
    if (division == 0) return MidiParseResult::Failure("time division of 0 ticks per quarter note");
    if (trackCount == 0) return MidiParseResult::Failure("file has no tracks");
    file.ticksPerQuarter = division;

    size_t pos = kChunkHeaderSize + headerLength;
    // Each track needs at least a chunk header, so the reservation is bounded by the input size.
    file.tracks.reserve(std::min<size_t>(trackCount, (size - pos) / kChunkHeaderSize));
    // Only MTrk chunks count towards trackCount, and bytes after the last counted track are not
    // read. Each pass moves pos on by at least 8 bytes or returns, so the loop ends even if the
    // file holds too few tracks.
    while (file.tracks.size() < trackCount) {
        const std::string counted =
            std::to_string(file.tracks.size()) + " of " + std::to_string(trackCount) + " tracks";
        if (size - pos < kChunkHeaderSize) {
            return MidiParseResult::Failure("file ends at byte " + std::to_string(pos) + " after " + counted);
        }
        const uint32_t length = ReadU32(data + pos + 4);
        // The check above leaves at least 8 bytes, so this cannot wrap. Passing it puts end within
        // the file, which TrackReader relies on because it tests only against end.
        if (length > size - pos - kChunkHeaderSize) {
            return MidiParseResult::Failure("chunk \"" + ChunkId(data + pos) + "\" at byte " +
                                            std::to_string(pos) + ": length " + std::to_string(length) +
                                            " runs past the end of the file after " + counted);
        }
        const size_t begin = pos + kChunkHeaderSize;
        const size_t end = begin + length;
        if (std::string_view(reinterpret_cast<const char*>(data + pos), 4) == "MTrk") {
            MidiTrack track;
            std::string error;
            // A new reader for each chunk starts again at tick 0 with no running status, so
            // neither carries over between tracks.
            if (!TrackReader(bytes, begin, end, file.tracks.size()).Read(track, error)) {
                return MidiParseResult::Failure(std::move(error));
            }
            file.tracks.push_back(std::move(track));
        }
        // Follows the chunk length even when the end-of-track event came earlier, so leftover
        // bytes cannot shift the next chunk.
        pos = end;  // unknown chunks are skipped
    }
    return MidiParseResult::Success(std::move(file));
}

// Ticks start again with each track, so the result as a whole may be out of tick order; TempoMap
// sorts it for that reason.
std::vector<TempoChange> MidiFile::TempoChanges() const {
    std::vector<TempoChange> changes;
    for (size_t t = 0; t < tracks.size(); ++t) {
        for (const MidiEvent& event : tracks[t].events) {
            if (!event.IsMeta(meta::kTempo) || event.data.size() != 3) continue;
            // Big-endian in three bytes: 07 A1 20 gives 0x07A120 = 500000.
            const uint32_t mpqn =
                (uint32_t{event.data[0]} << 16) | (uint32_t{event.data[1]} << 8) | event.data[2];
            changes.push_back(TempoChange{event.tick, mpqn, t});
        }
    }
    return changes;
}

std::vector<TimeSignature> MidiFile::TimeSignatures() const {
    std::vector<TimeSignature> signatures;
    for (size_t t = 0; t < tracks.size(); ++t) {
        for (const MidiEvent& event : tracks[t].events) {
            if (!event.IsMeta(meta::kTimeSignature) || event.data.size() != 4) continue;
            signatures.push_back(
                TimeSignature{event.tick, event.data[0], event.data[1], event.data[2], event.data[3], t});
        }
    }
    return signatures;
}

// Track order decides, not the tick: a tempo at tick 960 in track 0 is chosen over one at tick 0
// in track 1.
uint32_t MidiFile::FirstMicrosecondsPerQuarter() const {
    const std::vector<TempoChange> changes = TempoChanges();
    return changes.empty() ? kDefaultMicrosecondsPerQuarter : changes.front().microsecondsPerQuarter;
}

TimeSignature MidiFile::FirstTimeSignature() const {
    const std::vector<TimeSignature> signatures = TimeSignatures();
    return signatures.empty() ? kDefaultTimeSignature : signatures.front();
}

}  // namespace midi
