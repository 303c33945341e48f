/*
 * Builds MIDI files in memory from the inside out: event bytes become a track body, Chunk adds an
 * id and a length, and File puts a matching header in front. Lengths and track counts are computed
 * from the content, so tests that need wrong ones must write those bytes by hand.
 */
#pragma once
// Hand-built Standard MIDI File bytes for reader tests.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace midi::testing {

using Bytes = std::vector<uint8_t>;

// Most significant byte first: 96 becomes 00 00 00 60.
inline void PutU32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

inline Bytes Chunk(std::string_view id, const Bytes& body) {
    Bytes out(id.begin(), id.end());
    // The length covers the body only, not the eight bytes of id and length.
    PutU32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline Bytes Header(uint16_t format, uint16_t trackCount, uint16_t division) {
    return Chunk("MThd", {static_cast<uint8_t>(format >> 8), static_cast<uint8_t>(format),
                          static_cast<uint8_t>(trackCount >> 8), static_cast<uint8_t>(trackCount),
                          static_cast<uint8_t>(division >> 8), static_cast<uint8_t>(division)});
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A file whose header counts the given track bodies, each wrapped in an MTrk chunk.
inline Bytes File(uint16_t format, uint16_t division, std::initializer_list<Bytes> trackBodies) {
    Bytes out = Header(format, static_cast<uint16_t>(trackBodies.size()), division);
    for (const Bytes& body : trackBodies) {
        const Bytes chunk = Chunk("MTrk", body);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

// Delta 0, then meta type 2F with length 0.
inline const Bytes kEndOfTrack = {0x00, 0xFF, 0x2F, 0x00};

}  // namespace midi::testing
