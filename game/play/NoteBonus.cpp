/*
 * Credits a pressed bonus tile to the run, plays the diamond effect at its position and finishes
 * the tile.
 */
#include "game/play/NoteBonus.h"

#include "game/play/DiamondEffectController.h"
#include "game/play/PlayfieldRun.h"
#include "game/player/AchievementHelper.h"

namespace Nuvo::Keyrun {

void NoteBonus::Press(TouchCover*) {
    if (!isClickable) return;
    // Cleared before the reward is given, so a repeated press pays nothing.
    isClickable = false;
    isFinish = true;
    if (auto* run = Run()) run->ProcessBonusTile(bonusType);
    if (DiamondEffectController::Exists()) DiamondEffectController::Instance()->PlayEffect(GetGameObject().Position());
    EffectWhenFinish();
    AchievementHelper::LogAchievement("pickDiamondInGame", 1);
}

}  // namespace Nuvo::Keyrun
