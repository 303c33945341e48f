#pragma once
// A scene component whose creation and per-frame callbacks do nothing; nothing uses it.
#include "platform/engine/Component.h"

class GameOptionModel : public engine::Component {
public:
    void Start() override {}
    void Update() override {}
};
