#pragma once
// Credits granted to this device by the maker's credit service. Each unclaimed credit for this app and
// device is delivered to the callback in list order; an "optout" credit (any letter case) also switches
// the privacy opt-out on and tells the user first. Failures answer ("", 0, "") once. The service is not
// told of deliveries, so a credit comes again for as long as the service reports it unclaimed. One
// pending callback: a second request before the reply replaces it. Main thread only.
#include <functional>
#include <string>

#include "framework/OrderedFields.h"
#include "framework/Singleton.h"

namespace Vantor {

class RedeemCreditHelper : public Singleton<RedeemCreditHelper> {
public:
    static constexpr const char* TAG = "RedeemCredit";

    using OnRedeemCreditCallback =
        std::function<void(const std::string& type, int amount, const std::string& metaData)>;

    void GetRedeemCredit(OnRedeemCreditCallback callback);
    bool HasPendingCallback() const { return static_cast<bool>(onRedeemCreditCallback_); }

    // "appName" and "uid", in order.
    static OrderedFields RequestFields();

    // A request's reply as the transport hands it over (also the fuzzers' way in).
    void OnReply(bool isSuccess, const std::string& result, const std::string& error);

private:

    OnRedeemCreditCallback onRedeemCreditCallback_;
};

}  // namespace Vantor
