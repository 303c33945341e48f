#pragma once
// The game's custom thank-you note after a rating: a popup under the scene object "Canvas" with the
// rate-me helper's thank-you texts and one button. See RateMePopup.
#include "framework/BasePopup.h"

namespace Nuvo::Keyrun {

class ThankYouPopup : public Vantor::BasePopup {
public:
    static constexpr const char* TEMPLATE_NAME = "ThankYouPopup";

    // An inactive template object, kept across scene loads; the caller may destroy it.
    static ThankYouPopup& MakeTemplate();

protected:
    engine::GameObject* GetParentTransform() override;
};

}  // namespace Nuvo::Keyrun
