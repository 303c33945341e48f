/*
 * Keeps the opt-out as an integer preference and reads it afresh on each query, so there is no
 * second copy to fall out of step.
 */
#include "framework/telemetry/PrivacyHelper.h"

#include "framework/EventCenter.h"
#include "framework/Events.h"
#include "platform/engine/Prefs.h"

namespace Vantor {

bool PrivacyHelper::IsOptOut() const {
    return engine::Prefs::GetInt(IS_OPT_OUT_KEY, 0) != 0;
}

void PrivacyHelper::SetIsOptOut(bool value) {
    engine::Prefs::SetInt(IS_OPT_OUT_KEY, value ? 1 : 0);
    engine::Prefs::Save();
    // Posted after the flag is stored, so a listener that calls IsOptOut already gets true.
    if (value) EventCenter::PostEvent<OnOptOutEvent>();
}

}  // namespace Vantor
