/*
 * Carries one tile from placement to its last point. Setup places it and sizes its touch box,
 * HitTest answers from that box, and Press works once, playing the notes and, when there is a run,
 * reporting to it. For a long tile Press also starts the hold, without which IncreaseActiveHeight
 * does nothing; the fill then grows until CompleteHold pays the remaining points.
 */
#include "game/play/BasicTile.h"

#include <algorithm>
#include <cmath>

#include "game/play/DiamondEffectController.h"
#include "game/play/GameConsts.h"
#include "game/play/PlayfieldRun.h"
#include "game/play/RunPlayfield.h"

namespace Nuvo::Keyrun {

void BasicTile::Setup(const TileData& data, float, float y, float, int tileIndex, int column, int height) {
    data_ = data;
    tileIndex_ = tileIndex;
    column_ = column;
    // The column places the tile; the run engine passes 0 for x.
    x_ = static_cast<float>(column * RunPlayfield::TILE_WIDTH);
    y_ = y + RunPlayfield::FIX_START_HEIGHT;
    onField_ = true;
    // Without a run the ratio is 1. A tap tile at 1.1 gets a = 24 + 200 = 224, so its box is 354.2
    // wide and 704 high, raised by 56.
    const float r = run_ ? run_->SpeedRatio() : 1.0f;
    const float base = isLongNote_ ? LONG_COLLIDER_HEIGHT : BASE_COLLIDER_HEIGHT;
    const float extra = isLongNote_ ? 100.0f : 200.0f;
    float a = 0;
    float width = BASE_COLLIDER_WIDTH;
    if (r > 0) {
        a = std::min((r - 1) * 240.0f, 240.0f) + extra;
        width = r < MAX_COLLIDER_EXPAND ? r * BASE_COLLIDER_WIDTH : BASE_COLLIDER_WIDTH * MAX_COLLIDER_EXPAND;
    }
    boxWidth_ = width;
    boxHeight_ = a + base;
    boxOffsetY_ = a * 0.25f;
    height_ = isLongNote_ ? std::max(height, 1) : TAP_HEIGHT;
    isClickable_ = true;
    isFinish_ = false;
    visible_ = true;
    holding_ = false;
    isMoveComplete_ = false;
    isActiveAuto = false;
    cacheYHeight_ = 0;
}

void BasicTile::Reset() {
    onField_ = false;
    isFinish_ = false;
    isClickable_ = true;
    holding_ = false;
}

bool BasicTile::HitTest(float x, float y) const {
    if (!onField_) return false;
    const float cx = x_ + RunPlayfield::TILE_WIDTH * 0.5f;
    // The box covers the tile's lower part (the whole of a tap tile), where a press begins.
    const float base = isLongNote_ ? LONG_COLLIDER_HEIGHT : BASE_COLLIDER_HEIGHT;
    const float cy = y_ + base * 0.5f + boxOffsetY_;
    return std::fabs(x - cx) <= boxWidth_ * 0.5f && std::fabs(y - cy) <= boxHeight_ * 0.5f;
}

float BasicTile::GetTopHeightForPass() const {
    // With no finger to wait for, the line lies below the tile, so the tile has moved further by
    // the time it passes.
    if (autoPass || GameConsts::isPlayAuto || (run_ && run_->IsListenThisSong())) return y_ - 200;
    return y_ + (isLongNote_ ? LONG_COLLIDER_HEIGHT : BASE_COLLIDER_HEIGHT);
}

void BasicTile::Press(TouchCover*) {
    if (!isClickable_) return;
    // Cleared before anything else, so a second press neither sounds nor scores again.
    isClickable_ = false;
    isFinish_ = true;
    if (playNotes) playNotes(data_, run_ ? run_->SpeedRatio() : 1.0f);
    if (!run_) return;
    if (isBonus_) {
        run_->ProcessBonusTile(BonusType::Diamond);
        if (DiamondEffectController::Exists()) DiamondEffectController::Instance()->PlayEffect({x_, y_, 0});
        // A bonus tile leaves here: no point, no TileFinished and no hold.
        return;
    }
    run_->IncreaseAndShowScore(1);
    run_->TileFinished();
    if (isLongNote_) {
        holding_ = true;
        if (run_->IsListenThisSong() || GameConsts::isPlayAuto) isActiveAuto = true;
    }
}

void BasicTile::OnShowUIWhenPress(float touchY) {
    if (!isLongNote_) return;
    // The fill's head sits 160 above the finger but never under 320: a touch 100 above y_ gives
    // 320, one 300 above gives 460.
    cacheYHeight_ = std::max(touchY + 160 - y_, 320.0f);
}

void BasicTile::IncreaseActiveHeight(float addY) {
    if (!isLongNote_ || isMoveComplete_ || !holding_) return;
    cacheYHeight_ += addY / (scale > 0 ? scale : 1);
    if (cacheYHeight_ >= static_cast<float>(height_)) CompleteHold();
}

void BasicTile::CompleteHold() {
    if (isMoveComplete_) return;
    isMoveComplete_ = true;
    holding_ = false;
    // Press already gave 1 point, so a tile with score 5 adds 4 here.
    if (run_ && data_.score > 1) run_->IncreaseAndShowScore(data_.score - 1);
}

}  // namespace Nuvo::Keyrun
