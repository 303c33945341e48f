/*
 * Turns the plug-in's accept and cancel calls into at most one callback posted to the main thread.
 * Handlers registered by method name lead through OnAccept or OnCancel into Answer, where one flag
 * shared by both decides which call came first.
 */
#include "framework/AndroidAlertViewListenerProxy.h"

#include <utility>

#include "framework/AlertViewHelper.h"
#include "framework/PluginNames.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"

namespace Vantor {

AndroidAlertViewListenerProxy::AndroidAlertViewListenerProxy(AlertCallback onAcceptCallback,
                                                             AlertCallback onCancelCallback)
    : JavaProxy(PluginNames::ALERT_VIEW_PLUGIN_LISTENER),
      onAcceptCallback_(std::move(onAcceptCallback)),
      onCancelCallback_(std::move(onCancelCallback)) {
    // The handlers capture this, so the proxy has to stay alive for as long as the plug-in can
    // call it.
    On(PluginNames::ALERT_VIEW_ON_ACCEPT, [this](const android::JavaArgs&) {
        OnAccept();
        return android::JavaValue{};
    });
    On(PluginNames::ALERT_VIEW_ON_CANCEL, [this](const android::JavaArgs&) {
        OnCancel();
        return android::JavaValue{};
    });
}

void AndroidAlertViewListenerProxy::OnAccept() {
    Answer(PluginNames::ALERT_VIEW_ON_ACCEPT, onAcceptCallback_);
}

void AndroidAlertViewListenerProxy::OnCancel() {
    Answer(PluginNames::ALERT_VIEW_ON_CANCEL, onCancelCallback_);
}

void AndroidAlertViewListenerProxy::Answer(const char* method, const AlertCallback& callback) {
    // exchange sets the flag and returns its old value in one step, so of two threads answering
    // together just one sees false. The flag is set even when the callback is empty: a cancel
    // without a callback still blocks a later accept.
    if (answered_.exchange(true)) {
        // The engine log is thread-safe; the facade reads settings and stays on the main thread.
        engine::Log::Warning(std::string(AlertViewHelper::TAG) + "> Dropped a second answer " + method);
        return;
    }
    if (callback) engine::MainThread::Post(callback);
}

}  // namespace Vantor
