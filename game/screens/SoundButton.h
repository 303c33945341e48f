#pragma once
// Marks the settings screen's sound switch; it has no behaviour of its own.
#include "platform/engine/Component.h"

class SoundButton : public engine::Component {
public:
    void Start() override {}
    void Update() override {}
};
