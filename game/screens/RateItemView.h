#pragma once
// One star of the rating popup: its lit mark, its 1-based number and the callback a tap on it reaches.
//
//   star.onStarClick.Add([](int index) { ... });
//   star.OnClickStar();           // bound to the star's button: logs the tap, then calls onStarClick
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Delegate.h"

class RateItemView : public engine::Component {
public:
    engine::Ref<engine::GameObject> starActive;
    int index = 0;
    ui::Delegate<int> onStarClick;

    void OnClickStar();
    void RateActive(bool isActive);
    void SetIndex(int value) { index = value; }
    bool IsLit() const;
};
