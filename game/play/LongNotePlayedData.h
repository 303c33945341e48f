#pragma once
// Play record of one long tile (made when the tile is set up; nothing reads it).

namespace Nuvo::Keyrun {

struct LongNotePlayedData {
    float timeStampBeginTouch = 0;
    float timeStartPlayFirstNote = 0;
    float timeStampOfFirstNote = 0;
    int noteDataPlayedIndex = -1;
    bool touchRelease = false;
    bool isScored = false;
};

}  // namespace Nuvo::Keyrun
