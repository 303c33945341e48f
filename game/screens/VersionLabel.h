#pragma once
// A label reading "v" and the app's current version, written when it starts.
#include <string>

#include "game/foundation/TrackedBundleVersion.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Label.h"

namespace Nuvo {

class VersionLabel : public engine::Component {
public:
    engine::Ref<ui::Label> lbVersion;

protected:
    void Start() override {
        if (auto* label = lbVersion.Get()) label->SetText("v" + TrackedBundleVersion::Current().GetVersionString());
    }
};

}  // namespace Nuvo
