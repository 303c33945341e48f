#pragma once
// Note values; kept with the tile model, read by nothing.
namespace Nuvo::Keyrun {

enum class MusicNoteType : int {
    MusicNoteTypeError = -1,
    ThirdtySecond = 0,
    Sixteenth = 1,
    Eighth = 2,
    Quarter = 3,
    Half = 4,
    WholeNote = 5,
    FreeStyle = 6,
    NumMusicNoteTypes = 7,
};

}  // namespace Nuvo::Keyrun
