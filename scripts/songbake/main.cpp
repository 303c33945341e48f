// Build step for the shipped songs.
//
//   keyrun_songbake midi <abc2midi.mid> <out.mid>
//     Rewrites abc2midi's format-1 output (a meta track, then one track per voice) as the game's song file:
//     track 0 the playback voice (V:1) with the tempo, time and key signatures, track 1 the tile voice (V:2).
//     Note starts and ends are snapped to a 5-tick grid, which removes abc2midi's one-tick offsets.
//   keyrun_songbake tiles <song.mid> <store.csv> <storeID> <out.json>
//     Reads the song with the game's reader, converts it with the game's tile conversion using the
//     catalogue row of storeID, and writes the shipped tile data (JSON, UTF-8).
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/foundation/CSVReader.h"
#include "game/play/MidiData.h"
#include "game/play/MidiParser.h"
#include "game/play/SongTileData.h"
#include "game/play/TileConverter.h"
#include "platform/engine/JsonRecord.h"
#include "platform/engine/Log.h"
#include "platform/midi/MidiFile.h"
#include "platform/midi/MidiWriter.h"

namespace {

// Step in ticks. It is odd, so no tick lies halfway between two grid points and Snap moves a tick
// by two at most.
constexpr uint64_t kGrid = 5;

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteFile(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

// Adding 2 before the integer division rounds to the nearest multiple of 5: 479 becomes 481 / 5 *
// 5 = 480, 482 also gives 480, and 483 gives 485.
uint64_t Snap(uint64_t tick) { return (tick + kGrid / 2) / kGrid * kGrid; }

// Copies the notes of one source track into a writer track, pairing each note-off with the most recent
// pending note-on of its key.
int CopyNotes(const midi::MidiTrack& source, midi::MidiWriter& writer, size_t track) {
    // Stacked by key number alone, so channels are not told apart. The pointers refer into
    // source.events, which must not change while they are held.
    std::map<int, std::vector<const midi::MidiEvent*>> pending;
    int count = 0;
    for (const auto& ev : source.events) {
        if (ev.IsNoteOn()) {
            pending[ev.Key()].push_back(&ev);
        } else if (ev.IsNoteOff()) {
            auto& stack = pending[ev.Key()];
            if (stack.empty()) continue;
            const midi::MidiEvent* on = stack.back();
            stack.pop_back();
            const uint64_t start = Snap(on->tick);
            const uint64_t end = Snap(ev.tick);
            // A note whose ends snap to the same tick is dropped: 100 to 102 becomes 100 to 100.
            // Its note-on has already been popped, so it can't pair with a later note-off.
            if (end <= start) continue;
            // Velocity 0 is raised to 1, because MIDI takes a note-on with velocity 0 as a
            // note-off.
            writer.AddNote(track, start, end - start, on->Key(), on->Velocity() ? on->Velocity() : 1, 0);
            ++count;
        }
    }
    // Note-ons still pending here never got their note-off; they are neither written nor counted.
    return count;
}

// Returns the process exit code. The output is written last, after every check on the input, so a
// refused input leaves an earlier output file as it was.
int BakeMidi(const std::string& inPath, const std::string& outPath) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(inPath, bytes)) {
        std::cerr << "cannot read " << inPath << "\n";
        return 1;
    }
    auto parsed = midi::MidiFile::Parse(bytes);
    if (!parsed) {
        std::cerr << inPath << ": " << parsed.Error() << "\n";
        return 1;
    }
    const midi::MidiFile& file = parsed.File();
    // Voice tracks are the tracks with notes, in file order.
    std::vector<const midi::MidiTrack*> voices;
    for (const auto& track : file.tracks) {
        for (const auto& ev : track.events) {
            if (ev.IsNoteOn()) {
                voices.push_back(&track);
                break;
            }
        }
    }
    // File order is all that tells playback from tiles here, so one voice more or less can't be
    // assigned and is refused.
    if (voices.size() != 2) {
        std::cerr << inPath << ": expected two voices with notes, found " << voices.size() << "\n";
        return 1;
    }
    midi::MidiWriter writer(file.ticksPerQuarter);
    // The playback track has to be added first: BakeTiles takes track 0 as playback and track 1 as
    // tiles.
    const size_t playback = writer.AddTrack("playback");
    const size_t tiles = writer.AddTrack("tiles");
    // Searches every track, not just the first, and gathers the matching events in the playback
    // track. They get the same snapping as the notes, so both stay aligned.
    for (const auto& track : file.tracks) {
        for (const auto& ev : track.events) {
            if (!ev.IsMeta()) continue;
            if (ev.metaType == midi::meta::kTempo || ev.metaType == midi::meta::kTimeSignature ||
                ev.metaType == midi::meta::kKeySignature) {
                writer.AddMeta(playback, Snap(ev.tick), ev.metaType, ev.data);
            }
        }
    }
    const int playbackNotes = CopyNotes(*voices[0], writer, playback);
    const int tileNotes = CopyNotes(*voices[1], writer, tiles);
    // A voice can have note-ons and still count 0 here, when none is closed or each one snaps to
    // zero length.
    if (playbackNotes == 0 || tileNotes == 0) {
        std::cerr << inPath << ": a voice has no complete notes\n";
        return 1;
    }
    const auto out = writer.Write();
    if (!WriteFile(outPath, out.data(), out.size())) {
        std::cerr << "cannot write " << outPath << "\n";
        return 1;
    }
    return 0;
}

