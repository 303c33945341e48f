#pragma once
// A plain tile for the playfield: tap, long (held) or bonus, with the touch box that grows with the
// run's speed ratio. Drawn by whoever owns the playfield (a rounded rectangle per tile); the scene's
// sprite tiles implement PlayfieldTile themselves.
//
// Touch box of a tap tile at speed ratio r: width r * 322 (386.4 from r = 1.2 on, 322 at r <= 0),
// height 480 + a with a = min((r - 1) * 240, 240) + 200 (0 at r <= 0), centre raised by a / 4.
// A long tile uses 700 and + 100 in place of 480 and + 200. The box is centred on the column and on
// the tile's lower 480 (700 for a long tile), raised by a / 4.
#include <functional>
#include <string>

#include "game/play/PlayfieldTile.h"

namespace Nuvo::Keyrun {

class PlayfieldRun;

class BasicTile : public PlayfieldTile {
public:
    static constexpr float BASE_COLLIDER_WIDTH = 322;
    static constexpr float BASE_COLLIDER_HEIGHT = 480;
    static constexpr float MAX_COLLIDER_EXPAND = 1.2f;
    static constexpr float LONG_COLLIDER_HEIGHT = 700;
    static constexpr int TAP_HEIGHT = 480;

    BasicTile(PlayfieldRun* run, bool longNote, bool bonus = false)
        : run_(run), isLongNote_(longNote), isBonus_(bonus) {}

    // Hooks for the tile's notes; unset means silent.
    std::function<void(const TileData&, float speedRatio)> playNotes;
    // Set for a listen-mode or auto-play hold that fills without a finger.
    bool isActiveAuto = false;

    void Setup(const TileData& data, float x, float y, float z, int tileIndex, int column,
               int height) override;
    void Reset() override;
    void Press(TouchCover* touch) override;
    bool IsClickable() const override { return isClickable_; }
    bool GetFinish() const override { return isFinish_; }
    void ResetClickable() override { isClickable_ = true; }
    void SetVisible(bool visible) override { visible_ = visible; }
    bool Visible() const { return visible_; }
    bool OnField() const { return onField_; }

    bool IsLongNote() const override { return isLongNote_; }
    bool IsBonus() const override { return isBonus_; }
    const std::string& Name() const override { return name_; }
    void SetName(std::string name) override { name_ = std::move(name); }
    const TileData& Data() const override { return data_; }
    float X() const override { return x_; }
    float Y() const override { return y_; }
    int Height() const override { return height_; }
    int Column() const { return column_; }
    int TileIndex() const { return tileIndex_; }
    bool HitTest(float x, float y) const override;
    // Touch box size and how far its centre is raised.
    float BoxWidth() const { return boxWidth_; }
    float BoxHeight() const { return boxHeight_; }
    float BoxOffsetY() const { return boxOffsetY_; }

    // Forces the listen-mode pass line (200 below the tile); listen mode and auto play set it too.
    bool autoPass = false;
    float GetTopHeightForPass() const override;
    float GetTopHeightForReset() const override { return y_ + static_cast<float>(height_) + 400; }

    void OnShowUIWhenPress(float touchY) override;
    void IncreaseActiveHeight(float addY) override;
    void OnKeepTouchEnd() override { holding_ = false; }
    bool IsMoveCompleted() const override { return isMoveComplete_; }
    bool IsActiveAuto() const override { return isActiveAuto && !isMoveComplete_; }
    float FilledHeight() const { return cacheYHeight_; }
    // World units per playfield unit, for the fill growth (the camera's movement to playfield units).
    float scale = 1;

private:
    void CompleteHold();

    PlayfieldRun* run_;
    bool isLongNote_;
    bool isBonus_;
    std::string name_;
    TileData data_;
    float x_ = 0, y_ = 0;
    int height_ = TAP_HEIGHT;
    int column_ = 0;
    int tileIndex_ = 0;
    bool isClickable_ = true;
    bool isFinish_ = false;
    bool visible_ = true;
    bool onField_ = false;
    bool holding_ = false;
    bool isMoveComplete_ = false;
    float cacheYHeight_ = 0;
    float boxWidth_ = BASE_COLLIDER_WIDTH;
    float boxHeight_ = BASE_COLLIDER_HEIGHT;
    float boxOffsetY_ = 0;
};

}  // namespace Nuvo::Keyrun
