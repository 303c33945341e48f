#pragma once
// What shows the platform's alert dialogs for AlertViewHelper: a title, a message, an accept button and
// an optional cancel button (an empty cancel text shows none). The callbacks run on the main thread.
#include <functional>
#include <string>

namespace Vantor {

class IAlertView {
public:
    using AlertCallback = std::function<void()>;

    virtual ~IAlertView() = default;
    virtual void ShowAlertView(const std::string& title, const std::string& message,
                               const std::string& acceptButtonText, AlertCallback acceptCallback,
                               const std::string& cancelButtonText, AlertCallback cancelCallback) = 0;
};

}  // namespace Vantor
