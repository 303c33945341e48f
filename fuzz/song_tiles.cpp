// Reads arbitrary bytes as a song's MIDI file (all tracks) and as a tile record (the tile cache and the
// shipped tile data), then converts what was read into tiles.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "game/play/MidiParser.h"
#include "game/play/SaveBinarySongDataSystem.h"
#include "game/play/TileConverter.h"
#include "platform/engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetStderrLevel(engine::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    MidiData midi;
    if (MidiParser::ParseNotesData(std::span<const uint8_t>(data, size), midi) == 0) {
        for (auto& [track, notes] : midi.notesData) {
            for (const NoteData& n : notes)
                if (n.nodeID < 0 || n.nodeID > 127 || n.volume < 0 || n.volume > 1) __builtin_trap();
            Nuvo::Keyrun::TileConverter::SortByTime(notes);
        }
        auto tiles = midi.notesData.find(1);
        auto playback = midi.notesData.find(0);
        if (tiles != midi.notesData.end() && playback != midi.notesData.end())
            (void)Nuvo::Keyrun::TileConverter::ConvertNotes(tiles->second, playback->second, 84, 108);
    }
    auto record = Nuvo::Keyrun::SaveBinarySongDataSystem::ParseTileData(
        std::string_view(reinterpret_cast<const char*>(data), size));
    if (record) {
        if (!record->songDataModel) __builtin_trap();
        (void)record->ToString();
        (void)Nuvo::Keyrun::SaveBinarySongDataSystem::ToAsciiJson(*record);
    }
    return 0;
}
