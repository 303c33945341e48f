#pragma once
// A toggle that also names the pictures of its two states; the names are data for the screen that
// builds it, nothing here swaps them.
#include <string>

#include "platform/engine/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"

class UIToggleSprite : public ui::Toggle {
public:
    engine::Ref<ui::Image> sprite;
    std::string normalSpriteName;
    std::string toggledSpriteName;

    void Update() override {}
};
