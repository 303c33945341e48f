#pragma once
// The game's custom rate-me prompt: a popup under the scene object "Canvas" showing the rate-me helper's
// texts (title, message, yes and no buttons) as they stand when the popup is made.
//
//   auto& rateMe = RateMePopup::MakeTemplate();
//   auto& thanks = ThankYouPopup::MakeTemplate();
//   Vantor::RateMeHelper::Instance()->ShowRateMeWithCustomPopup(&rateMe, &thanks, closed);
#include "framework/BasePopup.h"

namespace Nuvo::Keyrun {

class RateMePopup : public Vantor::BasePopup {
public:
    static constexpr const char* TEMPLATE_NAME = "RateMePopup";

    // An inactive template object, kept across scene loads; the caller may destroy it.
    static RateMePopup& MakeTemplate();

protected:
    engine::GameObject* GetParentTransform() override;
};

}  // namespace Nuvo::Keyrun
