#pragma once
// Native alert dialogs: forwards to the one installed adapter (NativeAlertView installs itself before
// the first scene). Without an adapter nothing is shown, no callback runs and the error "No available
// alert view adapter" is logged (tag "AlertView").
#include <string>

#include "framework/IAlertView.h"
#include "framework/Singleton.h"

namespace Vantor {

class AlertViewHelper : public Singleton<AlertViewHelper> {
public:
    static constexpr const char* TAG = "AlertView";
    using AlertCallback = IAlertView::AlertCallback;

    // Installs the adapter (not owned; it must outlive its use). None is refused with the error
    // "Null alert view adapter" and the earlier adapter stays.
    void SetAlertViewAdapter(IAlertView* adapter);
    IAlertView* AlertViewAdapter() const { return alertViewAdapter_; }

    // The one-button form: the empty cancel text and no cancel callback.
    void ShowAlertView(const std::string& title, const std::string& message,
                       const std::string& acceptButtonText, AlertCallback acceptCallback);
    void ShowAlertView(const std::string& title, const std::string& message,
                       const std::string& acceptButtonText, AlertCallback acceptCallback,
                       const std::string& cancelButtonText, AlertCallback cancelCallback);

private:
    IAlertView* alertViewAdapter_ = nullptr;
};

}  // namespace Vantor
