/*
 * Passes alert requests to a stored adapter pointer. The short overload goes through the long one,
 * so the check for a missing adapter sits in one place.
 */
#include "framework/AlertViewHelper.h"

#include <utility>

#include "framework/VtDebug.h"

namespace Vantor {

void AlertViewHelper::SetAlertViewAdapter(IAlertView* adapter) {
    if (!adapter) {
        VtDebug::LogError(TAG, "Null alert view adapter");
        return;
    }
    alertViewAdapter_ = adapter;
}

void AlertViewHelper::ShowAlertView(const std::string& title, const std::string& message,
                                    const std::string& acceptButtonText, AlertCallback acceptCallback) {
    ShowAlertView(title, message, acceptButtonText, std::move(acceptCallback), std::string(), nullptr);
}

void AlertViewHelper::ShowAlertView(const std::string& title, const std::string& message,
                                    const std::string& acceptButtonText, AlertCallback acceptCallback,
                                    const std::string& cancelButtonText, AlertCallback cancelCallback) {
    // Checked at the time of the call: a dialog requested before an adapter is installed is
    // dropped, not queued for later.
    if (!alertViewAdapter_) {
        VtDebug::LogError(TAG, "No available alert view adapter");
        return;
    }
    // The callbacks were taken by value and are moved on, so this object keeps no hold on them
    // afterwards.
    alertViewAdapter_->ShowAlertView(title, message, acceptButtonText, std::move(acceptCallback),
                                     cancelButtonText, std::move(cancelCallback));
}

}  // namespace Vantor
