#pragma once
// A developer receiver: the message "OnReceiveEvent" posts the opt-out event without storing the
// opt-out, so every outside SDK switches off for the rest of the run while the stored flag is unchanged.
#include "platform/engine/Component.h"

class TestReceiver : public engine::Component {
public:
    static constexpr const char* TAG = "TestReceiver";
    static constexpr const char* MESSAGE = "OnReceiveEvent";

    TestReceiver();
    void OnReceiveEvent();
};
