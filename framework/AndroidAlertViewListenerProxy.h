#pragma once
// The listener the alert plug-in answers through (Java interface
// "com.vantor.quillframe.alertview.AlertViewPluginListener"). The plug-in may call from any thread: the
// answer is handed to the engine's main thread, where the stored callback runs (none: nothing). Only the
// first answer of a dialog counts; a later OnAccept or OnCancel is logged and dropped.
#include <atomic>
#include <functional>

#include "platform/android/JavaProxy.h"

namespace Vantor {

class AndroidAlertViewListenerProxy : public android::JavaProxy {
public:
    using AlertCallback = std::function<void()>;

    AndroidAlertViewListenerProxy(AlertCallback onAcceptCallback, AlertCallback onCancelCallback);

    // Called by the plug-in, on any thread.
    void OnAccept();
    void OnCancel();

    bool Answered() const { return answered_.load(); }

private:
    void Answer(const char* method, const AlertCallback& callback);

    AlertCallback onAcceptCallback_;
    AlertCallback onCancelCallback_;
    std::atomic<bool> answered_{false};
};

}  // namespace Vantor
