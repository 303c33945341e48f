#pragma once
// What the playfield needs of a tile on the field: placement, its touch box, press and hold, the pass
// and reset lines, and going back to its pool. Positions are playfield units (column 272 wide).
#include <string>

#include "game/play/TileData.h"
#include "game/play/TouchCover.h"

class NoteSimple;

namespace Nuvo::Keyrun {

class PlayfieldTile {
public:
    virtual ~PlayfieldTile() = default;

    virtual void Setup(const TileData& data, float x, float y, float z, int tileIndex, int column,
                       int height) = 0;
    // Back to the pool: off the field, pressable, not finished.
    virtual void Reset() = 0;
    virtual void Press(TouchCover* touch) = 0;
    virtual bool IsClickable() const = 0;
    virtual bool GetFinish() const = 0;
    virtual void ResetClickable() = 0;
    virtual void SetVisible(bool visible) = 0;

    virtual bool IsLongNote() const = 0;
    virtual bool IsBonus() const { return false; }
    virtual const std::string& Name() const = 0;
    virtual void SetName(std::string name) = 0;
    virtual const TileData& Data() const = 0;
    virtual float X() const = 0;
    virtual float Y() const = 0;
    virtual int Height() const = 0;
    // Whether a playfield point lies inside the tile's touch box.
    virtual bool HitTest(float x, float y) const = 0;

    // Bottom of the field above which the tile counts as missed.
    virtual float GetTopHeightForPass() const = 0;
    // Bottom of the field above which a finished tile leaves the field.
    virtual float GetTopHeightForReset() const = 0;

    // Long tiles: the hold display and its growth.
    virtual void OnShowUIWhenPress(float /*touchY*/) {}
    virtual void OnKeepTouch() {}
    virtual void IncreaseActiveHeight(float /*addY*/) {}
    virtual void OnKeepTouchEnd() {}
    virtual bool IsMoveCompleted() const { return false; }
    // A hold that fills by itself (listen mode), grown by the playfield each frame.
    virtual bool IsActiveAuto() const { return false; }

    // The engine-side tile object, when the tile is one (the run engine's revive keeps it).
    virtual NoteSimple* AsNoteSimple() { return nullptr; }
};

}  // namespace Nuvo::Keyrun
