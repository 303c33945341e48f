#pragma once
// One platform's server and SDK keys from the settings asset. A value record: copied when read.
#include <string>

namespace Vantor {

struct PlatformData {
    std::string appName;
    std::string publicKey;
    std::string privateKey1;
    std::string privateKey2;
    std::string privateKey3;
    std::string storeUrl;
    std::string localyticsDebugKey;
    std::string localyticsReleaseKey;
    std::string mediationKey;
    std::string accountPassword;

    template <class V>
    void Fields(V& v) {
        v("appName", appName);
        v("publicKey", publicKey);
        v("privateKey1", privateKey1);
        v("privateKey2", privateKey2);
        v("privateKey3", privateKey3);
        v("storeUrl", storeUrl);
        v("localyticsDebugKey", localyticsDebugKey);
        v("localyticsReleaseKey", localyticsReleaseKey);
        v("mediationKey", mediationKey);
        v("accountPassword", accountPassword);
    }
};

}  // namespace Vantor
