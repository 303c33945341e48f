/*
 * Receives the share sheet's two completion messages and posts each as its event, leaving the
 * parsing of the answer to the event's constructor. A malformed answer is still posted, with an
 * empty method and completed false, so listeners hear of every message.
 */
#include "framework/share/ShareReceivers.h"

#include "framework/PluginNames.h"
#include "framework/share/ShareEvents.h"

namespace Vantor {

ShareScreenReceiver::ShareScreenReceiver() {
    SetMessageHandler(PluginNames::SHARE_MESSAGE_SCREEN_COMPLETE,
                      [this](const std::string& answer) { OnShareScreenComplete(answer); });
}

void ShareScreenReceiver::OnShareScreenComplete(const std::string& answer) {
    EventCenter::PostEvent(ShareScreenEvent(answer));
}

ShareVideoReceiver::ShareVideoReceiver() {
    SetMessageHandler(PluginNames::SHARE_MESSAGE_VIDEO_COMPLETE,
                      [this](const std::string& answer) { OnShareVideoComplete(answer); });
}

void ShareVideoReceiver::OnShareVideoComplete(const std::string& answer) {
    EventCenter::PostEvent(ShareVideoEvent(answer));
}

}  // namespace Vantor
