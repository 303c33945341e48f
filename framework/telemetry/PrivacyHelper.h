#pragma once
// The player's privacy opt-out: one persisted flag ("Vantor_Privacy_IS_OPT_OUT" in the preferences store,
// 1 = opted out), read by every telemetry channel before it collects or sends anything. Setting it to
// true saves the store at once and posts OnOptOutEvent, so components holding a switch in an outside SDK
// turn it off; setting it to false posts nothing. Main thread only.
#include "framework/Singleton.h"

namespace Vantor {

class PrivacyHelper : public Singleton<PrivacyHelper> {
public:
    static constexpr const char* IS_OPT_OUT_KEY = "Vantor_Privacy_IS_OPT_OUT";

    // The stored flag (absent or 0: not opted out).
    bool IsOptOut() const;
    void SetIsOptOut(bool value);
};

}  // namespace Vantor
