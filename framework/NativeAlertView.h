#pragma once
// The alert adapter over the maker's alert plug-in: fills an AlertViewPluginData, makes a listener proxy
// holding the callbacks and calls AlertViewPlugin.showAlertView(data, listener) through the Android
// bridge. Installs itself into AlertViewHelper from its start-up hook. Where the plug-in class is not
// there, nothing is shown, no callback runs and an error is logged (tag "AlertView").
#include <string>

#include "framework/IAlertView.h"
#include "framework/Singleton.h"

namespace Vantor {

class NativeAlertView : public Singleton<NativeAlertView>, public IAlertView {
public:
    // The start-up hook: Init() on the singleton.
    static void BeforeSceneLoad();
    // Registers that hook with the engine.
    static void RegisterStartupHook();

    // Installs the singleton as AlertViewHelper's adapter.
    void Init();

    void ShowAlertView(const std::string& title, const std::string& message,
                       const std::string& acceptButtonText, AlertCallback acceptCallback,
                       const std::string& cancelButtonText, AlertCallback cancelCallback) override;
};

}  // namespace Vantor