// Empty items are left out: "1.5||2" gives 1.5 and 2, and an empty text gives an empty list. A
// non-numeric item makes std::stof throw, which FindSong catches.
std::vector<float> ParseFloats(const std::string& text) {
    std::vector<float> out;
    std::string item;
    std::stringstream in(text);
    while (std::getline(in, item, '|')) {
        if (!item.empty()) out.push_back(std::stof(item));
    }
    return out;
}

// The catalogue row of storeID, read by the header's column names.
bool FindSong(const std::string& csv, const std::string& storeID, Nuvo::Keyrun::SongDataModel& song) {
    std::map<std::string, size_t> columns;
    bool found = false;
    bool bad = false;
    CSVReader::LoadFromString(csv, [&](int line, const std::vector<std::string>& fields) {
        if (line == 0) {
            for (size_t i = 0; i < fields.size(); ++i) columns[fields[i]] = i;
            return;
        }
        // Once a row has been taken, the rest are passed over. A row whose field count differs
        // from the header's is skipped too; with distinct header names this keeps the indexing in
        // at() in range.
        if (found || fields.size() != columns.size()) return;
        // A missing column sets bad and yields "0", which still parses as a number, so the row is
        // read to its end and FindSong then returns false.
        auto at = [&](const char* name) -> std::string {
            auto it = columns.find(name);
            if (it == columns.end()) {
                bad = true;
                return "0";
            }
            return fields[it->second];
        };
        if (at("storeID") != storeID) return;
        // stoi and stof throw on text that is no number or is out of range. song may then be half
        // filled, so callers must not use it after a false result.
        try {
            song.ID = std::stoi(at("ID"));
            song.name = at("name");
            song.author = at("author");
            song.songURL = at("songURL");
            song.storeID = storeID;
            song.version = std::stoi(at("fileVersion"));
            song.pricePrimary = std::stoi(at("price"));
            song.levelToUnlock = std::stoi(at("starsToUnlock"));
            song.maxBPM = static_cast<float>(std::stoi(at("maxBPM")));
            song.tickPerTile = std::stoi(at("tickPerTile"));
            song.speedModifier = std::stof(at("speedModifier"));
            song.speedPerStar = ParseFloats(at("speedPerStar"));
            song.type = static_cast<Nuvo::Keyrun::SongItemType>(std::stoi(at("type")));
            found = true;
        } catch (const std::exception&) {
            bad = true;
        }
    });
    return found && !bad;
}

int BakeTiles(const std::string& midiPath, const std::string& storePath, const std::string& storeID,
              const std::string& outPath) {
    using namespace Nuvo::Keyrun;
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> csv;
    if (!ReadFile(midiPath, bytes) || !ReadFile(storePath, csv)) {
        std::cerr << "cannot read " << midiPath << " or " << storePath << "\n";
        return 1;
    }
    auto song = std::make_shared<SongDataModel>();
    if (!FindSong(std::string(csv.begin(), csv.end()), storeID, *song)) {
        std::cerr << storePath << ": no readable row for " << storeID << "\n";
        return 1;
    }
    if (song->tickPerTile <= 0) {
        std::cerr << storeID << ": tickPerTile must be above 0\n";
        return 1;
    }
    MidiData data;
    // Both tracks must be present before they are indexed below; a file with only one is refused.
    if (MidiParser::ParseNotesData(bytes, data) != 0 || !data.notesData.contains(0) || !data.notesData.contains(1)) {
        std::cerr << midiPath << ": not a song file with tracks 0 and 1\n";
        return 1;
    }
    std::vector<NoteData> playback = data.notesData[0];
    std::vector<NoteData> notes = data.notesData[1];
    TileConverter::SortByTime(playback);
    TileConverter::SortByTime(notes);
    // floor and ceil widen the range outwards to whole ticks. With a tolerance of 0.1, for
    // example, 125 ticks per tile would give 112.5 down to 112 and 137.5 up to 138.
    const int minTicks = static_cast<int>(std::floor((1 - TileConverter::TICK_TOLERANCE) * song->tickPerTile));
    const int maxTicks = static_cast<int>(std::ceil((1 + TileConverter::TICK_TOLERANCE) * song->tickPerTile));

    SongTileData record;
    record.songDataModel = SongDataModelRef(song);
    record.titledata = TileConverter::ConvertNotes(notes, playback, minTicks, maxTicks);
    record.BPM = data.beatsPerMinute;
    record.tickPerQuarterNote = static_cast<int>(data.deltaTickPerQuarterNote);
    record.denominator = data.denominator;
    if (record.titledata.empty()) {
        std::cerr << storeID << ": the conversion made no tiles\n";
        return 1;
    }
    const std::string text = engine::ToJsonText(record);
    if (!WriteFile(outPath, text.data(), text.size())) {
        std::cerr << "cannot write " << outPath << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The note reader logs every note it makes; the build shows only warnings and errors.
    engine::Log::SetStderrLevel(engine::LogLevel::Warning);
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The count includes the mode word, so midi takes two more arguments and tiles four. A failed
    // bake exits with 1, a wrong call with 2.
    if (args.size() == 3 && args[0] == "midi") return BakeMidi(args[1], args[2]);
    if (args.size() == 5 && args[0] == "tiles") return BakeTiles(args[1], args[2], args[3], args[4]);
    std::cerr << "usage: keyrun_songbake midi <abc2midi.mid> <out.mid>\n"
                 "       keyrun_songbake tiles <song.mid> <store.csv> <storeID> <out.json>\n";
    return 2;
}
