#pragma once
// A diamond tile beside a tile: pressed in any order, it adds a diamond and flies one to the counter;
// missed, it ends nothing.
#include "game/play/BonusType.h"
#include "game/play/NoteSimple.h"

namespace Nuvo::Keyrun {

class NoteBonus : public NoteSimple {
public:
    BonusType bonusType = BonusType::Diamond;
    engine::GameObject* objMove = nullptr;

    void Press(TouchCover* touch) override;
};

}  // namespace Nuvo::Keyrun
