/*
 * Maps one engine message to the opt-out event; the message text is ignored, so its content makes
 * no difference.
 */
#include "game/telemetry/TestReceiver.h"

#include "framework/EventCenter.h"
#include "framework/Events.h"
#include "framework/VtDebug.h"

TestReceiver::TestReceiver() {
    SetMessageHandler(MESSAGE, [this](const std::string&) { OnReceiveEvent(); });
}

void TestReceiver::OnReceiveEvent() {
    Vantor::VtDebug::Debug(TAG, "receive event");
    Vantor::EventCenter::PostEvent<Vantor::OnOptOutEvent>();
}
