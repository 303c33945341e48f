/*
 * Shows a two-button alert by handing a filled Java data object and a callback listener to a
 * static plug-in method. RegisterStartupHook has to run before the engine's start-up hooks do,
 * since the hook's Init is what makes AlertViewHelper use this singleton. Each ShowAlertView call
 * then builds its own data object and listener, so alerts share no state here.
 */
#include "framework/NativeAlertView.h"

#include <memory>
#include <utility>

#include "framework/AlertViewHelper.h"
#include "framework/AndroidAlertViewListenerProxy.h"
#include "framework/PluginNames.h"
#include "framework/VtDebug.h"
#include "platform/android/JavaClass.h"
#include "platform/engine/StartupHooks.h"

namespace Vantor {

void NativeAlertView::BeforeSceneLoad() {
    Instance()->Init();
}

void NativeAlertView::RegisterStartupHook() {
    engine::StartupHooks::Register("Vantor.NativeAlertView", &NativeAlertView::BeforeSceneLoad);
}

void NativeAlertView::Init() {
    AlertViewHelper::Instance()->SetAlertViewAdapter(this);
}

void NativeAlertView::ShowAlertView(const std::string& title, const std::string& message,
                                    const std::string& acceptButtonText, AlertCallback acceptCallback,
                                    const std::string& cancelButtonText, AlertCallback cancelCallback) {
    android::JavaClass plugin(PluginNames::ALERT_VIEW_PLUGIN);
    android::JavaClass dataClass(PluginNames::ALERT_VIEW_PLUGIN_DATA);
    // Both classes are checked before the callbacks are moved, so this early return drops them
    // without running either.
    if (!plugin.Available() || !dataClass.Available()) {
        VtDebug::LogError(AlertViewHelper::TAG,
                          "The alert view plug-in is not available; alert not shown: " + title);
        return;
    }
    android::JavaObject data = dataClass.New();
    if (!data) {
        VtDebug::LogError(AlertViewHelper::TAG, "Cannot make the alert view data; alert not shown: " + title);
        return;
    }
    data.Set(PluginNames::ALERT_VIEW_DATA_TITLE, title);
    data.Set(PluginNames::ALERT_VIEW_DATA_MESSAGE, message);
    data.Set(PluginNames::ALERT_VIEW_DATA_ACCEPT_BUTTON_TEXT, acceptButtonText);
    data.Set(PluginNames::ALERT_VIEW_DATA_CANCEL_BUTTON_TEXT, cancelButtonText);
    // The callbacks now belong to the listener; acceptCallback and cancelCallback must not be used
    // below this line.
    auto listener =
        std::make_shared<AndroidAlertViewListenerProxy>(std::move(acceptCallback), std::move(cancelCallback));
    plugin.CallStatic(PluginNames::ALERT_VIEW_SHOW, {data, listener});
    // Released only after the call, which takes the object as an argument.
    data.Dispose();
}

}  // namespace Vantor
