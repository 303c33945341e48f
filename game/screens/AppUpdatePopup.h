#pragma once
// The game's custom prompt of the app update check: a popup under the scene object "Canvas". Templates for
// the optional and the forced update (the forced one has no "Later" and no close mark) show the update
// check's own texts.
//
//   auto& optional = AppUpdatePopup::MakeOptionalTemplate();
//   auto& forced = AppUpdatePopup::MakeForceTemplate();
//   Vantor::AppUpdateHelper::Instance()->CheckAppUpdateWithCustomPopup(&optional, &forced, done);
#include "framework/BasePopup.h"

namespace Nuvo::Keyrun {

class AppUpdatePopup : public Vantor::BasePopup {
public:
    static constexpr const char* OPTIONAL_TEMPLATE_NAME = "OptionalUpdatePopup";
    static constexpr const char* FORCE_TEMPLATE_NAME = "ForceUpdatePopup";

    // Inactive template objects, kept across scene loads; the caller may destroy them.
    static AppUpdatePopup& MakeOptionalTemplate();
    static AppUpdatePopup& MakeForceTemplate();

protected:
    engine::GameObject* GetParentTransform() override;
};

}  // namespace Nuvo::Keyrun
