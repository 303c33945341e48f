#pragma once
// The settings screen's rating button: opens the rating popup.
#include "platform/engine/Component.h"

namespace Nuvo {

class RateButton : public engine::Component {
public:
    // Logs the tap, then opens the rating popup.
    void OpenExternalRatingUI();
};

}  // namespace Nuvo
